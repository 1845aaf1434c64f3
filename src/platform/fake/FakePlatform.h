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
    std::vector<std::string> calls;

    bool numLockOn() const override { return numLock; }
    void pressNumLock() override
    {
        calls.emplace_back("pressNumLock");
        numLock = !numLock;
    }
};

} // namespace calc::platform
