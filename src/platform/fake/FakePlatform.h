#pragma once

#include "platform/Platform.h"

#include <map>
#include <string>
#include <vector>

namespace calc::platform {

// A platform with settable state that records every call that changes something, for tests.
class FakePlatform : public Platform
{
public:
    bool numLock = true;
    std::vector<std::string> calls;

    bool numLockOn() const override { return numLock; }
    void pressNumLock() override
    {
        calls.emplace_back("pressNumLock");
        numLock = !numLock;
    }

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
