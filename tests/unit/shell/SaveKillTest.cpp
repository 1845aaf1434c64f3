#include "shell/SettingsStore.h"

#include "FakeSettingsHost.h"
#include "support/ChildProcess.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace calc {
namespace {

using test::FakeSettingsHost;
using test::TempProgramDir;

// A copy killed in the middle of saving must leave a sys.ini that is either the one before a
// write or the one after it: every key once, whole lines, and a load without complaints.
TEST(SettingsCrash, KillingRepeatedSavesNeverLeavesAFileThatFailsToLoad)
{
    TempProgramDir tmp;
    {
        FakeSettingsHost host;
        SettingsStore store(host, tmp.dir);
        ASSERT_TRUE(store.save());
    }
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(20'000, 150'000);
    for (int round = 0; round < 20; ++round) {
        test::ChildProcess child;
        ASSERT_TRUE(child.start(SAVE_LOOP_HELPER, {tmp.dir.string()}));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(child.kill()) << "the saving loop ended by itself: " << child.finish().err;

        const std::string bytes = TempProgramDir::readBytes(tmp.ini());
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "round " << round;
        std::map<std::string, int> seen;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.back(), '\r') << "round " << round << ": " << line;
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                ++seen[line.substr(0, eq)];
        }
        EXPECT_EQ(seen.size(), kSettingCount) << "round " << round;
        for (const auto& [key, count] : seen)
            EXPECT_EQ(count, 1) << key;

        FakeSettingsHost host;
        SettingsStore store(host, tmp.dir);
        store.load();
        EXPECT_TRUE(host.messages.empty()) << "round " << round << ": " << host.messages.front();
    }
}

} // namespace
} // namespace calc
