#pragma once
// What the clock says when its dot colours are hard to tell apart: the words, in the user's
// language, for the worse of the two pairs that matter (lit against unlit, lit against the
// window), with the ratio, the kind of vision it is lowest for, and the offer of the rings.
//
// Example: green rgb(0, 128, 0) lit on red unlit, on a white window, rings off: {"Lit and
// unlit dots are hard to tell apart: their contrast is 1.28:1 with normal colour vision,
// below the 3:1 needed. Unlit Dots as Rings in the Options menu tells them apart by
// shape.", "Draw Rings"}; red on black on that window: nothing.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tessaron {

struct ContrastNotice {
  std::string text;    // said and shown
  std::string action;  // the button that turns the rings on; empty when they are on
};

// All three colours RGB. `ringsCaption`: the rings' menu item as the menu shows it, access
// letter and all ("Unlit &Dots as Rings").
std::optional<ContrastNotice> contrastNotice(Colour on, Colour off, Colour window, bool ringsOn,
                                             const std::string& ringsCaption);

}  // namespace tessaron
