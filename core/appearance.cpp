/*
 * Holds the window colours, the ring and high-contrast choices and the off colour, and rebuilds
 * the dot look through relook after each change. windowChanged ignores events before start.
 * contrastNews remembers the last colour set it warned of, so a repeat says nothing.
 */
#include "core/appearance.h"

#include "core/contrast.h"

namespace tessaron {

void Appearance::start(const WindowColours& window) {
  window_ = window;
  started_ = true;
  relook();
}

bool Appearance::windowChanged(const WindowColours& window) {
  if (!started_ || window == window_) return false;
  window_ = window;
  relook();
  return true;
}

void Appearance::chooseRings(bool on) {
  ringsChosen_ = on;
  relook();
}

bool Appearance::setHighContrast(bool on) {
  if (on == highContrast_) return false;
  highContrast_ = on;
  relook();
  return true;
}

void Appearance::setOffColour(Colour off) {
  off_ = off;
  relook();
}

void Appearance::relook() { look_ = {rings(), ringColour(off_, window_), highContrast_}; }

std::optional<bool> Appearance::darkStyleFor(ColourScheme scheme) {
  const bool dark = scheme == ColourScheme::Dark;
  if (dark == darkStyle_) return std::nullopt;
  // KDE's palette follows its theme already, and its portal says dark too.
  if (dark && contrastRatio(window_.background, rgb(255, 255, 255)) >
                  contrastRatio(window_.background, 0)) {
    // A dark window contrasts more with white than with black (0); a black background, for
    // instance, gives 21:1 against white. Such a desktop keeps its own style, and darkStyle_ stays
    // false.
    return std::nullopt;
  }
  darkStyle_ = dark;
  return dark;
}

std::optional<ContrastNotice> Appearance::contrastNews(Colour on, Colour off,
                                                       const std::string& ringsCaption) {
  // System colours are resolved to RGB first, so told_ compares the colours actually shown.
  const std::array<Colour, 3> colours = {resolveColour(on, window_), resolveColour(off, window_),
                                         window_.background};
  auto notice = contrastNotice(colours[0], colours[1], colours[2], rings(), ringsCaption);
  if (!notice) {
    told_.reset();
    return std::nullopt;
  }
  // Once for each set of colours: a cancelled chooser or a repeated palette event is not news.
  if (told_ == colours) return std::nullopt;
  told_ = colours;
  return notice;
}

}  // namespace tessaron
