// NumLock as the activation key on its own, with the recording desktop: which changes of the light
// are the user's requests, and every press the class makes.
#include "shell/NumLockActivation.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace calc {
namespace {

class NumLockActivationTest : public ::testing::Test
{
protected:
    long presses() const { return std::count(desktop.calls.begin(), desktop.calls.end(), "pressNumLock"); }
    // The watch listens once its start has settled.
    void waitForWatch()
    {
        ASSERT_TRUE(activation.watchRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !activation.watchDelay().isActive(); }, 5000));
    }
    // The light changes; the change is judged a moment later, as for real.
    void switchLight(bool on)
    {
        desktop.setNumLock(on);
        QTest::qWait(NumLockActivation::kSettleMs * 3);
    }

    platform::FakePlatform desktop;
    NumLockActivation activation{desktop};
    QSignalSpy requests{&activation, &NumLockActivation::switchedOffByUser};
};

TEST_F(NumLockActivationTest, TheUsersSwitchOffIsARequestAndNumLockComesBackOn)
{
    desktop.numLock = false;
    activation.setEnabled(true);
    EXPECT_EQ(presses(), 1) << "switched on with the option";
    EXPECT_TRUE(desktop.numLock);
    ASSERT_NO_FATAL_FAILURE(waitForWatch());

    switchLight(false);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(presses(), 2) << "pressed on again";
    EXPECT_TRUE(desktop.numLock);

    // Switched on by the user: no request.
    desktop.numLock = false;
    switchLight(true);
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(NumLockActivationTest, ChangesBeforeTheWatchSettledOrWhileNumLockServesAsAKeyAreNoRequests)
{
    activation.setEnabled(true);
    switchLight(false); // the watch does not listen yet
    switchLight(true);
    EXPECT_EQ(requests.count(), 0);
    ASSERT_NO_FATAL_FAILURE(waitForWatch());

    activation.noteUsedAsKey();
    switchLight(false);
    EXPECT_EQ(requests.count(), 0);
    switchLight(true); // lit again: the next switch-off is the user's once more
    switchLight(false);
    EXPECT_EQ(requests.count(), 1);
}

// The system's watch of the light is opened only when it is to listen; switched off before that,
// it is never opened, and never later either.
TEST_F(NumLockActivationTest, TheSystemsWatchOpensOnlyWhenItListens)
{
    activation.setEnabled(true);
    EXPECT_TRUE(activation.watchRunning());
    EXPECT_FALSE(desktop.called("startNumLockWatch"));
    ASSERT_NO_FATAL_FAILURE(waitForWatch());
    EXPECT_TRUE(desktop.called("startNumLockWatch"));

    activation.setEnabled(false);
    desktop.calls.clear();
    activation.setEnabled(true);
    activation.setEnabled(false);
    EXPECT_FALSE(desktop.called("stopNumLockWatch")) << "a watch never opened was closed";
    EXPECT_FALSE(activation.watchDelay().isActive()) << "the watch would open after the option was switched off";
    QCoreApplication::processEvents();
    EXPECT_FALSE(desktop.called("startNumLockWatch"));
}

TEST_F(NumLockActivationTest, SwitchedOffTheOptionStopsTheWatch)
{
    activation.setEnabled(true);
    ASSERT_NO_FATAL_FAILURE(waitForWatch());
    activation.setEnabled(false);
    EXPECT_FALSE(activation.watchRunning());
    EXPECT_TRUE(desktop.called("stopNumLockWatch"));
    const long before = presses();
    switchLight(false);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(presses(), before);
    activation.setEnabled(false);
    EXPECT_EQ(presses(), before) << "no change, no press";
}

TEST_F(NumLockActivationTest, RelightPressesOnlyWhenTheLightIsOff)
{
    desktop.numLock = true;
    activation.relight();
    EXPECT_EQ(presses(), 0);
    desktop.numLock = false;
    activation.relight();
    EXPECT_EQ(presses(), 1);
    EXPECT_TRUE(desktop.numLock);
}

TEST_F(NumLockActivationTest, TheStartPressesUntilTheLightEndsOnOnlyWithTheOption)
{
    activation.settleAtStart(false);
    EXPECT_EQ(presses(), 0) << "option off";
    EXPECT_FALSE(activation.watchRunning());
}

} // namespace
} // namespace calc
