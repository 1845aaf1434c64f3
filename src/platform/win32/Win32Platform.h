#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace calc::platform {

// The Windows back end, on the Win32 calls alone: a low-level keyboard hook for the NumLock watch,
// SendInput for NumLock's press, the window's own styles and positions for stay-on-top, the
// taskbar entry and the opacity, ShellExecuteExW for opening, the Run key of the current user for
// the autostart entry. Window ids are the windows' handles (Qt's WId there). Watches report from
// the thread that started them, through its message loop (the toolkit's event loop).
class Win32Platform : public Platform
{
public:
    // The tray is the one of the taskbar, a window of the class taskbarClass (the system's by
    // default; the tests put up their own).
    explicit Win32Platform(std::wstring taskbarClass = L"Shell_TrayWnd");
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    bool numLockOn() const override;
    void pressNumLock() override;
    std::optional<VirtualKey> virtualKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const override;
    void useDetectableAutoRepeat() override {} // Windows never sends a key-up between repeats
    // The toolkit reads the Windows clipboard itself, in-process.
    std::optional<ForeignClipboard> readForeignClipboard(std::size_t, int) override { return std::nullopt; }

    void openFile(const std::string& path, std::function<void(OpenResult)> done) override;
    void openLink(const std::string& link) override;

    void setStayOnTop(WindowId window, bool on) override;
    void minimize(WindowId window) override;
    void bringToFront(WindowId window) override;
    void moveToCurrentDesktop(WindowId window) override;
    void offerCloseOnly(WindowId window) override;
    void setTaskbarEntryShown(WindowId window, bool shown) override;
    void setOpacity(WindowId window, int alpha) override;
    void setDeviceShape(WindowId window, const std::vector<ScreenRect>& rects) override;
    ScreenRect primaryScreen() const override;
    ScreenRect workArea(ScreenPoint at) const override;
    std::vector<ScreenRect> screens() const override;
    ScreenPoint pointerPosition() const override;
    std::optional<bool> isActiveWindow(WindowId window) const override;
    void watchPointerPresses(std::function<void(WindowId window)> pressed) override;
    bool systemTrayAvailable() const override;

    bool startNumLockWatch(std::function<void(bool on)> changed) override;
    void stopNumLockWatch() override;
    bool startTrayWatch(std::function<void()> gone) override;
    void stopTrayWatch() override;

    // --- Autostart: a string value under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
    std::string programPath() const override;
    std::string autostartCommand(const std::string& name) const override;
    void writeAutostart(const std::string& name, const std::string& programPath) override;
    void removeAutostart(const std::string& name) override;

    // Called by the message window of this back end (not for other callers).
    void deliverNumLockState(bool on);
    void deliverTrayGone();

private:
    std::wstring m_taskbarClass;
    struct MessageWindow;
    std::unique_ptr<MessageWindow> m_messages;
    struct NumLockWatch;
    std::unique_ptr<NumLockWatch> m_numLockWatch;
    struct PressWatch;
    std::unique_ptr<PressWatch> m_pressWatch;
    struct TrayWatch;
    std::unique_ptr<TrayWatch> m_trayWatch;

    bool ensureMessageWindow();
};

namespace win32 {

// The key of a native key event as Qt reports it on Windows: the virtual key passed through, the
// scan code (with the extended bit as 0x100) where the virtual key is missing. The keypad and the
// arrow block share virtual keys with NumLock off (both give Home, ... Delete) as they share them
// on X11; where no virtual key came, the extended bit tells the arrow block from the keypad, whose
// keys then mean what numLockOn gives them. The Shift that Windows
// releases and presses around a keypad key typed with Shift and NumLock on is not a key.
std::optional<VirtualKey> virtualKeyOf(std::uint32_t scanCode, std::uint32_t virtualKey, bool numLockOn);

// The outcome of a failed ShellExecuteExW: the instance value it leaves (an SE_ERR_ code), or,
// where that names no cause, the thread's last error. The instance value comes first: for a type
// without a program some systems leave the last error of an attempt to run the file itself.
Platform::OpenResult openResultOf(std::intptr_t instanceCode, unsigned long lastError);

// A rectangle or point in the system's pixels on a monitor, as the toolkit's coordinates have it:
// the monitor's corner stays where it is and everything inside is divided by its scale.
ScreenRect logicalRect(const ScreenRect& native, ScreenPoint monitorCorner, double scale);
ScreenPoint logicalPoint(ScreenPoint native, ScreenPoint monitorCorner, double scale);

// UTF-8 of the interface and UTF-16 of the system.
std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);

} // namespace win32

} // namespace calc::platform
