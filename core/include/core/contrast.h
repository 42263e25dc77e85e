#pragma once
// How far apart two colours stand for the eye: the WCAG 2.x contrast ratio, also as a
// person with each of the three colour-vision deficiencies sees it (Machado, Oliveira and
// Fernandes 2009, severity 1: protanopia, deuteranopia, tritanopia), and the rule that
// picks the colour of an unlit dot's ring.
//
// Example: red rgb(255, 0, 0) on black has a ratio of 5.25 to normal vision; seen with
// protanopia red turns a dark olive and the ratio falls to about 3.29, the lowest of the
// four, so lowestContrast gives {3.29, Vision::Protan}: below 3, a clock with these
// colours says the pair is hard to tell apart.

#include "platform/platform.h"

namespace tessaron {

// WCAG 2.x, success criterion 1.4.11: graphics needed to understand content.
constexpr double kMinimumContrast = 3.0;

enum class Vision { Normal, Protan, Deutan, Tritan };

// (L1 + 0.05) / (L2 + 0.05) of the two relative luminances, the lighter on top: [1:21].
// Both colours are RGB values (rgb()), not system colours.
double contrastRatio(Colour a, Colour b);

struct VisionContrast {
  double ratio = 21;  // [1:21]
  Vision vision = Vision::Normal;
};
// The lowest ratio of the pair across the four visions; the first vision of that ratio.
VisionContrast lowestContrast(Colour a, Colour b);

// `colour` as RGB: a system colour reference becomes the window's colour it names (the
// window text, else the window face).
Colour resolveColour(Colour colour, const WindowColours& window);

// The colour an unlit dot's ring takes: the off colour where every vision tells it from
// the window by 3:1, otherwise the window's text colour (kWindowText, resolved where
// drawn), which the desktop keeps readable on its background.
Colour ringColour(Colour offColour, const WindowColours& window);

}  // namespace tessaron
