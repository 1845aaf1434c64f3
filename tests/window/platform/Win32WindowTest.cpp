/*
 * Drives the Win32 platform layer against real windows and reads the outcome back through the
 * Win32 API or the layer's own queries. The fixture makes a hidden popup for each test, and most
 * tests show it before acting on it. Windows and reports need the test thread's messages handled,
 * so the waits go through one pumping loop, which also serves as a timed pause when its condition
 * is never true. The tray tests add a window on a second thread, whose end plays the disappearance
 * of the taskbar.
 */
#include "platform/win32/Win32Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <windows.h>

namespace calc::platform {
namespace {

// Runs this thread's messages until `done` holds or the time is up.
template <typename Done> bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    // The deadline is fixed once, so a steady flow of messages does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG message;
        // The queue is emptied before the condition is asked, so the answer reflects what has
        // already arrived. The condition is asked at least once, even with a limit of zero.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Sleeps until input arrives, but for 50 ms at most, because a condition may change
        // without a message to this thread, as when another thread sets an atomic. With 5000 ms
        // left it waits up to 50, with 20 left up to 20. The time left is positive here, so the
        // cast to DWORD keeps its value.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 50)),
                                  QS_ALLINPUT);
    }
}

// A frameless top-level window of this thread, as the calculator's own is.
class Win32Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = L"Calc_TR48.TestWindow";
        // The result is not checked: the class outlives the test, so in later tests of the same
        // process registration fails because the name is taken, and the window is made from the
        // class already there.
        RegisterClassExW(&windowClass);
        // Without WS_VISIBLE the window starts hidden. It covers x from 100 to 300 and y from 100
        // to 220, and the clicks at (150, 150) and (160, 150) as well as the placement checks
        // depend on these numbers.
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"Калькулятор", WS_POPUP, 100, 100, 200, 120, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr) << "no window (error " << GetLastError()
                                     << "): Wine needs a display, run in scripts/x-session.sh";
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, and then there may be no window to destroy.
        if (m_window)
            DestroyWindow(m_window);
    }
    void showAndWait()
    {
        ShowWindow(m_window, SW_SHOWNORMAL);
        UpdateWindow(m_window);
        ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(m_window) != FALSE; }));
    }
    WindowId id() const { return reinterpret_cast<WindowId>(m_window); }
    LONG_PTR exStyle() const { return GetWindowLongPtrW(m_window, GWL_EXSTYLE); }

    HWND m_window = nullptr;
    Win32Platform m_platform;
};

TEST_F(Win32Window, StayOnTopIsSetAndClearedInPlace)
{
    // Shown first, so that the visibility checks catch a change of the topmost style that hides
    // the window on the way.
    showAndWait();
    m_platform.setStayOnTop(id(), true);
    EXPECT_NE(exStyle() & WS_EX_TOPMOST, 0);
    EXPECT_TRUE(IsWindowVisible(m_window));
    m_platform.setStayOnTop(id(), false);
    EXPECT_EQ(exStyle() & WS_EX_TOPMOST, 0);
    EXPECT_TRUE(IsWindowVisible(m_window));
}

TEST_F(Win32Window, OpacityMakesTheWindowLayeredWithThatAlpha)
{
    showAndWait();
    // Both ends of the range are included: at 255 the window must still be layered, and at 0 it
    // must still report its alpha. The values go down and up, so a later call has to replace an
    // earlier alpha.
    for (const int alpha : {128, 0, 255, 40}) {
        m_platform.setOpacity(id(), alpha);
        ASSERT_NE(exStyle() & WS_EX_LAYERED, 0);
        BYTE read = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(m_window, nullptr, &read, &flags));
        EXPECT_EQ(read, alpha);
        EXPECT_NE(flags & LWA_ALPHA, 0u);
    }
}

TEST_F(Win32Window, TheTaskbarEntryFollowsBeforeAndAfterTheFirstShow)
{
    // Called while the window is still hidden: the styles must change without showing it.
    // WS_EX_TOOLWINDOW keeps a window off the taskbar and WS_EX_APPWINDOW forces it on, so the two
    // are checked as opposites.
    m_platform.setTaskbarEntryShown(id(), false);
    EXPECT_NE(exStyle() & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(exStyle() & WS_EX_APPWINDOW, 0);
    EXPECT_FALSE(IsWindowVisible(m_window));
    showAndWait();
    m_platform.setTaskbarEntryShown(id(), true);
    EXPECT_EQ(exStyle() & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(exStyle() & WS_EX_APPWINDOW, 0);
    m_platform.setTaskbarEntryShown(id(), false);
    EXPECT_NE(exStyle() & WS_EX_TOOLWINDOW, 0);
    EXPECT_TRUE(IsWindowVisible(m_window));
}

TEST_F(Win32Window, MinimizedAndBroughtBackActiveInItsNormalState)
{
    showAndWait();
    m_platform.minimize(id());
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(m_window) != FALSE; }));

    m_platform.bringToFront(id());
    ASSERT_TRUE(pumpUntil([&] { return IsIconic(m_window) == FALSE && IsWindowVisible(m_window); }));
    // The answer is optional, and comparing it with a filled one makes an empty answer count as
    // not active. The wait then goes on instead of taking "unknown" for a yes.
    const auto active = [&] { return m_platform.isActiveWindow(id()) == std::optional<bool>(true); };
    // Under Wine the X window manager maps the restored window after Wine has made it the
    // foreground one, and now and then hands the X focus elsewhere as it does so (here 2 runs in
    // 12 of this test alone); Windows has no such second party. Brought to the front once more, as
    // a second start or a click on the tray icon would, the window that is back is made active.
    if (!pumpUntil(active, std::chrono::seconds(1)))
        m_platform.bringToFront(id());
    EXPECT_TRUE(pumpUntil(active));
    // The original corner and width show that the window came back in its normal state: a
    // maximized or still minimized one would be placed elsewhere.
    RECT placed{};
    GetWindowRect(m_window, &placed);
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 100);
    EXPECT_EQ(placed.right - placed.left, 200);
}

TEST_F(Win32Window, AnotherWindowInFrontMakesThisOneInactive)
{
    showAndWait();
    m_platform.bringToFront(id());
    ASSERT_TRUE(pumpUntil([&] { return m_platform.isActiveWindow(id()) == std::optional<bool>(true); }));
    // Uses the class that SetUp registered. It spans x from 400 to 500, clear of the first window,
    // so the change of activity does not come from covering it.
    const HWND other = CreateWindowExW(0, L"Calc_TR48.TestWindow", L"other", WS_POPUP, 400, 100, 100, 100, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    ShowWindow(other, SW_SHOWNORMAL);
    m_platform.bringToFront(reinterpret_cast<WindowId>(other));
    // Waits for an explicit false; an empty answer would not pass.
    EXPECT_TRUE(pumpUntil([&] { return m_platform.isActiveWindow(id()) == std::optional<bool>(false); }));
    DestroyWindow(other);
}

void click(int x, int y)
{
    // The cursor is placed first because the button events carry no position and act wherever the
    // pointer is. Both go in one SendInput call, so no other input comes between press and
    // release.
    SetCursorPos(x, y);
    std::vector<INPUT> inputs(2);
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(Win32Window, APressOnTheWindowIsReportedWithItsId)
{
    showAndWait();
    // Another window lying over the point would take the press instead.
    m_platform.bringToFront(id());
    std::vector<WindowId> pressed;
    m_platform.watchPointerPresses([&](WindowId w) { pressed.push_back(w); });

    click(150, 150);
    ASSERT_TRUE(pumpUntil([&] { return !pressed.empty(); })) << "no press reported";
    EXPECT_EQ(pressed.front(), id());
    EXPECT_EQ(m_platform.pointerPosition(), (ScreenPoint{150, 150}));

    // An empty watcher ends the watch.
    m_platform.watchPointerPresses({});
    // Drops the earlier report, so that anything found at the end comes from the second click.
    pressed.clear();
    click(160, 150);
    bool released = false;
    m_platform.pressNumLock(); // any further input, to have something to wait for
    m_platform.pressNumLock();
    // The assignment inside the condition is meant: it keeps the last reading for the check below.
    // The high bit of GetAsyncKeyState is set while the button is down.
    pumpUntil([&] { return released = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; });
    EXPECT_TRUE(released);
    // The release alone does not rule out a late report, so messages run for another 200 ms before
    // the list must be empty.
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(pressed.empty());
}

TEST_F(Win32Window, APressOnAWindowDisabledUnderAModalOneIsReportedToo)
{
    showAndWait();
    m_platform.bringToFront(id());
    std::vector<WindowId> pressed;
    m_platform.watchPointerPresses([&](WindowId w) { pressed.push_back(w); });
    // Windows gives no mouse messages to a disabled window, so the report cannot depend on the
    // window receiving the click itself.
    EnableWindow(m_window, FALSE);
    click(150, 150);
    const bool reported = pumpUntil([&] { return !pressed.empty(); });
    // Enabled again before the assertion, which would leave the test at once on failure.
    EnableWindow(m_window, TRUE);
    ASSERT_TRUE(reported) << "no press reported on the disabled window";
    EXPECT_EQ(pressed.front(), id());
}

// A taskbar of our own making, on a thread of its own: the tray is there while the thread runs.
constexpr const wchar_t* kTaskbarClass = L"Calc_TR48.TestTaskbar";

// The window is created and destroyed on the same thread, since Windows lets only the creating
// thread destroy it. That thread handles no messages while it waits, so the window is there to be
// found, not to answer.
class StandInTaskbar
{
public:
    StandInTaskbar()
        : m_end(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this] {
              WNDCLASSEXW windowClass{};
              windowClass.cbSize = sizeof windowClass;
              windowClass.lpfnWndProc = DefWindowProcW;
              windowClass.hInstance = GetModuleHandleW(nullptr);
              windowClass.lpszClassName = kTaskbarClass;
              RegisterClassExW(&windowClass);
              const HWND window = CreateWindowExW(0, kTaskbarClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                  windowClass.hInstance, nullptr);
              // Published only after creation. If creation fails it stays null, and the wait for
              // it runs out and returns false.
              m_window = window;
              WaitForSingleObject(m_end, INFINITE);
              if (window)
                  DestroyWindow(window);
          })
    {}
    ~StandInTaskbar() { end(); }
    StandInTaskbar(const StandInTaskbar&) = delete;
    StandInTaskbar& operator=(const StandInTaskbar&) = delete;

    bool waitUntilShown()
    {
        // Waits for the window to exist; it is never made visible.
        return pumpUntil([&] { return m_window.load() != nullptr; });
    }
    void end()
    {
        // Once the join returns, the window is gone. A second call, as from the destructor after
        // an explicit end, does nothing more: the event stays set and the thread is no longer
        // joinable.
        SetEvent(m_end);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // The order of these members matters: the thread starts as soon as it is constructed and uses
    // the event and the atomic, so both must be initialized before it.
    HANDLE m_end;
    std::atomic<HWND> m_window{nullptr};
    std::thread m_thread;
};

TEST_F(Win32Window, TheTrayWatchReportsTheEndOfTheTaskbarOnce)
{
    Win32Platform platform(kTaskbarClass);
    EXPECT_FALSE(platform.systemTrayAvailable());
    // With no taskbar window to watch, starting must be refused rather than wait for one to
    // appear.
    EXPECT_FALSE(platform.startTrayWatch([] {}));

    StandInTaskbar taskbar;
    ASSERT_TRUE(taskbar.waitUntilShown());
    EXPECT_TRUE(platform.systemTrayAvailable());
    int gone = 0;
    ASSERT_TRUE(platform.startTrayWatch([&] { ++gone; }));
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(gone, 0);

    taskbar.end();
    ASSERT_TRUE(pumpUntil([&] { return gone > 0; })) << "the end of the taskbar was not reported";
    // Time for a second report to arrive, which would make the count 2.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(platform.systemTrayAvailable());
}

TEST_F(Win32Window, AStoppedTrayWatchReportsNothing)
{
    Win32Platform platform(kTaskbarClass);
    StandInTaskbar taskbar;
    ASSERT_TRUE(taskbar.waitUntilShown());
    int gone = 0;
    ASSERT_TRUE(platform.startTrayWatch([&] { ++gone; }));
    // Stopped while the taskbar still exists, so its end comes after the watch and must stay
    // unreported for the 300 ms that follow.
    platform.stopTrayWatch();
    taskbar.end();
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(gone, 0);
}

TEST_F(Win32Window, TheWorkAreaOfTheWindowsPlaceLiesOnAListedScreen)
{
    const ScreenRect work = m_platform.workArea({150, 150});
    bool onAScreen = false;
    // One screen must hold the whole work area; edges may coincide. A work area 1280 by 984 at the
    // origin fits a screen of 1280 by 1024 there, since 1280 <= 1280 and 984 <= 1024.
    for (const ScreenRect& s : m_platform.screens())
        onAScreen = onAScreen || (work.x >= s.x && work.y >= s.y && work.x + work.width <= s.x + s.width &&
                                  work.y + work.height <= s.y + s.height);
    EXPECT_TRUE(onAScreen);
}

} // namespace
} // namespace calc::platform
