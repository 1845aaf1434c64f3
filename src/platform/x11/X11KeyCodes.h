#pragma once

#include "platform/VirtualKey.h"

#include <cstdint>
#include <optional>

namespace calc::platform::x11 {

// The one table of X11 key codes (the evdev codes of a PC keyboard, as the X server and Xvfb use
// them): the physical key of an event, whatever the layout (a Russian layout types Cyrillic on the
// same codes). The keysym only tells the keypad's digit keys with NumLock on from the same keys
// with NumLock off. Nothing for a key the map has no use for.
std::optional<VirtualKey> virtualKeyOf(std::uint32_t keyCode, std::uint32_t keysym);

// The key code of a virtual key (the first one in the table: the left Ctrl, the main Enter), for
// the tests that type through XTest; 0 for none.
std::uint32_t keyCodeOf(VirtualKey key);

} // namespace calc::platform::x11
