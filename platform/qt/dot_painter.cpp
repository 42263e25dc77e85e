#include "platform/qt/dot_painter.h"

#include <QPen>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/units.h"

namespace tessaron::qt {

namespace {
// The largest difference of the three channels: small when the eye hardly tells them apart.
int colourDistance(const QColor& a, const QColor& b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}
}  // namespace

void paintDots(QPainter& painter, const std::array<Shape, kDotCount>& dots, const DotLook& look,
               const QPalette& palette, const QRectF& area) {
  const QColor background = palette.color(QPalette::Window);
  // A filled dot of nearly the background's colour (black dots on a dark theme) keeps a
  // faint edge in the text's colour, a solid one under high contrast; the transparent
  // choice, the background itself, keeps none.
  QColor edgeColour = palette.color(QPalette::WindowText);
  if (!look.solid) edgeColour.setAlphaF(0.6);
  QPen edge(edgeColour, 1.0);
  edge.setCosmetic(true);
  // Drawn inside the dot's circle, so that a ring covers what a disc would.
  QPen ring(toQColor(look.ring, palette), kRingTwips);
  const double inset = kRingTwips / 2;
  for (const Shape& dot : dots) {
    if (!dot.Visible) continue;
    // A circle of the box's smaller side, centred in the box.
    const Twips d = std::min(dot.Width, dot.Height);
    const QRectF circle =
        twipsRect(dot.Left + (dot.Width - d) / 2, dot.Top + (dot.Height - d) / 2, d, d);
    if (!area.intersects(circle)) continue;
    if (look.rings && !dot.Lit) {
      painter.setPen(ring);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
      continue;
    }
    const QColor fill = toQColor(dot.FillColor, palette);
    const bool faint = dot.FillColor >= 0 && colourDistance(fill, background) < 48;
    painter.setPen(faint ? edge : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
  }
}

}  // namespace tessaron::qt
