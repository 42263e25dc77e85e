#pragma once
// How the clock looks against the desktop: the window's colours as last read, the unlit
// dots' look (rings or fills, the rings' colour, nothing faint under high contrast), the
// desktop's requests for a dark style and for high contrast, the user's own choice of rings
// beside them, and which colours that are hard to tell apart were already told.
//
// Example: on a white window with the user's rings off, setHighContrast(true) makes rings()
// true while ringsChosen() stays false (the file keeps false); a dark window read later
// gives the black off colour's rings the window's text colour (kWindowText).

#include <array>
#include <optional>
#include <string>

#include "core/contrast_notice.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace tessaron {

class Appearance {
 public:
  // The window's colours as start-up reads them; nothing is judged before.
  void start(const WindowColours& window);
  // The desktop's colours changed; false when they are the ones known, or before start.
  bool windowChanged(const WindowColours& window);
  const WindowColours& window() const { return window_; }

  // The user's choice of rings, and whether rings are drawn: also while high contrast holds.
  void chooseRings(bool on);
  bool ringsChosen() const { return ringsChosen_; }
  bool rings() const { return ringsChosen_ || highContrast_; }
  bool highContrast() const { return highContrast_; }
  // False when it is already so.
  bool setHighContrast(bool on);

  // The unlit dots' colour (RGB or a system colour), which the rings' colour follows.
  void setOffColour(Colour off);
  const DotLook& dotLook() const { return look_; }

  // The dark style to ask of the desktop for `scheme`: true for dark, false for the desktop's
  // own again, nothing when that is what it has. A desktop dark already keeps its own.
  std::optional<bool> darkStyleFor(ColourScheme scheme);

  // What to say of the colours `on` and `off` (RGB or system colours) on this window: the
  // notice when they are hard to tell apart and were not told just so; nothing otherwise.
  std::optional<ContrastNotice> contrastNews(Colour on, Colour off,
                                             const std::string& ringsCaption);

 private:
  WindowColours window_;
  bool started_ = false;
  bool ringsChosen_ = false;
  bool highContrast_ = false;
  bool darkStyle_ = false;  // the windows in the clock's dark colours, not the desktop's
  // The colours (on, off, window, RGB) last told; nothing once a set passes.
  std::optional<std::array<Colour, 3>> told_;
  Colour off_ = 0;
  DotLook look_;
  void relook();  // look_ from all the above
};

}  // namespace tessaron
