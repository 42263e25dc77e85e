#include "core/contrast_notice.h"

#include "core/contrast.h"
#include "i18n/i18n.h"

namespace tessaron {

namespace {

std::string visionName(Vision vision) {
  switch (vision) {
    case Vision::Protan:
      // TRANSLATORS: a kind of colour vision: red-blind.
      return i18nc("colour vision", "protanopia");
    case Vision::Deutan:
      // TRANSLATORS: a kind of colour vision: green-blind.
      return i18nc("colour vision", "deuteranopia");
    case Vision::Tritan:
      // TRANSLATORS: a kind of colour vision: blue-blind.
      return i18nc("colour vision", "tritanopia");
    case Vision::Normal:
      break;
  }
  return i18nc("colour vision", "normal colour vision");
}

// "1.28": cut, not rounded, so that a ratio just below 3 never reads as 3.00.
std::string ratioText(double ratio) {
  const int hundredths = static_cast<int>(ratio * 100);
  const int cents = hundredths % 100;
  return localDigits(std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") +
                     std::to_string(cents));
}

// A menu item's caption as text: "Unlit &Dots as Rings" gives "Unlit Dots as Rings", and a
// letter in brackets after the words ("(&D)") goes whole.
std::string withoutAccessLetter(std::string caption) {
  const std::size_t amp = caption.find('&');
  if (amp == std::string::npos) return caption;
  if (amp >= 1 && caption[amp - 1] == '(' && amp + 2 < caption.size() && caption[amp + 2] == ')') {
    std::size_t from = amp - 1;
    while (from > 0 && caption[from - 1] == ' ') --from;
    return caption.erase(from, amp + 3 - from);
  }
  return caption.erase(amp, 1);
}

}  // namespace

std::optional<ContrastNotice> contrastNotice(Colour on, Colour off, Colour window, bool ringsOn,
                                             const std::string& ringsCaption) {
  const VisionContrast dots = lowestContrast(on, off);
  // Lit against unlit is what a reader of the dots must tell apart, under every vision. Lit
  // against the window is held to normal vision only: red on a mid-grey or dark window
  // falls below 3:1 for protanopia, and the default clock would warn on most desktops.
  const VisionContrast lit{contrastRatio(on, window), Vision::Normal};
  if (dots.ratio >= kMinimumContrast && lit.ratio >= kMinimumContrast) return std::nullopt;
  ContrastNotice notice;
  notice.text =
      dots.ratio <= lit.ratio
          // TRANSLATORS: %1 is a contrast ratio such as "1.28", %2 a kind of colour vision.
          ? i18n(
                "Lit and unlit dots are hard to tell apart: their contrast is %1:1 with %2, "
                "below the 3:1 needed.",
                ratioText(dots.ratio), visionName(dots.vision))
          // TRANSLATORS: %1 is a contrast ratio such as "1.28", %2 a kind of colour vision.
          : i18n(
                "Lit dots are hard to see on the window: their contrast is %1:1 with %2, "
                "below the 3:1 needed.",
                ratioText(lit.ratio), visionName(lit.vision));
  if (!ringsOn) {
    // Appended in two steps: GCC 12's -O3 mistakes `" " + string` for an overlapping copy.
    notice.text += ' ';
    // TRANSLATORS: %1 is the Options menu item "Unlit Dots as Rings", without its access key.
    notice.text += i18n("%1 in the Options menu tells them apart by shape.",
                        withoutAccessLetter(ringsCaption));
    notice.action = i18nc("contrast notice button", "Draw Rings");
  }
  return notice;
}

}  // namespace tessaron
