#pragma once

#include "shell/SettingsHost.h"
#include "shell/SettingsStore.h"

#include <string>
#include <vector>

namespace calc::test {

// A settings host with the state of a window and an engine, recording every call as a line of
// text ("actionSizeExecute 2", "message ..."). Its size command behaves as the face's does:
// it checks the chosen size, unchecks the others and writes the four size keys; its stay-on-top
// command writes "AlwaysTop".
class FakeSettingsHost : public SettingsHost
{
public:
    SettingsStore* store = nullptr; // for the writes of the size and stay-on-top commands

    std::vector<std::string> calls;
    std::vector<std::string> messages;

    int checkedSize = 0; // 0: none checked
    bool top = false;
    WindowPosition position{};
    MemoryValue mem{};
    bool rad = false;
    bool numLock = false;
    int numLockPresses = 0;

    void loadLogFile() override { calls.push_back("loadLogFile"); }
    void saveLogFile() override { calls.push_back("saveLogFile"); }

    bool sizeChecked(int size) const override { return checkedSize == size; }
    void setSizeChecked(int size, bool checked) override
    {
        calls.push_back("setSizeChecked " + std::to_string(size) + (checked ? " 1" : " 0"));
        if (checked)
            checkedSize = size;
        else if (checkedSize == size)
            checkedSize = 0;
    }
    void actionSizeExecute(int size) override
    {
        calls.push_back("actionSizeExecute " + std::to_string(size));
        checkedSize = size;
        if (store)
            store->writeSizeKeys(size);
    }
    void relayoutCurrentSize() override { calls.push_back("relayoutCurrentSize"); }

    bool topChecked() const override { return top; }
    void setTopChecked(bool checked) override
    {
        calls.push_back(std::string("setTopChecked ") + (checked ? "1" : "0"));
        top = checked;
    }
    void actionTopExecute() override
    {
        calls.push_back("actionTopExecute");
        if (store)
            store->WriteSetting("AlwaysTop", top ? "1" : "0");
    }

    WindowPosition windowPosition() const override { return position; }
    void setWindowPosition(WindowPosition p) override
    {
        calls.push_back("setWindowPosition " + std::to_string(p.top) + " " + std::to_string(p.left));
        position = p;
    }
    void repaintMainWindow() override { calls.push_back("repaintMainWindow"); }

    MemoryValue memory() const override { return mem; }
    void setMemory(const MemoryValue& m) override
    {
        calls.push_back("setMemory " + memoryText(m));
        mem = m;
    }
    bool radians() const override { return rad; }
    void setRadians(bool on) override
    {
        calls.push_back(std::string("setRadians ") + (on ? "1" : "0"));
        rad = on;
    }
    void redrawIndicator() override { calls.push_back("redrawIndicator"); }
    void refreshMemoryLabel() override { calls.push_back("refreshMemoryLabel"); }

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
