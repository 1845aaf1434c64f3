#pragma once

#include "shell/SettingsHost.h"
#include "shell/SettingsStore.h"

#include <string>
#include <vector>

namespace calc::test {

// A settings host with the state of a window and an engine, recording every call as a line of
// text ("chooseSize 2", "message ..."). Its size command behaves as the program's does: it checks
// the chosen size and reports it back to the store, which writes the four size keys.
class FakeSettingsHost : public SettingsHost
{
public:
    SettingsStore* store = nullptr; // the size command reports back to it

    std::vector<std::string> calls;
    std::vector<std::string> messages;

    int checked = 0; // the checked size, 0: none
    bool top = false;
    WindowPosition position{};
    MemoryValue mem{};
    bool rad = false;
    bool numLock = false;
    int numLockPresses = 0;

    void loadLogFile() override { calls.push_back("loadLogFile"); }
    void saveLogFile() override { calls.push_back("saveLogFile"); }

    int checkedSize() const override { return checked; }
    void chooseSize(int size) override
    {
        calls.push_back("chooseSize " + std::to_string(size));
        checked = size;
        if (store)
            store->recordChosenSize(size);
    }
    void uncheckSize(int size) override
    {
        calls.push_back("uncheckSize " + std::to_string(size));
        if (checked == size)
            checked = 0;
    }

    bool stayOnTop() const override { return top; }
    void applyStayOnTop(bool on) override
    {
        calls.push_back(std::string("applyStayOnTop ") + (on ? "1" : "0"));
        top = on;
    }

    WindowPosition windowPosition() const override { return position; }
    void setWindowPosition(WindowPosition p) override
    {
        calls.push_back("setWindowPosition " + std::to_string(p.top) + " " + std::to_string(p.left));
        position = p;
    }

    MemoryValue memory() const override { return mem; }
    bool setMemory(const MemoryValue& m) override
    {
        calls.push_back("setMemory " + memoryText(m));
        mem = m;
        return true;
    }
    bool radians() const override { return rad; }
    void setRadians(bool on) override
    {
        calls.push_back(std::string("setRadians ") + (on ? "1" : "0"));
        rad = on;
    }

    // The state read is the one from before the load: presses are only counted, as synthesized
    // key presses are processed after the loader has finished.
    bool numLockOn() const override { return numLock; }
    void pressNumLock() override
    {
        calls.push_back("pressNumLock");
        ++numLockPresses;
    }
    void startNumLockWatch() override { calls.push_back("startNumLockWatch"); }

    void openKeySound(const std::filesystem::path& file) override
    {
        calls.push_back("openKeySound " + file.filename().string());
    }

    void showMessage(const std::string& text) override
    {
        calls.push_back("message");
        messages.push_back(text);
    }

    void settingChanged(Setting id) override { calls.push_back("changed " + std::string(keyOf(id))); }

    bool called(const std::string& call) const
    {
        for (const auto& c : calls) {
            if (c == call)
                return true;
        }
        return false;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

} // namespace calc::test
