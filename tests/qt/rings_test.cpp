// Unlit dots drawn as rings, read from pixels in both arrangements at 100 % and 200 %, and
// the word about colours that are hard to tell apart: beside the clock, never modal.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <cmath>

#include "platform/qt/clock_view.h"
#include "platform/qt/dot_painter.h"
#include "platform/qt/notice.h"
#include "platform/qt/units.h"
#include "tests/qt/scripted_window.h"

namespace tessaron::qt::rings_test {
namespace {

// How much of `pixel` is `ink` rather than `background` [0:1].
double share(const QColor& pixel, const QColor& ink, const QColor& background) {
  const double dr = ink.red() - background.red(), dg = ink.green() - background.green(),
               db = ink.blue() - background.blue();
  const double t =
      ((pixel.red() - background.red()) * dr + (pixel.green() - background.green()) * dg +
       (pixel.blue() - background.blue()) * db) /
      (dr * dr + dg * dg + db * db);
  return std::clamp(t, 0.0, 1.0);
}

void zoomTo(ScriptedWindow& w, int percent) {
  while (w.core.zoom() < percent && w.core.item(Command::ZoomIn).Enabled) w.run(Command::ZoomIn);
  ASSERT_EQ(w.core.zoom(), percent);
}

// Every shown dot of the fresh paint: a lit one filled with the on colour to its edge, an
// unlit one the window at its centre and the ring's colour in the middle of its pen, on
// the four sides.
void expectRings(ScriptedWindow& w) {
  ClockView* view = w.window.clockView();
  const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPalette& palette = view->palette();
  const QColor background = palette.color(QPalette::Window);
  const QColor ring = toQColor(w.core.dotLook().ring, palette);
  const double scale = view->faceScale();
  ASSERT_GT(share(ring, ring, background), 0.99) << "a ring that shows on the window";
  int lit = 0, unlit = 0;
  for (const Shape& dot : w.core.dots()) {
    if (!dot.Visible) continue;
    SCOPED_TRACE(std::to_string(dot.Left.count()) + "," + std::to_string(dot.Top.count()));
    const QPointF centre((dot.Left + dot.Width / 2).toPixels() * scale,
                         (dot.Top + dot.Height / 2).toPixels() * scale);
    const double radius = (std::min(dot.Width, dot.Height) / 2).toPixels() * scale;
    const double pen = Twips(kRingTwips).toPixels() * scale;
    auto pixelAt = [&](double dx, double dy) {
      return picture.pixelColor(static_cast<int>(std::floor(centre.x() + dx)),
                                static_cast<int>(std::floor(centre.y() + dy)));
    };
    const double edge = radius - pen / 2;  // the middle of the ring's pen
    if (dot.Lit) {
      ++lit;
      const QColor on = toQColor(dot.FillColor, palette);
      EXPECT_EQ(pixelAt(0, 0), on);
      EXPECT_GT(share(pixelAt(edge, 0), on, background), 0.6);
      continue;
    }
    ++unlit;
    EXPECT_EQ(pixelAt(0, 0), background) << "the window inside the ring";
    for (const QPointF d :
         {QPointF(edge, 0), QPointF(-edge, 0), QPointF(0, edge), QPointF(0, -edge)}) {
      EXPECT_GT(share(pixelAt(d.x(), d.y()), ring, background), 0.6)
          << "at " << d.x() << "," << d.y() << " of " << radius << " px";
    }
  }
  // 12:34:30 lights some dots and leaves others in both arrangements.
  EXPECT_GT(lit, 0);
  EXPECT_GT(unlit, 0);
}

TEST(Rings, UnlitDotsAreRingsAndLitOnesFilledInBothArrangementsAtEachZoom) {
  struct Case {
    const char* name;
    Command arrangement;
    int zoom;
    bool transparent;
  };
  const Case cases[] = {
      {"the row with seconds at 100 %", Command::Seconds, 100, false},
      {"the row with seconds at 200 %", Command::Seconds, 200, false},
      {"the columns at 100 %", Command::Vertical, 100, false},
      {"the columns at 200 %", Command::Vertical, 200, false},
      {"transparent unlit dots, the row", Command::Seconds, 100, true},
      {"transparent unlit dots, the columns at 200 %", Command::Vertical, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedWindow w;
    w.run(c.arrangement);
    w.run(Command::Rings);
    if (c.transparent) w.run(Command::Transparent);
    zoomTo(w, c.zoom);
    EXPECT_TRUE(w.window.findChild<QAction*>("Rings")->isChecked());
    expectRings(w);
  }
}

// The dark theme chosen while the clock runs: black rings would vanish into the window,
// so they take its text's colour at once.
TEST(Rings, ADarkPaletteGivesTheRingsTheWindowTextColour) {
  ScriptedWindow w;
  w.run(Command::Rings);
  ASSERT_EQ(w.core.dotLook().ring, rgb(0, 0, 0));
  QPalette dark = w.window.palette();
  dark.setColor(QPalette::Window, QColor(40, 40, 40));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  w.window.setPalette(dark);
  EXPECT_EQ(w.core.dotLook().ring, kWindowText);
  expectRings(w);
}

// Green on red: the word shows beside the clock with its offer while the clock goes on
// ticking, a screen reader is told it once, and the offer turns the rings on.
TEST(Rings, ColoursHardToTellApartAreToldWithoutAModalWindow) {
  std::vector<QString> told;
  ScriptedWindow w([&](QAccessibleEvent* event) {
    if (event->type() == QAccessible::ObjectShow)
      told.push_back(event->object()->property("accessibleName").toString());
  });
  w.run(Command::Seconds);
  w.platform.chosenColour = rgb(255, 0, 0);
  w.run(Command::Off);
  told.clear();
  w.platform.chosenColour = rgb(0, 128, 0);
  w.run(Command::On);
  Notice* notice = w.window.notice();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(waitUntil([&] { return notice->isVisible(); }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(notice->isModal());
  EXPECT_TRUE(notice->text().contains("1.28:1")) << notice->text().toStdString();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], notice->text());
  // The clock is not held: the next second is drawn while the notice shows.
  w.platform.at(12, 34, 31);
  w.fire();
  EXPECT_EQ(w.core.shown().second, 31);
  ASSERT_TRUE(notice->actionButton()->isVisible());
  notice->actionButton()->click();
  EXPECT_FALSE(notice->isVisible());
  EXPECT_TRUE(w.core.dotLook().rings);
  EXPECT_TRUE(w.window.findChild<QAction*>("Rings")->isChecked());
}

}  // namespace
}  // namespace tessaron::qt::rings_test
