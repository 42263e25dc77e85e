#pragma once
// The clock's face: every dot drawn in one place, for the clock's view and any other window
// or test that shows dots. The painter's transform maps twips to the device, so a zoom is
// only a larger transform: the circles and their rings' pens grow with it.
//
// Example: a lit dot of Shape{Left 240, Top 828, 240 x 252, FillColor red, Lit} is a red
// disc 240 twips across (16 px at 100 %, 32 px at 200 %); the same dot unlit, with
// DotLook{rings true, ring kWindowText}, is a circle of the window text's colour, its
// outer edge where the disc's was, 30 twips thick, the window showing inside.

#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <array>

#include "layout/dot_table.h"
#include "platform/controls.h"

namespace tessaron::qt {

constexpr double kRingTwips = 30;  // a ring's pen: 2 px at 100 %

// Draws the visible dots whose boxes meet `area` (twips), with colours resolved through
// `palette`.
void paintDots(QPainter& painter, const std::array<Shape, kDotCount>& dots, const DotLook& look,
               const QPalette& palette, const QRectF& area);

}  // namespace tessaron::qt
