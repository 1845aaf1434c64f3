/*
 * Translates keys, opens files and links, changes windows, reads monitor geometry, watches NumLock
 * and the taskbar, and keeps the user's autostart entry, all by Win32 calls. The functions in the
 * win32 namespace work on their arguments alone; the class methods feed them what the system
 * reports. Hook procedures and the pool's wait callback know no object: NumLock and tray news is
 * posted to a message-only window, whose procedure hands it to the deliver methods, while pointer
 * presses go straight through a global pointer to the callback. The window is made by the first
 * watch that needs it, belongs to that thread and has to outlive the watches posting to it.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/System.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <shobjidl.h>

namespace calc::platform {

namespace win32 {

namespace {

using VK = VirtualKey;

// The virtual keys the keyboard map has names for.
bool isMappedVirtualKey(std::uint32_t vk)
{
    // Guards the cast to VirtualKey in virtualKeyOf: a number outside these ranges, such as 0x5B,
    // must not become a key without a name. The one-sided codes 0xA0 to 0xA5 are absent too, so
    // they have to be folded before this test.
    return vk == 0x08 || vk == 0x0C || vk == 0x0D || (vk >= 0x10 && vk <= 0x12) || vk == 0x1B ||
           (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E || (vk >= 0x30 && vk <= 0x39) ||
           (vk >= 0x41 && vk <= 0x5A) || (vk >= 0x60 && vk <= 0x7B) || vk == 0x90 || vk == 0x91 ||
           (vk >= 0xBB && vk <= 0xBF);
}

// The tables of these rows are searched from the front and the first match wins, so a scan code
// should stand once in each table.
struct ScanRow
{
    std::uint32_t scan; // with the extended bit as 0x100
    VirtualKey key;
};

// Scan code -> key, for events that come without a virtual key. The keypad's digit and point keys
// are listed with their NumLock-on meaning; kScanNumLockOff gives the other.
constexpr std::array kScanTable{
    ScanRow{0x01, VK::Escape},    ScanRow{0x02, VK::Key1},      ScanRow{0x03, VK::Key2},    ScanRow{0x04, VK::Key3},
    ScanRow{0x05, VK::Key4},      ScanRow{0x06, VK::Key5},      ScanRow{0x07, VK::Key6},    ScanRow{0x08, VK::Key7},
    ScanRow{0x09, VK::Key8},      ScanRow{0x0A, VK::Key9},      ScanRow{0x0B, VK::Key0},    ScanRow{0x0C, VK::OemMinus},
    ScanRow{0x0D, VK::OemPlus},   ScanRow{0x0E, VK::Back},      ScanRow{0x10, VK::KeyQ},    ScanRow{0x11, VK::KeyW},
    ScanRow{0x12, VK::KeyE},      ScanRow{0x13, VK::KeyR},      ScanRow{0x14, VK::KeyT},    ScanRow{0x15, VK::KeyY},
    ScanRow{0x16, VK::KeyU},      ScanRow{0x17, VK::KeyI},      ScanRow{0x18, VK::KeyO},    ScanRow{0x19, VK::KeyP},
    ScanRow{0x1C, VK::Return},    ScanRow{0x1D, VK::Control},   ScanRow{0x1E, VK::KeyA},    ScanRow{0x1F, VK::KeyS},
    ScanRow{0x20, VK::KeyD},      ScanRow{0x21, VK::KeyF},      ScanRow{0x22, VK::KeyG},    ScanRow{0x23, VK::KeyH},
    ScanRow{0x24, VK::KeyJ},      ScanRow{0x25, VK::KeyK},      ScanRow{0x26, VK::KeyL},    ScanRow{0x2A, VK::Shift},
    ScanRow{0x2C, VK::KeyZ},      ScanRow{0x2D, VK::KeyX},      ScanRow{0x2E, VK::KeyC},    ScanRow{0x2F, VK::KeyV},
    ScanRow{0x30, VK::KeyB},      ScanRow{0x31, VK::KeyN},      ScanRow{0x32, VK::KeyM},    ScanRow{0x33, VK::OemComma},
    ScanRow{0x34, VK::OemPeriod}, ScanRow{0x35, VK::Oem2},      ScanRow{0x36, VK::Shift},   ScanRow{0x37, VK::Multiply},
    ScanRow{0x38, VK::Menu},      ScanRow{0x3B, VK::F1},        ScanRow{0x3C, VK::F2},      ScanRow{0x3D, VK::F3},
    ScanRow{0x3E, VK::F4},        ScanRow{0x3F, VK::F5},        ScanRow{0x40, VK::F6},      ScanRow{0x41, VK::F7},
    ScanRow{0x42, VK::F8},        ScanRow{0x43, VK::F9},        ScanRow{0x44, VK::F10},     ScanRow{0x45, VK::NumLock},
    ScanRow{0x145, VK::NumLock},  ScanRow{0x46, VK::Scroll},    ScanRow{0x47, VK::Numpad7}, ScanRow{0x48, VK::Numpad8},
    ScanRow{0x49, VK::Numpad9},   ScanRow{0x4A, VK::Subtract},  ScanRow{0x4B, VK::Numpad4}, ScanRow{0x4C, VK::Numpad5},
    ScanRow{0x4D, VK::Numpad6},   ScanRow{0x4E, VK::Add},       ScanRow{0x4F, VK::Numpad1}, ScanRow{0x50, VK::Numpad2},
    ScanRow{0x51, VK::Numpad3},   ScanRow{0x52, VK::Numpad0},   ScanRow{0x53, VK::Decimal}, ScanRow{0x57, VK::F11},
    ScanRow{0x58, VK::F12},       ScanRow{0x7E, VK::Separator}, ScanRow{0x11C, VK::Return}, ScanRow{0x11D, VK::Control},
    ScanRow{0x135, VK::Divide},   ScanRow{0x138, VK::Menu},     ScanRow{0x147, VK::Home},   ScanRow{0x148, VK::Up},
    ScanRow{0x149, VK::Prior},    ScanRow{0x14B, VK::Left},     ScanRow{0x14D, VK::Right},  ScanRow{0x14F, VK::End},
    ScanRow{0x150, VK::Down},     ScanRow{0x151, VK::Next},     ScanRow{0x152, VK::Insert}, ScanRow{0x153, VK::Delete},
};

// Holds just the keypad keys whose meaning changes. Minus (0x4A) and plus (0x4E) are missing
// because they mean the same in both states, and the search then goes on to kScanTable.
constexpr std::array kScanNumLockOff{
    ScanRow{0x47, VK::Home},  ScanRow{0x48, VK::Up},     ScanRow{0x49, VK::Prior},  ScanRow{0x4B, VK::Left},
    ScanRow{0x4C, VK::Clear}, ScanRow{0x4D, VK::Right},  ScanRow{0x4F, VK::End},    ScanRow{0x50, VK::Down},
    ScanRow{0x51, VK::Next},  ScanRow{0x52, VK::Insert}, ScanRow{0x53, VK::Delete},
};

// Tells apart keys that share the low byte: 0x35 is the main block's Oem2 key, 0x135 the keypad's
// Divide.
constexpr std::uint32_t kExtendedBit = 0x100;
// Eight bits of code and the extended bit; higher bits of a native scan code would keep it from
// matching a row.
constexpr std::uint32_t kScanMask = 0x1FF;

} // namespace

// The virtual key decides when there is one, and the scan code is a fallback. With scan code 0x47
// and virtual key 0 the answer is Numpad7 while NumLock is on and Home while it is off; with
// virtual key 0x24 it is Home in both cases.
std::optional<VirtualKey> virtualKeyOf(std::uint32_t scanCode, std::uint32_t virtualKey, bool numLockOn)
{
    const std::uint32_t scan = scanCode & kScanMask;
    // Left and right modifiers become the plain ones, the form that isMappedVirtualKey accepts;
    // unfolded they would be turned away below.
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        virtualKey = VK_SHIFT;
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        virtualKey = VK_CONTROL;
        break;
    case VK_LMENU:
    case VK_RMENU:
        virtualKey = VK_MENU;
        break;
    default:
        break;
    }
    // Keyboards wrap some extended navigation keys in Shift codes that nobody pressed, 0x12A and
    // 0x136. They are dropped here, after the folding, so that one reported as VK_LSHIFT is caught
    // as well.
    if (virtualKey == VK_SHIFT && (scan == (0x2A | kExtendedBit) || scan == (0x36 | kExtendedBit)))
        return std::nullopt;
    // Both 0 and 0xFF count as "no virtual key" and lead to the scan code tables.
    if (virtualKey != 0 && virtualKey != 0xFF) {
        // A virtual key that is present but not mapped ends the search: guessing from its scan
        // code could name a different key.
        if (!isMappedVirtualKey(virtualKey))
            return std::nullopt;
        return static_cast<VirtualKey>(virtualKey);
    }
    // A miss here is no failure, since keys that NumLock does not touch are found in the main
    // table.
    if (!numLockOn) {
        for (const ScanRow& row : kScanNumLockOff)
            if (row.scan == scan)
                return row.key;
    }
    for (const ScanRow& row : kScanTable)
        if (row.scan == scan)
            return row.key;
    return std::nullopt;
}

// The shell's code is looked at first because it is the more exact, the last error only when that
// code says nothing. openFile passes 0 as the code when the shell was not asked; 0 matches no case
// and leaves the decision to lastError.
Platform::OpenResult openResultOf(std::intptr_t instanceCode, unsigned long lastError)
{
    using R = Platform::OpenResult;
    switch (instanceCode) {
    case SE_ERR_FNF:
        return R::FileNotFound;
    case SE_ERR_PNF:
        return R::PathNotFound;
    case SE_ERR_ACCESSDENIED:
        return R::AccessDenied;
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        return R::NoAssociatedProgram;
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEBUSY:
    case SE_ERR_DLLNOTFOUND:
        return R::ProgramFailed;
    // Success codes, 0 and shell errors not listed above all go on to the last error.
    default:
        break;
    }
    switch (lastError) {
    case ERROR_FILE_NOT_FOUND:
        return R::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return R::PathNotFound;
    case ERROR_ACCESS_DENIED:
        return R::AccessDenied;
    case ERROR_NO_ASSOCIATION:
        return R::NoAssociatedProgram;
    case ERROR_DDE_FAIL:
    case ERROR_DLL_NOT_FOUND:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
        return R::ProgramFailed;
    default:
        return R::Failed;
    }
}

// Scales the distance from the monitor's corner and leaves the corner itself where it is. With the
// corner at x = 1920 and a scale of 1.5, native 2520 lies 600 pixels inside, which gives 1920 +
// 400 = 2320.
ScreenPoint logicalPoint(ScreenPoint native, ScreenPoint monitorCorner, double scale)
{
    // A zero scale would divide by zero and a negative one would mirror the point; both count as
    // unscaled.
    if (scale <= 0)
        scale = 1;
    // Rounds to the nearest whole number, halves away from zero: 5 pixels at scale 2 are 2.5 and
    // become 3.
    const auto inside = [scale](int value, int corner) {
        return corner + static_cast<int>(std::lround((value - corner) / scale));
    };
    return {inside(native.x, monitorCorner.x), inside(native.y, monitorCorner.y)};
}

// Converts two opposite corners and subtracts, instead of scaling the width, so that rectangles
// touching in native pixels still touch afterwards. At scale 1.5 and corner 0, x = 2 with width 2
// runs from 1 to 3, and a neighbour starting at native 4 starts at 3 too. The width comes out as
// 2, where 2 / 1.5 alone would round to 1.
ScreenRect logicalRect(const ScreenRect& native, ScreenPoint monitorCorner, double scale)
{
    const ScreenPoint topLeft = logicalPoint({native.x, native.y}, monitorCorner, scale);
    const ScreenPoint bottomRight =
        logicalPoint({native.x + native.width, native.y + native.height}, monitorCorner, scale);
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// The first call measures, the second fills. The size is passed explicitly, so no terminating zero
// is counted and zeros inside the text survive. With flags of 0, malformed UTF-8 becomes
// replacement characters instead of failing the call.
std::wstring toWide(const std::string& utf8)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

// Mirrors toWide, measuring first and then filling. The last two arguments have to be null for
// CP_UTF8, otherwise the call fails.
std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

} // namespace win32

namespace {

using win32::toUtf8;
using win32::toWide;

// Posted by keyboardHook with the new state in wParam. Numbers from WM_APP up are left to
// programs, so they do not clash with the system's messages.
constexpr UINT kNumLockEvent = WM_APP + 1;
// Posted from a pool thread when the taskbar's thread has ended; it carries no data.
constexpr UINT kTrayGoneEvent = WM_APP + 2;
// Windows runs the commands stored under this key when the user logs on. It is opened below
// HKEY_CURRENT_USER, so the entry concerns this user alone.
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kMessageWindowClass = L"Calc_TR48.Win32Platform";

HWND hwndOf(WindowId window)
{
    return reinterpret_cast<HWND>(window);
}

// A RECT's right and bottom lie just outside it, so the plain difference is the size: left -1920
// and right 0 make a width of 1920.
ScreenRect toRect(const RECT& r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A monitor as the toolkit's coordinates have it.
struct Monitor
{
    // Scaled about the monitor's own corner, like the work area below.
    ScreenRect whole;
    // The part that the taskbar and other docked bars leave free.
    ScreenRect work;
    bool primary = false;
    // In device pixels; its corner is the fixed point for converting positions on this monitor.
    ScreenRect nativeWhole;
    // Device pixels per logical unit, 1.25 at 120 DPI.
    double scale = 1;
};

// Windows counts 96 DPI as 100 %, so 144 DPI gives 1.5. A monitor that does not tell its DPI is
// taken as unscaled.
double monitorScale(HMONITOR monitor)
{
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK || dpiX == 0)
        return 1;
    return dpiX / 96.0;
}

// Returns nothing for a null handle or a monitor the system no longer describes, so callers have
// to be ready for its absence.
std::optional<Monitor> describe(HMONITOR handle)
{
    MONITORINFO info{};
    // The system reads the structure's size to know which version it is given; without it the call
    // fails.
    info.cbSize = sizeof info;
    if (!handle || !GetMonitorInfoW(handle, &info))
        return std::nullopt;
    Monitor m;
    m.nativeWhole = toRect(info.rcMonitor);
    m.scale = monitorScale(handle);
    const ScreenPoint corner{m.nativeWhole.x, m.nativeWhole.y};
    m.whole = win32::logicalRect(m.nativeWhole, corner, m.scale);
    // Uses the monitor's corner and not the work area's own: with a taskbar 60 pixels wide on the
    // left and a scale of 1.5, the work area then starts 40 units in, as the toolkit sees it.
    m.work = win32::logicalRect(toRect(info.rcWork), corner, m.scale);
    m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return m;
}

// The list travels through the LPARAM as a pointer to the caller's vector, which is alive because
// the enumeration ends before monitors returns. TRUE keeps the enumeration going, so a monitor
// that cannot be described is left out without losing the rest.
BOOL CALLBACK collectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list)
{
    if (const auto m = describe(handle))
        reinterpret_cast<std::vector<Monitor>*>(list)->push_back(*m);
    return TRUE;
}

// Asks the system anew on each call, so a changed arrangement shows up at once. The list may be
// empty.
std::vector<Monitor> monitors()
{
    std::vector<Monitor> all;
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&all));
    return all;
}

// The primary monitor's top left corner is the origin of the desktop's coordinates, so the point
// (0, 0) finds it.
std::optional<Monitor> primaryMonitor()
{
    return describe(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// Stands in when no monitor can be described, so that callers still get a rectangle with an area.
constexpr ScreenRect kFallbackScreen{0, 0, 1280, 1024};

// Opens the key but does not create it; null stands for every failure. The caller closes the key
// and asks for no more access than it needs.
HKEY openRunKey(REGSAM access)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

LONG_PTR exStyle(HWND window)
{
    return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

// Replaces the whole style word, so callers read it with exStyle first and change single bits.
void setExStyle(HWND window, LONG_PTR style)
{
    SetWindowLongPtrW(window, GWL_EXSTYLE, style);
}

// COM on this thread for one call: the toolkit's thread has it already (then only counted).
class ComUse
{
public:
    ComUse() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComUse()
    {
        // Each successful start needs one matching end, also when COM was already running. A
        // refused start, as on a thread with the other threading model, was not counted and must
        // not be undone.
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    // A copy would end COM a second time for a single start.
    ComUse(const ComUse&) = delete;
    ComUse& operator=(const ComUse&) = delete;

private:
    HRESULT m_result;
};

// Hook procedures have no context of their own: where the one watch of each kind reports.
HWND g_numLockTarget = nullptr;
// Points at the callback inside the live PressWatch and does not own it; that watch's destructor
// sets it back to null.
std::function<void(WindowId)>* g_pressWatcher = nullptr;

// Windows toggles the indicator on the key's press, and inside the hook the thread's key state is
// the system's: at the key's release it holds the new state. Posted, it is reported from the
// thread's message loop.
LRESULT CALLBACK keyboardHook(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION && g_numLockTarget) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        // With Alt held, the release arrives as WM_SYSKEYUP. Posting returns at once, which
        // matters because the system's keyboard input waits for this hook.
        if (key->vkCode == VK_NUMLOCK && (message == WM_KEYUP || message == WM_SYSKEYUP))
            PostMessageW(g_numLockTarget, kNumLockEvent, (GetKeyState(VK_NUMLOCK) & 1) != 0, 0);
    }
    // Passes the event on in all cases; without this, other hooks would miss it.
    return CallNextHookEx(nullptr, code, message, data);
}

// The second press of a quick pair can arrive as a double click instead of a press, so both forms
// count. The NC messages are presses on the title bar and the frame.
bool isButtonDown(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
    case WM_NCXBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// Goes from the control that was hit up to its top-level window along parents, not owners, so a
// dialog is reported as itself and not as the window that owns it.
void reportPress(HWND window)
{
    if (g_pressWatcher && *g_pressWatcher && window)
        (*g_pressWatcher)(reinterpret_cast<WindowId>(GetAncestor(window, GA_ROOT)));
}

// Presses taken off the thread's queue, before they are dispatched to the toolkit.
LRESULT CALLBACK mouseHook(int code, WPARAM message, LPARAM data)
{
    // HC_ACTION means the message is really being taken off the queue; one merely peeked at comes
    // with another code and would otherwise be reported twice.
    if (code == HC_ACTION && isButtonDown(static_cast<UINT>(message)))
        reportPress(reinterpret_cast<const MOUSEHOOKSTRUCT*>(data)->hwnd);
    return CallNextHookEx(nullptr, code, message, data);
}

// A window disabled under a modal one gets no press at all: the system only asks it for the
// pointer's shape, naming the press and an error hit.
LRESULT CALLBACK sentMessageHook(int code, WPARAM sentByOtherThread, LPARAM data)
{
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(data);
        // HTERROR is -2, but LOWORD yields the unsigned 65534; the cast to short makes the two
        // comparable. The high word names the mouse message behind the request, so mere movement
        // is not reported.
        if (sent->message == WM_SETCURSOR && static_cast<short>(LOWORD(sent->lParam)) == HTERROR &&
            isButtonDown(HIWORD(sent->lParam)))
            reportPress(sent->hwnd);
    }
    return CallNextHookEx(nullptr, code, sentByOtherThread, data);
}

// The object's pointer is 0 until ensureMessageWindow has stored it, so messages sent during
// creation take the default path.
LRESULT CALLBACK messageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* platform = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (platform && message == kNumLockEvent) {
        platform->deliverNumLockState(wParam != 0);
        return 0;
    }
    if (platform && message == kTrayGoneEvent) {
        platform->deliverTrayGone();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// A message-only window of this thread: the hooks and the tray's waiting thread post to it, so
// that every report arrives from the thread's message loop.
struct Win32Platform::MessageWindow
{
    HWND window = nullptr;
    // A window can be destroyed only by the thread that created it, so this has to run there.
    ~MessageWindow()
    {
        if (window)
            DestroyWindow(window);
    }
};

struct Win32Platform::NumLockWatch
{
    HHOOK hook = nullptr;
    // The state last known to the watcher; deliverNumLockState compares with it to drop reports
    // without a change.
    bool on = false;
    std::function<void(bool)> changed;
    ~NumLockWatch()
    {
        if (hook)
            UnhookWindowsHookEx(hook);
        // With no target, keyboardHook merely passes events on.
        g_numLockTarget = nullptr;
    }
};

struct Win32Platform::PressWatch
{
    // Either of the two hooks may be null, since one is enough for the watch to run.
    HHOOK mouse = nullptr;
    HHOOK sent = nullptr;
    // g_pressWatcher holds this field's address, so the watch has to stay at one place in memory
    // while it lives.
    std::function<void(WindowId)> pressed;
    ~PressWatch()
    {
        if (mouse)
            UnhookWindowsHookEx(mouse);
        if (sent)
            UnhookWindowsHookEx(sent);
        g_pressWatcher = nullptr;
    }
};

// The thread that owns the taskbar's window: the tray ends with it. A thread of the system's pool
// waits for it and posts to the message window.
struct Win32Platform::TrayWatch
{
    // A handle to the taskbar's thread. It has to stay open for as long as the wait on it is
    // registered.
    HANDLE owner = nullptr;
    HANDLE wait = nullptr;
    std::function<void()> gone;
    ~TrayWatch()
    {
        // INVALID_HANDLE_VALUE makes the call wait until a running callback has finished, so
        // nothing is posted afterwards and the thread's handle can be closed next. For the same
        // reason this must not run inside the callback, which would wait for itself.
        if (wait)
            UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
        if (owner)
            CloseHandle(owner);
    }
};

Win32Platform::Win32Platform(std::wstring taskbarClass) : m_taskbarClass(std::move(taskbarClass))
{}

Win32Platform::~Win32Platform()
{
    // The watches go before the window: the keyboard hook and the pool's wait post to it, and both
    // have to be at rest before it is destroyed.
    m_trayWatch.reset();
    m_pressWatch.reset();
    m_numLockWatch.reset();
    m_messages.reset();
}

// Creates the window on the calling thread, whose message loop then delivers the reports.
bool Win32Platform::ensureMessageWindow()
{
    // One attempt is made per object: after a failure m_messages exists with a null window, and
    // later calls answer false without trying again.
    if (m_messages)
        return m_messages->window != nullptr;
    m_messages = std::make_unique<MessageWindow>();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = messageWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kMessageWindowClass;
    RegisterClassExW(&windowClass); // fails harmlessly when a former object registered it
    m_messages->window =
        CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!m_messages->window)
        return false;
    // From here on messageWindowProc can find the object; the window is destroyed in the
    // destructor, before this pointer loses its meaning.
    SetWindowLongPtrW(m_messages->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool Win32Platform::numLockOn() const
{
    // The low bit is the toggle state; the high bit would tell whether the key is held down.
    return (GetKeyState(VK_NUMLOCK) & 1) != 0;
}

// Flips the state and does not set it, so a caller who wants a certain state compares with
// numLockOn first.
void Win32Platform::pressNumLock()
{
    // Press and release go out in one call, so no other input can come between them.
    std::array<INPUT, 2> presses{};
    for (INPUT& input : presses) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_NUMLOCK;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_NUMLOCK, MAPVK_VK_TO_VSC));
        // Windows counts NumLock as an extended key, the 0x145 of the scan table.
        input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    presses[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(static_cast<UINT>(presses.size()), presses.data(), sizeof(INPUT));
}

// NumLock is read at the time of the call and matters just for events without a virtual key.
std::optional<VirtualKey> Win32Platform::virtualKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const
{
    return win32::virtualKeyOf(nativeScanCode, nativeVirtualKey, numLockOn());
}

// ---------------------------------------------------------------------------------------------
// Opening files

void Win32Platform::openFile(const std::string& path, std::function<void(OpenResult)> done)
{
    // On each path done is called once, before this method returns.
    const std::wstring file = toWide(path);
    // A missing file is told from a missing folder before the shell is asked: the shell gives
    // "file not found" for both.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Taken right after the failed call, before another one can overwrite it.
        const DWORD error = GetLastError();
        // Other errors, a refused access for instance, do not prove the file missing, so the shell
        // still gets its try.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            done(win32::openResultOf(0, error));
            return;
        }
    }
    // The shell may hand the request to extensions that need COM on the calling thread.
    ComUse com;
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // No dialog of the shell's own: the failure is the program's to tell.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    // No verb means the default action for the file's type, as with a double click.
    request.lpVerb = nullptr;
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    // Clears an older error, which openResultOf could otherwise take for this call's reason.
    SetLastError(0);
    if (ShellExecuteExW(&request)) {
        done(OpenResult::Opened);
        return;
    }
    // On failure the shell leaves its code in hInstApp; the last error serves when that code is
    // not a known one.
    done(win32::openResultOf(reinterpret_cast<std::intptr_t>(request.hInstApp), GetLastError()));
}

// Reports nothing back. Unlike openFile it lets the shell show its own message when the link
// cannot be opened.
void Win32Platform::openLink(const std::string& link)
{
    const std::wstring target = toWide(link);
    ComUse com;
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOASYNC;
    request.lpFile = target.c_str();
    request.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&request);
}

// ---------------------------------------------------------------------------------------------
// Window

void Win32Platform::setStayOnTop(WindowId window, bool on)
{
    // HWND_NOTOPMOST puts the window behind the topmost ones but above the ordinary ones. The
    // flags keep its place, its size, the focus and its owner's position in the stack.
    SetWindowPos(hwndOf(window), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32Platform::minimize(WindowId window)
{
    ShowWindow(hwndOf(window), SW_MINIMIZE);
}

void Win32Platform::bringToFront(WindowId window)
{
    const HWND target = hwndOf(window);
    if (!IsWindow(target))
        return;
    // SW_RESTORE is kept for a minimized window, because it would also shrink a maximized one.
    ShowWindow(target, IsIconic(target) ? SW_RESTORE : SW_SHOW);
    SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (SetForegroundWindow(target) || GetForegroundWindow() == target)
        return;
    // Refused (another program is in front and did not allow it): sharing the input state of the
    // foreground window's thread for the call makes this thread's request count as that one's.
    const HWND front = GetForegroundWindow();
    // There may be no foreground window for a moment while activation changes hands; 0 then stands
    // for "no thread".
    const DWORD frontThread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    const DWORD ourThread = GetCurrentThreadId();
    // A thread cannot be attached to itself, and without a thread in front there is no input state
    // to share.
    if (frontThread == 0 || frontThread == ourThread)
        return;
    if (AttachThreadInput(ourThread, frontThread, TRUE)) {
        BringWindowToTop(target);
        SetForegroundWindow(target);
        // Has to follow each successful attach: threads left joined share their focus and input
        // queue, and one that hangs would hold up the other.
        AttachThreadInput(ourThread, frontThread, FALSE);
    }
}

// A window left on another virtual desktop would bring the user there when it is activated: it
// moves to the desktop of the window in front, when the system's manager of desktops is there.
void Win32Platform::moveToCurrentDesktop(WindowId window)
{
    const HWND target = hwndOf(window);
    const HWND front = GetForegroundWindow();
    if (!IsWindow(target) || !front || front == target)
        return;
    ComUse com;
    IVirtualDesktopManager* desktops = nullptr;
    // Fails on systems without virtual desktops; the window then stays where it is.
    if (FAILED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL, IID_IVirtualDesktopManager,
                                reinterpret_cast<void**>(&desktops))) ||
        !desktops)
        return;
    BOOL onCurrent = TRUE;
    GUID current{};
    // The interface cannot name the current desktop itself, so the front window's desktop stands
    // for it. If either question fails, nothing is moved.
    if (SUCCEEDED(desktops->IsWindowOnCurrentVirtualDesktop(target, &onCurrent)) && !onCurrent &&
        SUCCEEDED(desktops->GetWindowDesktopId(front, &current)))
        desktops->MoveWindowToDesktop(target, current);
    // Released before com goes out of scope, as an interface must not outlive COM on its thread.
    desktops->Release();
}

// The frame's buttons follow the window's style bits; the caption's menu loses the same entries.
void Win32Platform::offerCloseOnly(WindowId window)
{
    const HWND target = hwndOf(window);
    if (!IsWindow(target))
        return;
    const LONG_PTR style = GetWindowLongPtrW(target, GWL_STYLE);
    // Widened before the inversion, so that the upper half of a 64-bit style keeps its bits.
    const LONG_PTR closeOnly = style & ~static_cast<LONG_PTR>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // Both buttons are already gone, so the frame need not be drawn again.
    if (closeOnly == style)
        return;
    SetWindowLongPtrW(target, GWL_STYLE, closeOnly);
    // Windows keeps the frame's layout cached; SWP_FRAMECHANGED makes it take up the new style.
    SetWindowPos(target, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The taskbar lists an owner-less window unless it is a tool window; a window already shown
// needs the taskbar told as well, the style is read only when a window is shown.
void Win32Platform::setTaskbarEntryShown(WindowId window, bool shown)
{
    const HWND target = hwndOf(window);
    if (!IsWindow(target))
        return;
    LONG_PTR style = exStyle(target);
    // The two bits ask for opposite things, so setting one clears the other.
    style = shown ? (style & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW
                  : (style & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW;
    setExStyle(target, style);
    SetWindowPos(target, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // A hidden window needs no more than the style, which takes effect when it is next shown.
    if (!IsWindowVisible(target))
        return;
    ComUse com;
    ITaskbarList* taskbar = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                                   reinterpret_cast<void**>(&taskbar))) &&
        taskbar) {
        // The taskbar object accepts no other call until HrInit has succeeded. The outcome of
        // adding or removing the entry is dropped on purpose.
        if (SUCCEEDED(taskbar->HrInit()))
            static_cast<void>(shown ? taskbar->AddTab(target) : taskbar->DeleteTab(target));
        taskbar->Release();
    }
}

void Win32Platform::setOpacity(WindowId window, int alpha)
{
    const HWND target = hwndOf(window);
    if (!IsWindow(target))
        return;
    const LONG_PTR style = exStyle(target);
    // Opacity works on layered windows alone, so the bit has to be there before the alpha is set.
    // It stays on at 255 too.
    if ((style & WS_EX_LAYERED) == 0)
        setExStyle(target, style | WS_EX_LAYERED);
    // Without the limits the cast to a byte would wrap: 256 would become 0 and make the window
    // invisible.
    SetLayeredWindowAttributes(target, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), LWA_ALPHA);
}

// Windows regions are in device pixels already; the rectangles join into one region, which the
// window then owns.
void Win32Platform::setDeviceShape(WindowId window, const std::vector<ScreenRect>& rects)
{
    const HWND target = hwndOf(window);
    // An empty list leaves the present shape as it is; an empty region would hide the whole
    // window.
    if (!IsWindow(target) || rects.empty())
        return;
    // CombineRgn needs an existing region to write to, so the union starts from an empty one.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    for (const ScreenRect& r : rects) {
        // Coordinates count from the window's top left corner, and the right and bottom edges lie
        // outside the region.
        HRGN part = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
        CombineRgn(shape, shape, part, RGN_OR);
        DeleteObject(part);
    }
    // After success the system owns the region and it must not be touched; only a refused one is
    // deleted here.
    if (!SetWindowRgn(target, shape, TRUE))
        DeleteObject(shape);
}

ScreenRect Win32Platform::primaryScreen() const
{
    const auto m = primaryMonitor();
    return m ? m->whole : kFallbackScreen;
}

ScreenRect Win32Platform::workArea(ScreenPoint at) const
{
    // Right and bottom edges are outside, so a point on a shared edge belongs to one monitor.
    const auto contains = [at](const ScreenRect& r) {
        return at.x >= r.x && at.x < r.x + r.width && at.y >= r.y && at.y < r.y + r.height;
    };
    for (const Monitor& m : monitors())
        if (contains(m.whole))
            return m.work;
    // Scaled monitors leave gaps: one 1920 pixels wide at 1.5 covers 0 to 1279, while its right
    // neighbour still starts at 1920. A point at 1500 lies on neither and gets the primary
    // monitor's work area.
    const auto primary = primaryMonitor();
    return primary ? primary->work : kFallbackScreen;
}

std::vector<ScreenRect> Win32Platform::screens() const
{
    std::vector<ScreenRect> all;
    for (const Monitor& m : monitors())
        all.push_back(m.whole);
    return all;
}

ScreenPoint Win32Platform::pointerPosition() const
{
    POINT p{};
    if (!GetCursorPos(&p))
        return {};
    const ScreenPoint native{p.x, p.y};
    // The nearest monitor supplies corner and scale; if it cannot be described, the native
    // position is returned unscaled.
    const auto m = describe(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST));
    return m ? win32::logicalPoint(native, {m->nativeWhole.x, m->nativeWhole.y}, m->scale) : native;
}

std::optional<bool> Win32Platform::isActiveWindow(WindowId window) const
{
    const HWND front = GetForegroundWindow();
    // With no window in front the answer is false, also for a window id of 0.
    return front != nullptr && front == hwndOf(window);
}

void Win32Platform::watchPointerPresses(std::function<void(WindowId window)> pressed)
{
    // An empty callback ends the watch and removes both hooks.
    if (!pressed) {
        m_pressWatch.reset();
        return;
    }
    if (!m_pressWatch) {
        auto watch = std::make_unique<PressWatch>();
        const DWORD thread = GetCurrentThreadId();
        // Both hooks cover the calling thread alone, so this has to be called on the thread that
        // owns the windows.
        watch->mouse = SetWindowsHookExW(WH_MOUSE, mouseHook, nullptr, thread);
        watch->sent = SetWindowsHookExW(WH_CALLWNDPROC, sentMessageHook, nullptr, thread);
        if (!watch->mouse && !watch->sent)
            return;
        m_pressWatch = std::move(watch);
    }
    m_pressWatch->pressed = std::move(pressed);
    // Set after the move into the member; the watch lives on the heap, so the address holds until
    // it is destroyed.
    g_pressWatcher = &m_pressWatch->pressed;
}

bool Win32Platform::systemTrayAvailable() const
{
    return FindWindowW(m_taskbarClass.c_str(), nullptr) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// NumLock watch

bool Win32Platform::startNumLockWatch(std::function<void(bool on)> changed)
{
    // A second start swaps the callback and keeps the hook and the known state.
    if (m_numLockWatch) {
        m_numLockWatch->changed = std::move(changed);
        return true;
    }
    if (!ensureMessageWindow())
        return false;
    auto watch = std::make_unique<NumLockWatch>();
    // The state at the start is the baseline: the callback hears of changes, not of this first
    // value.
    watch->on = numLockOn();
    watch->changed = std::move(changed);
    // Set before the hook exists, so that its first event already has a destination.
    g_numLockTarget = m_messages->window;
    // Thread 0 means key events from the whole desktop, since NumLock may be pressed in any
    // program. The system calls this hook through the installing thread's message loop, so that
    // thread has to run one.
    watch->hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboardHook, GetModuleHandleW(nullptr), 0);
    if (!watch->hook) {
        g_numLockTarget = nullptr;
        return false;
    }
    m_numLockWatch = std::move(watch);
    return true;
}

void Win32Platform::stopNumLockWatch()
{
    m_numLockWatch.reset();
}

void Win32Platform::deliverNumLockState(bool on)
{
    // A message posted before the watch ended may still arrive, and a release may bring no new
    // state; both are ignored.
    if (!m_numLockWatch || on == m_numLockWatch->on)
        return;
    // Stored before the callback runs, so a nested report of the same state is not passed on
    // twice.
    m_numLockWatch->on = on;
    if (m_numLockWatch->changed)
        m_numLockWatch->changed(on);
}

// ---------------------------------------------------------------------------------------------
// Tray watch

namespace {

// Runs on a pool thread, so it touches no object and just posts to the window it was given.
void CALLBACK onTrayOwnerEnded(void* target, BOOLEAN)
{
    PostMessageW(static_cast<HWND>(target), kTrayGoneEvent, 0, 0);
}

} // namespace

bool Win32Platform::startTrayWatch(std::function<void()> gone)
{
    // The former watch ends first and stays ended even if the new one cannot be started.
    stopTrayWatch();
    const HWND tray = FindWindowW(m_taskbarClass.c_str(), nullptr);
    if (!tray || !ensureMessageWindow())
        return false;
    const DWORD thread = GetWindowThreadProcessId(tray, nullptr);
    auto watch = std::make_unique<TrayWatch>();
    // SYNCHRONIZE is the one right that waiting needs.
    watch->owner = OpenThread(SYNCHRONIZE, FALSE, thread);
    if (!watch->owner)
        return false;
    watch->gone = std::move(gone);
    // An ended thread stays signalled, so without WT_EXECUTEONLYONCE the callback would run again
    // and again.
    if (!RegisterWaitForSingleObject(&watch->wait, watch->owner, onTrayOwnerEnded, m_messages->window, INFINITE,
                                     WT_EXECUTEONLYONCE))
        return false;
    m_trayWatch = std::move(watch);
    return true;
}

void Win32Platform::stopTrayWatch()
{
    m_trayWatch.reset();
}

void Win32Platform::deliverTrayGone()
{
    if (!m_trayWatch)
        return;
    // Copied because the reset destroys the original. The watch is ended before the call, so the
    // callback may start a new one without having it wiped out afterwards.
    const std::function<void()> gone = m_trayWatch->gone;
    m_trayWatch.reset();
    if (gone)
        gone();
}

// ---------------------------------------------------------------------------------------------
// Autostart

std::string Win32Platform::programPath() const
{
    // The bytes are copied unchanged from char8_t to char, so the result is UTF-8; it is empty
    // when the program's file is not known.
    const std::u8string path = runningProgramFile().u8string();
    return {path.begin(), path.end()};
}

std::string Win32Platform::autostartCommand(const std::string& name) const
{
    const HKEY key = openRunKey(KEY_QUERY_VALUE);
    if (!key)
        return {};
    const std::wstring valueName = toWide(name);
    std::string command;
    DWORD type = 0;
    DWORD bytes = 0;
    // First asks for type and size alone. Other types are not read as text, and a REG_EXPAND_SZ
    // value is returned with its variables unexpanded.
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 0) {
        // One character more than reported, which also covers an odd byte count: 20 bytes give 11
        // characters, a buffer of 22 bytes.
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        // Goes in as the capacity and comes out as the bytes read. A value that has outgrown it
        // since the first query fails the second, and the command stays empty.
        DWORD read = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &read) ==
            ERROR_SUCCESS) {
            value.resize(std::min<std::size_t>(value.size(), read / sizeof(wchar_t)));
            // The stored text may or may not end with its terminating zero.
            while (!value.empty() && value.back() == L'\0')
                value.pop_back();
            command = toUtf8(value);
        }
    }
    RegCloseKey(key);
    return command;
}

void Win32Platform::writeAutostart(const std::string& name, const std::string& programPath)
{
    const HKEY key = openRunKey(KEY_SET_VALUE);
    if (!key)
        return;
    const std::wstring valueName = toWide(name);
    const std::wstring value = toWide(programPath);
    // The length is in bytes and includes the terminating zero: 10 characters are stored as 22
    // bytes.
    RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void Win32Platform::removeAutostart(const std::string& name)
{
    const HKEY key = openRunKey(KEY_SET_VALUE);
    if (!key)
        return;
    // A value that is not there is no error for the caller: the entry is absent either way.
    RegDeleteValueW(key, toWide(name).c_str());
    RegCloseKey(key);
}

std::unique_ptr<Platform> createPlatform()
{
    return std::make_unique<Win32Platform>();
}

} // namespace calc::platform
