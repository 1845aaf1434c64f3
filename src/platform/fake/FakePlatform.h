#pragma once

#include "platform/Platform.h"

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

    void openFile(const std::string& path, std::function<void(OpenResult)> done) override
    {
        calls.push_back("openFile " + path);
        done(openResult);
    }
    void openLink(const std::string& link) override { calls.push_back("openLink " + link); }
};

} // namespace calc::platform
