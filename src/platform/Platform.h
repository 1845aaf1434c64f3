#pragma once

#include <memory>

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
};

// The back end of this build.
std::unique_ptr<Platform> createPlatform();

} // namespace calc::platform
