/*
 * Steps a zoom percentage along the kZoomSteps ladder, and reads and writes a short view-settings
 * text whose first line must be "zoom=" with one of those steps, followed by at most one "rings=0"
 * or "rings=1" line. Parsing rejects the whole text on a bad first line, a second zoom line, or a
 * repeated or malformed rings line.
 */
#include "core/zoom.h"

#include <algorithm>
#include <charconv>

#include "core/lines.h"

namespace tessaron {

// Returns the first step past percent in the chosen direction, so a percent that is not on the
// ladder still moves to a neighbouring step; at either end the end step is returned. Any direction
// of zero or below steps down.
int stepZoom(int percent, int direction) {
  if (direction > 0) {
    for (int step : kZoomSteps) {
      if (step > percent) return step;
    }
    return kZoomSteps.back();
  }
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
    if (*it < percent) return *it;
  }
  return kZoomSteps.front();
}

namespace {

std::optional<int> parseZoom(std::string_view line) {
  constexpr std::string_view kKey = "zoom=";
  if (line.substr(0, kKey.size()) != kKey) return std::nullopt;
  line.remove_prefix(kKey.size());
  int percent = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), percent);
  // The whole remainder must be digits: "zoom=100%" or "zoom=+100" fails, because from_chars
  // accepts no sign and end must reach the line's end.
  if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
  if (std::find(kZoomSteps.begin(), kZoomSteps.end(), percent) == kZoomSteps.end()) {
    return std::nullopt;
  }
  return percent;
}

}  // namespace

std::optional<ViewSettings> parseViewSettings(std::string_view text) {
  ViewSettings settings;
  const auto zoom = parseZoom(takeLine(text));
  if (!zoom) return std::nullopt;
  settings.zoom = *zoom;
  bool ringsSaid = false;
  while (!text.empty()) {
    const std::string_view line = takeLine(text);
    if (line.substr(0, 5) == "zoom=") return std::nullopt;
    // Lines with other keys are skipped, so unknown settings do not reject the text.
    if (line.substr(0, 6) != "rings=") continue;
    if (ringsSaid || (line != "rings=0" && line != "rings=1")) return std::nullopt;
    ringsSaid = true;
    settings.rings = line == "rings=1";
  }
  return settings;
}

std::string formatViewSettings(const ViewSettings& settings) {
  // The rings line is written only when rings is set.
  return "zoom=" + std::to_string(settings.zoom) + "\n" + (settings.rings ? "rings=1\n" : "");
}

}  // namespace tessaron
