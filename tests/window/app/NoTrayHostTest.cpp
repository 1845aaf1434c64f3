// The real program on a desktop without a system tray (a window manager alone): run by its own
// X session without the tray host (CALC_X_TRAY=0 scripts/x-session.sh), see tests/window/app.
// With "Tray" on, as by default, a minimize goes to the taskbar and the window comes back from there.
#include "support/RealProgramFixture.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace calc {
namespace {

using test::mapState;
using test::runTool;
using test::waitUntil;
using test::xdotool;
using test::xprop;

class NoTrayHost : public test::RealProgramFixture
{
protected:
    NoTrayHost() { m_launchInSetUp = false; }
    void TearDown() override
    {
        if (m_copy) {
            EXPECT_TRUE(m_copy->end(SIGTERM));
        }
        RealProgramFixture::TearDown();
    }

    // The pop-up menu's "Свернуть" / "Развернуть", chosen with the keyboard.
    void chooseMinimizeItem()
    {
        const QPoint p = origin() + QPoint(133, 250); // the display frame, no key
        auto menuOpen = [&] { return m_copy->visibleWindowCount() >= 2; };
        bool open = false;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
            xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
            xdotool({QStringLiteral("click"), QStringLiteral("3")});
            open = waitUntil(menuOpen, test::kPatienceMs / 3);
        }
        ASSERT_TRUE(open) << "the pop-up menu did not open";
        xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    }
    bool minimized() { return xprop(m_window, QStringLiteral("WM_STATE")).contains(QStringLiteral("Iconic")); }
    bool skipsTaskbar()
    {
        return xprop(m_window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
    }
};

TEST_F(NoTrayHost, WithTrayOnAMinimizeGoesToTheTaskbarAndTheWindowComesBack)
{
    ASSERT_FALSE(runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                     .contains(QStringLiteral("\"trayer\"")))
        << "this test needs a desktop without a tray host";
    putSettings({{"Tray", "1"}});
    ASSERT_NO_FATAL_FAILURE(launch());

    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    ASSERT_TRUE(waitUntil([&] { return minimized(); })) << "the window was not minimized";
    EXPECT_FALSE(skipsTaskbar()) << "the taskbar is the way back";

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
        << "the window did not come back from the taskbar";
    EXPECT_FALSE(skipsTaskbar());
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    EXPECT_TRUE(waitUntil([&] { return minimized(); })) << "the menu did not follow the restore";
    EXPECT_FALSE(skipsTaskbar());
}

// A tray host that comes and then ends while the window is in its tray: the desktop tells the
// program, which sends the window to the taskbar; meanwhile nothing looks for the tray.
TEST_F(NoTrayHost, ATrayThatEndsWhileTheWindowIsInItSendsTheWindowToTheTaskbar)
{
    const auto trayerRuns = [] {
        return runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
            .contains(QStringLiteral("\"trayer\""));
    };
    ASSERT_FALSE(trayerRuns()) << "this test needs a desktop without a tray host";
    QProcess tray;
    tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                          QStringLiteral("right"), QStringLiteral("--widthtype"),
                                          QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("32")});
    ASSERT_TRUE(tray.waitForStarted(5000));
    ASSERT_TRUE(waitUntil(trayerRuns)) << "the tray host did not start";

    putSettings({{"Tray", "1"}});
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    ASSERT_TRUE(waitUntil([&] { return skipsTaskbar(); })) << "the window did not go into the tray";
    EXPECT_TRUE(m_copy->waitUntilQuiet(3000)) << "the program kept waking up while in the tray";

    tray.terminate();
    ASSERT_TRUE(tray.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return !skipsTaskbar(); })) << "the window stayed in a tray that is gone";
    EXPECT_TRUE(minimized());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    EXPECT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
        << "the window did not come back from the taskbar";
}

} // namespace
} // namespace calc
