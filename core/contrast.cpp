#include "core/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessaron {

namespace {

using Linear = std::array<double, 3>;  // linear-light red, green, blue [0:1]
using Matrix = std::array<Linear, 3>;

// sRGB's transfer function undone: a straight line below the knee, a 2.4 power above.
double linearChannel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Linear linear(Colour colour) {
  return {linearChannel(colour & 0xFF), linearChannel((colour >> 8) & 0xFF),
          linearChannel((colour >> 16) & 0xFF)};
}

double luminance(const Linear& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

double ratioOf(double a, double b) {
  const auto [dark, light] = std::minmax(a, b);
  return (light + 0.05) / (dark + 0.05);
}

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr Matrix kProtan = {{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeutan = {{{0.367322, 0.860646, -0.227968},
                             {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritan = {{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};

// What the simulated eye sees, kept within the displayable range.
Linear seenWith(const Matrix& m, const Linear& c) {
  Linear out{};
  for (std::size_t row = 0; row < 3; ++row) {
    const double v = m[row][0] * c[0] + m[row][1] * c[1] + m[row][2] * c[2];
    out[row] = std::clamp(v, 0.0, 1.0);
  }
  return out;
}

}  // namespace

double contrastRatio(Colour a, Colour b) {
  return ratioOf(luminance(linear(a)), luminance(linear(b)));
}

VisionContrast lowestContrast(Colour a, Colour b) {
  const Linear la = linear(a), lb = linear(b);
  VisionContrast lowest{contrastRatio(a, b), Vision::Normal};
  const std::array<std::pair<Vision, const Matrix*>, 3> deficiencies = {
      {{Vision::Protan, &kProtan}, {Vision::Deutan, &kDeutan}, {Vision::Tritan, &kTritan}}};
  for (const auto& [vision, matrix] : deficiencies) {
    const double r = ratioOf(luminance(seenWith(*matrix, la)), luminance(seenWith(*matrix, lb)));
    // The matrices' rows sum to 1 only within their six decimals: greys and white tie, and a tie
    // names normal vision.
    if (r < lowest.ratio * (1 - 1e-4)) lowest = {r, vision};
  }
  return lowest;
}

Colour resolveColour(Colour colour, const WindowColours& window) {
  if (colour >= 0) return colour;
  return colour == kWindowText ? window.text : window.background;
}

Colour ringColour(Colour offColour, const WindowColours& window) {
  const Colour off = resolveColour(offColour, window);
  return lowestContrast(off, window.background).ratio < kMinimumContrast ? kWindowText : offColour;
}

}  // namespace tessaron
