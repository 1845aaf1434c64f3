#pragma once

#include "shell/SettingsHost.h"
#include "shell/SettingsStore.h"

#include <algorithm>
#include <string>
#include <vector>

namespace calc::test {

// Records what the settings store tells: each actual change as "changed <key>", and each message.
class FakeSettingsHost : public SettingsHost
{
public:
    std::vector<std::string> calls;
    std::vector<std::string> messages;

    void settingChanged(Setting id) override { calls.push_back("changed " + std::string(keyOf(id))); }
    void showMessage(const std::string& text) override
    {
        calls.push_back("message");
        messages.push_back(text);
    }

    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

} // namespace calc::test
