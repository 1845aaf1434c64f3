#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace calc::platform {

// A native window, as the windowing system names it (Qt's WId).
using WindowId = std::uintptr_t;

struct ScreenPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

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

    // --- Window
    // Above every other window, or back among them, in place.
    virtual void setStayOnTop(WindowId window, bool on) = 0;
    // Minimized into the taskbar (iconified) by the window manager.
    virtual void minimize(WindowId window) = 0;
    // Shown in its normal state, raised and given the activation, also from another program.
    virtual void bringToFront(WindowId window) = 0;
    // Whether the taskbar lists the window; may be set before the window is first shown.
    virtual void setTaskbarEntryShown(WindowId window, bool shown) = 0;
    // The whole window's opacity, 0..255 (255: opaque).
    virtual void setOpacity(WindowId window, int alpha) = 0;
    // The primary screen, and the work area (without panels) of the monitor at a point.
    virtual ScreenRect primaryScreen() const = 0;
    virtual ScreenRect workArea(ScreenPoint at) const = 0;
    virtual ScreenPoint pointerPosition() const = 0;

    // --- NumLock watch
    // Calls changed(on) whenever the NumLock indicator changes, from the event loop, until
    // stopNumLockWatch(); false when the desktop cannot report it (nothing is then called).
    virtual bool startNumLockWatch(std::function<void(bool on)> changed) = 0;
    virtual void stopNumLockWatch() = 0;
};

// The back end of this build.
std::unique_ptr<Platform> createPlatform();

} // namespace calc::platform
