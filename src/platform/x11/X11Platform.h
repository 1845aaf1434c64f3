#pragma once

#include "platform/Platform.h"
#include "platform/x11/XdgOpen.h"

#include <memory>

class QSocketNotifier;

namespace calc::platform {

// The X11 back end: the keyboard extension (XKB) for the NumLock indicator and its change events,
// XTest for synthesized keys, the window manager's hints (EWMH) for the taskbar entry, Qt's own
// window calls where they suffice, and the freedesktop opener for files and links. Qt's own
// connection to the X server is used; without one (offscreen) every call does nothing, NumLock
// reads as on and nothing is watched.
class X11Platform : public Platform
{
public:
    X11Platform();
    ~X11Platform() override;

    bool numLockOn() const override;
    void pressNumLock() override;
    std::optional<VirtualKey> virtualKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const override;
    void useDetectableAutoRepeat() override;
    std::optional<ForeignClipboard> readForeignClipboard(std::size_t maxBytes, int timeoutMs) override;

    // --- Opening files
    void openFile(const std::string& path, std::function<void(OpenResult)> done) override
    {
        m_opener.openFile(path, std::move(done));
    }
    void openLink(const std::string& link) override { m_opener.openLink(link); }

    void setStayOnTop(WindowId window, bool on) override;
    void minimize(WindowId window) override;
    void bringToFront(WindowId window) override;
    void moveToCurrentDesktop(WindowId window) override;
    void offerCloseOnly(WindowId window) override;
    void watchPointerPresses(std::function<void(WindowId window)> pressed) override;
    void setTaskbarEntryShown(WindowId window, bool shown) override;
    void setOpacity(WindowId window, int alpha) override;
    void setDeviceShape(WindowId window, const std::vector<ScreenRect>& rects) override;
    ScreenRect primaryScreen() const override;
    ScreenRect workArea(ScreenPoint at) const override;
    std::vector<ScreenRect> screens() const override;
    ScreenPoint pointerPosition() const override;
    std::optional<bool> isActiveWindow(WindowId window) const override;
    bool systemTrayAvailable() const override;

    bool startNumLockWatch(std::function<void(bool on)> changed) override;
    void stopNumLockWatch() override;
    bool startTrayWatch(std::function<void()> gone) override;
    void stopTrayWatch() override;

    // --- Autostart: the freedesktop autostart entry of the current user (xdg/XdgAutostart).
    std::string programPath() const override;
    std::string autostartCommand(const std::string& name) const override;
    void writeAutostart(const std::string& name, const std::string& programPath) override;
    void removeAutostart(const std::string& name) override;

private:
    XdgOpen m_opener;
    struct PressFilter;
    std::unique_ptr<PressFilter> m_pressFilter;
    struct Watch;
    std::unique_ptr<Watch> m_watch;
    struct TrayWatch;
    std::unique_ptr<TrayWatch> m_trayWatch;
};

} // namespace calc::platform
