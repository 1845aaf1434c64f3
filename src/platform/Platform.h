#pragma once

#include "platform/VirtualKey.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace calc::platform {

// What the program needs of the desktop that Qt does not offer. One back end is chosen at build
// time (x11 here; a win32 one fits the same interface); the tests use the recording fake. Plain
// C++ so that the fake works without a display. Handed to its users through their constructors.
class Platform
{
public:
    virtual ~Platform() = default;

    // --- Keyboard
    // Whether the NumLock indicator is lit.
    virtual bool numLockOn() const = 0;
    // One synthesized press and release of NumLock, as if the user had pressed it.
    virtual void pressNumLock() = 0;
    // The key of a native key event (QKeyEvent::nativeScanCode and nativeVirtualKey), named as
    // the keyboard map names keys; nothing for a key it has no use for. The physical key counts,
    // not the character the layout gives it.
    virtual std::optional<VirtualKey> virtualKey(std::uint32_t nativeScanCode,
                                                 std::uint32_t nativeVirtualKey) const = 0;
    // From now on the automatic repeat of a held key arrives as key-downs only, with one key-up
    // when the key is let go (where the system can tell repeats apart at all).
    virtual void useDetectableAutoRepeat() = 0;
    // --- End of Keyboard
};

// The back end of this build.
std::unique_ptr<Platform> createPlatform();

} // namespace calc::platform
