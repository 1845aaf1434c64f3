#pragma once

#include "platform/Platform.h"

#include <functional>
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
        numLock = !numLock;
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
};

} // namespace calc::platform
