#pragma once
// How big the clock is drawn: a zoom in percent, in fixed steps, kept across starts in a
// small file of its own beside "Tessa.sav" ("Tessa.sav" keeps its format), with the other
// ways of drawing it (unlit dots as rings). The layout stays in twips; the desktop
// multiplies what it draws by the zoom.
//
// Example: at 150, Ctrl+Plus gives 200 and Ctrl+Minus 125; the file then reads "zoom=200\n",
// and "zoom=200\nrings=1\n" with the unlit dots drawn as rings.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

constexpr std::array<int, 6> kZoomSteps = {100, 125, 150, 200, 300, 400};
constexpr int kNormalZoom = 100;

// The step after `percent` upwards (direction > 0) or downwards (< 0), stopping at the
// ends; a value between steps goes to the next step that way.
int stepZoom(int percent, int direction);

struct ViewSettings {
  int zoom = kNormalZoom;  // percent, one of kZoomSteps
  bool rings = false;      // unlit dots drawn as rings

  bool operator==(const ViewSettings&) const = default;
};

// file = "zoom=" step EOL *( "rings=" ("0" | "1") EOL | other-line EOL ), EOL = ["\r"] "\n",
// the last EOL optional. A zoom that is not first, not a step, or said twice, or rings said
// twice or otherwise, gives nothing; lines a later clock may add are passed over.
std::optional<ViewSettings> parseViewSettings(std::string_view text);
// The rings line only while they are on, so that the file of a clock without them is the
// one line that clocks before them read.
std::string formatViewSettings(const ViewSettings& settings);

}  // namespace tessaron
