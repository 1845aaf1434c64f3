#pragma once

#include "platform/VirtualKey.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calc::platform {

// The answer of another program asked for the clipboard's text.
struct ForeignClipboard
{
    enum class Result
    {
        Text,
        NoText,   // empty clipboard, or no text in it
        Refused,  // longer than asked for
        NoAnswer, // the owner did not answer in time
    };
    Result result = Result::NoText;
    std::string text;
};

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
// time (x11 on Linux, win32 on Windows); the tests use the recording fake. Plain C++ so that the
// fake works without a display. Handed to its users through their constructors.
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

    // --- Clipboard
    // Reads the clipboard's plain text (UTF-8) from another program that holds it, waiting at
    // most timeoutMs for that program's answer and taking at most maxBytes: a longer text is
    // refused without being transferred. Nothing when this platform leaves the clipboard to Qt.
    virtual std::optional<ForeignClipboard> readForeignClipboard(std::size_t maxBytes, int timeoutMs) = 0;
    // --- End of Clipboard

    // --- Opening files
    // How an attempt to open a file ended.
    enum class OpenResult
    {
        Opened,
        FileNotFound,
        PathNotFound,
        AccessDenied,
        NoAssociatedProgram,
        ProgramFailed, // the program associated with the file's type did not start or failed
        Failed,
    };
    // Opens a file with the program the desktop associates with its type, without waiting for that
    // program. `done` is called once on the user-interface thread with the outcome: at once when the
    // file is missing or unreadable, otherwise when the desktop's opener has finished.
    virtual void openFile(const std::string& path, std::function<void(OpenResult)> done) = 0;
    // Opens a link (a folder, a web page, "mailto:" and an address) the same way; failures are not
    // reported.
    virtual void openLink(const std::string& link) = 0;

    // --- Window
    // Above every other window, or back among them, in place.
    virtual void setStayOnTop(WindowId window, bool on) = 0;
    // Minimized into the taskbar (iconified) by the window manager.
    virtual void minimize(WindowId window) = 0;
    // Shown in its normal state, raised and given the activation, also from another program.
    virtual void bringToFront(WindowId window) = 0;
    // Puts the window on the workspace (virtual desktop) the user is on now, so that showing it
    // shows it there; nothing where the desktop has no workspaces. Asked before bringToFront.
    virtual void moveToCurrentDesktop(WindowId window) = 0;
    // A dialog's frame offers to close it and nothing else (no minimize, no maximize), also where
    // the window manager goes beyond what the toolkit asks for. Asked before each showing, while
    // the native window exists and is not mapped.
    virtual void offerCloseOnly(WindowId window) = 0;
    // Whether the taskbar lists the window; may be set before the window is first shown.
    virtual void setTaskbarEntryShown(WindowId window, bool shown) = 0;
    // The whole window's opacity, 0..255 (255: opaque).
    virtual void setOpacity(WindowId window, int alpha) = 0;
    // The shown part of the window in the window system's own pixels (device pixels, which are
    // finer than the window's where the screen has a device pixel ratio above 1), replacing the
    // shape the toolkit set in window pixels. Empty: nothing is done.
    virtual void setDeviceShape(WindowId window, const std::vector<ScreenRect>& rects) = 0;
    // The primary screen, and the work area (without panels) of the monitor at a point.
    virtual ScreenRect primaryScreen() const = 0;
    virtual ScreenRect workArea(ScreenPoint at) const = 0;
    // Every screen's whole area, the primary one included.
    virtual std::vector<ScreenRect> screens() const = 0;
    virtual ScreenPoint pointerPosition() const = 0;
    // Whether the window manager has given the window the activation now; nothing when the desktop
    // cannot tell (the toolkit's own idea then serves, which may lag behind a change).
    virtual std::optional<bool> isActiveWindow(WindowId window) const = 0;
    // Calls pressed(window) for every pointer-button press on one of the program's windows, before
    // the toolkit hears of it: a window blocked by a modal one gets no press event of its own.
    // Called again, it replaces the watcher; an empty one ends the watch.
    virtual void watchPointerPresses(std::function<void(WindowId window)> pressed) = 0;
    // Whether the desktop has a system tray that a tray icon would appear in now (it may come and
    // go while the program runs: a panel started or ended).
    virtual bool systemTrayAvailable() const = 0;

    // --- NumLock watch
    // Calls changed(on) whenever the NumLock indicator changes, from the event loop, until
    // stopNumLockWatch(); false when the desktop cannot report it (nothing is then called).
    virtual bool startNumLockWatch(std::function<void(bool on)> changed) = 0;
    virtual void stopNumLockWatch() = 0;

    // --- Tray watch
    // Calls gone() when the system tray there is now goes away (its panel ended), from the event
    // loop, until stopTrayWatch(); false when the desktop cannot report it (nothing is then called).
    virtual bool startTrayWatch(std::function<void()> gone) = 0;
    virtual void stopTrayWatch() = 0;

    // --- Autostart
    // The entry that starts a program at the user's logon, named by the program (a desktop
    // entry here, the Run key on Windows). Failures are silent: the entry is then simply missing.
    // The running program's full path, as an entry holds it.
    virtual std::string programPath() const = 0;
    // The program path the entry `name` starts; empty when there is no such entry.
    virtual std::string autostartCommand(const std::string& name) const = 0;
    // Writes the entry `name` so that it starts `programPath`.
    virtual void writeAutostart(const std::string& name, const std::string& programPath) = 0;
    virtual void removeAutostart(const std::string& name) = 0;
};

// The back end of this build.
std::unique_ptr<Platform> createPlatform();

} // namespace calc::platform
