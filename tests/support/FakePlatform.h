#pragma once

#include "platform/Platform.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace calc::platform {

// A platform with settable state that records every call that changes something, for tests.
class FakePlatform : public Platform
{
public:
    bool numLock = true;
    // The outcome every openFile() reports, at once.
    OpenResult openResult = OpenResult::Opened;
    std::vector<std::string> calls;

    bool numLockOn() const override { return numLock; }
    void pressNumLock() override
    {
        calls.emplace_back("pressNumLock");
        setNumLock(!numLock);
    }

    // --- Window
    ScreenRect primary{0, 0, 1920, 1080};
    ScreenRect area{0, 0, 1920, 1050};
    std::vector<ScreenRect> otherScreens;
    ScreenPoint pointer{-100, -100};
    bool taskbarEntryShown = true;
    int opacity = 255;
    std::vector<ScreenRect> deviceShape; // the last shape set in device pixels
    bool onTop = false;

    void setStayOnTop(WindowId, bool on) override
    {
        calls.emplace_back(on ? "setStayOnTop 1" : "setStayOnTop 0");
        onTop = on;
    }
    void minimize(WindowId) override { calls.emplace_back("minimize"); }
    void bringToFront(WindowId) override { calls.emplace_back("bringToFront"); }
    void moveToCurrentDesktop(WindowId) override { calls.emplace_back("moveToCurrentDesktop"); }
    // The windows asked to offer closing only, in order.
    std::vector<WindowId> closeOnlyWindows;
    void offerCloseOnly(WindowId window) override { closeOnlyWindows.push_back(window); }
    // The watcher of pointer presses; pressOn() is a press of the user on that window.
    std::function<void(WindowId)> pressWatcher;
    void watchPointerPresses(std::function<void(WindowId)> pressed) override { pressWatcher = std::move(pressed); }
    void pressOn(WindowId window)
    {
        if (pressWatcher)
            pressWatcher(window);
    }
    void setTaskbarEntryShown(WindowId, bool shown) override
    {
        calls.emplace_back(shown ? "setTaskbarEntryShown 1" : "setTaskbarEntryShown 0");
        taskbarEntryShown = shown;
    }
    void setOpacity(WindowId, int alpha) override
    {
        calls.push_back("setOpacity " + std::to_string(alpha));
        opacity = alpha;
    }
    void setDeviceShape(WindowId, const std::vector<ScreenRect>& rects) override { deviceShape = rects; }
    ScreenRect primaryScreen() const override { return primary; }
    ScreenRect workArea(ScreenPoint) const override { return area; }
    std::vector<ScreenRect> screens() const override
    {
        std::vector<ScreenRect> all{primary};
        all.insert(all.end(), otherScreens.begin(), otherScreens.end());
        return all;
    }
    ScreenPoint pointerPosition() const override { return pointer; }
    // Nothing: the tests activate the window through Qt.
    std::optional<bool> activeWindow;
    std::optional<bool> isActiveWindow(WindowId) const override { return activeWindow; }
    bool trayAvailable = true;
    bool systemTrayAvailable() const override { return trayAvailable; }

    // --- Tray watch: gone() is called by the test; without trayWatchWorks the desktop cannot tell.
    bool trayWatchWorks = true;
    std::function<void()> trayGone;
    bool startTrayWatch(std::function<void()> gone) override
    {
        if (!trayWatchWorks)
            return false;
        trayGone = std::move(gone);
        return true;
    }
    void stopTrayWatch() override { trayGone = nullptr; }

    // --- NumLock watch
    std::function<void(bool)> watcher;
    bool startNumLockWatch(std::function<void(bool)> changed) override
    {
        calls.emplace_back("startNumLockWatch");
        watcher = std::move(changed);
        return true;
    }
    void stopNumLockWatch() override
    {
        calls.emplace_back("stopNumLockWatch");
        watcher = nullptr;
    }
    // The NumLock light changes (a press by the user or a synthesized one): the watch hears it.
    void setNumLock(bool on)
    {
        if (numLock == on)
            return;
        numLock = on;
        if (watcher)
            watcher(on);
    }
    // What the program did, forgotten.
    void clearCalls() { calls.clear(); }
    bool called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }
    // The tests choose the key codes their events carry (the X11 table, for instance).
    std::function<std::optional<VirtualKey>(std::uint32_t, std::uint32_t)> keyTable;
    std::optional<VirtualKey> virtualKey(std::uint32_t scanCode, std::uint32_t nativeKey) const override
    {
        return keyTable ? keyTable(scanCode, nativeKey) : std::nullopt;
    }
    // What another program's clipboard answers; nothing: Qt's clipboard is used.
    std::optional<ForeignClipboard> foreignClipboard;
    std::optional<ForeignClipboard> readForeignClipboard(std::size_t, int) override { return foreignClipboard; }
    void useDetectableAutoRepeat() override { calls.emplace_back("useDetectableAutoRepeat"); }

    void openFile(const std::string& path, std::function<void(OpenResult)> done) override
    {
        calls.push_back("openFile " + path);
        done(openResult);
    }
    void openLink(const std::string& link) override { calls.push_back("openLink " + link); }
    // --- Autostart: the entries by name, and the path this "program" runs from.
    std::string runningFrom = "/opt/Calc_TR48/calc_tr48";
    std::map<std::string, std::string> autostart;

    std::string programPath() const override { return runningFrom; }
    std::string autostartCommand(const std::string& name) const override
    {
        const auto it = autostart.find(name);
        return it == autostart.end() ? std::string() : it->second;
    }
    void writeAutostart(const std::string& name, const std::string& programPath) override
    {
        calls.emplace_back("writeAutostart");
        autostart[name] = programPath;
    }
    void removeAutostart(const std::string& name) override
    {
        calls.emplace_back("removeAutostart");
        autostart.erase(name);
    }
};

} // namespace calc::platform
