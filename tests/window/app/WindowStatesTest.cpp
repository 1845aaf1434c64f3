// The real program as a window among others, in the X session of scripts/x-session.sh (openbox,
// the trayer tray host, the xcompmgr compositor): minimizing into the taskbar and into the tray,
// snapping to the work area's edges while dragged, minimizing after start, translucency, the
// NumLock activation, and an idle program that never wakes up.
#include "support/RealProgramFixture.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace calc {
namespace {

using test::mapState;
using test::runTool;
using test::waitUntil;
using test::xdotool;
using test::xprop;

bool numLockLit()
{
    static const QRegularExpression lit(QStringLiteral("Num Lock:\\s+on"));
    return lit.match(runTool(QStringLiteral("xset"), {QStringLiteral("q")})).hasMatch();
}

void setNumLock(bool on)
{
    if (numLockLit() != on)
        xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    ASSERT_TRUE(waitUntil([on] { return numLockLit() == on; }));
}

class WindowStates : public test::RealProgramFixture
{
protected:
    WindowStates() { m_launchInSetUp = false; }

    // Starts the program and waits for its window, where it opened.
    void start() { ASSERT_NO_FATAL_FAILURE(launch()); }
    void TearDown() override
    {
        if (m_copy) {
            EXPECT_TRUE(m_copy->end(SIGTERM));
        }
        RealProgramFixture::TearDown();
    }

    QPoint windowPos() const { return origin(); }
    int visibleWindowCount() const { return m_copy->visibleWindowCount(); }

    // The pop-up menu's second item, "Свернуть" / "Развернуть", chosen with the keyboard. A window
    // just brought back may miss the first click while the window manager settles: tried again.
    void chooseMinimizeItem()
    {
        const QPoint p = windowPos() + QPoint(133, 250); // the display frame, no key
        // One window more than before (the tray icon, once shown, is a window of its own).
        const int shownBefore = visibleWindowCount();
        auto menuOpen = [&] { return visibleWindowCount() > shownBefore; };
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

    // The tray icon's window inside the tray host's panel, as "x y" of its centre; empty while the
    // tray holds no icon of the program.
    QString trayIconCentre()
    {
        const QString tree = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        static const QRegularExpression icon(
            QStringLiteral("(0x[0-9a-f]+) \"Calc_TR48\": \\(\"calc_tr48\" "
                           "\"Calc_TR48\"\\)\\s+(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(\\d+)\\+(\\d+)"));
        auto it = icon.globalMatch(tree);
        while (it.hasNext()) {
            const auto m = it.next();
            const int w = m.captured(2).toInt();
            const int h = m.captured(3).toInt();
            // Not the calculator's own window, and only once the tray has embedded and shown the icon:
            // before that a click lands on the tray itself.
            if (w < 100 && h < 100 && mapState(m.captured(1)) == QStringLiteral("IsViewable"))
                return QStringLiteral("%1 %2").arg(m.captured(4).toInt() + w / 2).arg(m.captured(5).toInt() + h / 2);
        }
        return QString();
    }

    // A press on the display frame, moved so that the window's left edge would land at x, released.
    void dragLeftEdgeTo(int x)
    {
        const QPoint from = windowPos() + QPoint(133, 250);
        const QString y = QString::number(from.y());
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), y, QStringLiteral("mousedown"),
                 QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QString::number(from.x() - 40), y});
        xdotool({QStringLiteral("mousemove"), QString::number(x + 133), y});
        // Released once the window has followed (to x, or snapped to the edge before it).
        EXPECT_TRUE(waitUntil([&] { return windowPos().x() <= x; })) << windowPos().x();
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
};

TEST_F(WindowStates, WithoutTrayTheMenuMinimizesIntoTheTaskbarAndTheTaskbarRestores)
{
    putSettings({{"Tray", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    ASSERT_TRUE(waitUntil([&] { return minimized(); })) << "the window was not minimized";
    EXPECT_TRUE(xprop(m_window, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
    EXPECT_FALSE(skipsTaskbar());
    EXPECT_TRUE(trayIconCentre().isEmpty());

    // Brought back as the taskbar does it: the menu's item then minimizes again.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }));
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    EXPECT_TRUE(waitUntil([&] { return minimized(); })) << "the menu did not follow the restore";
}

TEST_F(WindowStates, WithTrayTheWindowGoesIntoTheTrayAndAClickOnTheIconBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(trayIconCentre().isEmpty()) << "the tray icon is hidden at start";
    ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsUnMapped"); }));
    EXPECT_TRUE(skipsTaskbar()) << "no taskbar entry while in the tray";
    // The tray may place a newly embedded icon again as it lays itself out: the icon is clicked
    // only once two looks in a row find it at the same place. On a loaded machine it can still
    // move after that, so a right click that opened no menu is tried again at the icon's new place.
    QString icon;
    const auto findIcon = [&] {
        icon.clear();
        return waitUntil([&] {
            const QString seen = trayIconCentre();
            return !seen.isEmpty() && std::exchange(icon, seen) == seen;
        });
    };
    ASSERT_TRUE(findIcon()) << "no icon in the tray host";

    // The right button opens the menu there; Escape closes it.
    const int shownBefore = visibleWindowCount();
    bool menuOpen = false;
    for (int attempt = 0; attempt < 3 && !menuOpen; ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(findIcon()) << "the icon left the tray host";
        }
        xdotool({QStringLiteral("mousemove"), icon.section(QLatin1Char(' '), 0, 0),
                 icon.section(QLatin1Char(' '), 1, 1), QStringLiteral("click"), QStringLiteral("3")});
        menuOpen = waitUntil([&] { return visibleWindowCount() > shownBefore; }, test::kPatienceMs / 3);
    }
    EXPECT_TRUE(menuOpen) << "no menu from the tray icon";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return visibleWindowCount() == shownBefore; }));
    EXPECT_EQ(mapState(m_window), QStringLiteral("IsUnMapped"));

    xdotool({QStringLiteral("mousemove"), icon.section(QLatin1Char(' '), 0, 0), icon.section(QLatin1Char(' '), 1, 1),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
        << "a click on the tray icon did not restore the window";
    EXPECT_TRUE(waitUntil([&] { return !skipsTaskbar(); }));
    EXPECT_FALSE(trayIconCentre().isEmpty()) << "once shown, the icon stays";
}

// Minimized into the tray on one workspace and brought back from another: the window shows on the
// workspace the user is on, and its menu offers to minimize it again.
TEST_F(WindowStates, BroughtBackFromAnotherWorkspaceTheWindowShowsThere)
{
    ASSERT_TRUE(test::haveSeveralWorkspaces()) << "the window manager keeps one workspace";
    const auto goToDesktop = [](int n) {
        xdotool({QStringLiteral("set_desktop"), QString::number(n)});
        ASSERT_TRUE(waitUntil([n] { return xdotool({QStringLiteral("get_desktop")}) == QString::number(n); }));
    };
    const auto desktopOfWindow = [&] { return xdotool({QStringLiteral("get_desktop_for_window"), m_window}); };

    ASSERT_NO_FATAL_FAILURE(goToDesktop(0));
    ASSERT_NO_FATAL_FAILURE(setNumLock(true));
    putSettings({{"NumLock", "1"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // The NumLock watch listens once the switch-on has settled and the program has gone quiet.
    ASSERT_TRUE(waitUntil([] { return numLockLit(); }));
    ASSERT_TRUE(m_copy->waitUntilQuiet(1500)) << "the program did not go quiet after its start";
    const std::vector<std::pair<const char*, std::function<void()>>> waysBack = {
        {"a click on the tray icon",
         [&] {
             QString icon;
             ASSERT_TRUE(waitUntil([&] { return !(icon = trayIconCentre()).isEmpty(); })) << "no icon in the tray";
             xdotool({QStringLiteral("mousemove"), icon.section(QLatin1Char(' '), 0, 0),
                      icon.section(QLatin1Char(' '), 1, 1), QStringLiteral("click"), QStringLiteral("1")});
         }},
        {"a second start",
         [&] {
             auto second = startCopy();
             ASSERT_TRUE(second->process().waitForFinished(test::kPatienceMs)) << "the second copy did not end";
         }},
        {"NumLock",
         [&] {
             xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
             ASSERT_TRUE(waitUntil([] { return numLockLit(); })) << "NumLock was not switched on again";
         }},
    };
    int to = 1;
    for (const auto& [name, wayBack] : waysBack) {
        SCOPED_TRACE(name);
        ASSERT_EQ(mapState(m_window), QStringLiteral("IsViewable"));
        const int from = desktopOfWindow().toInt();
        ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
        ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsUnMapped"); }));
        to = (from + 1) % test::workspaceCount();
        ASSERT_NO_FATAL_FAILURE(goToDesktop(to));

        wayBack();
        EXPECT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
            << "not shown on the workspace the user is on";
        EXPECT_EQ(desktopOfWindow(), QString::number(to));
        EXPECT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == m_window; }))
            << "not activated";
        // The menu's item reads "Свернуть": choosing it minimizes.
        ASSERT_NO_FATAL_FAILURE(chooseMinimizeItem());
        EXPECT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsUnMapped"); }))
            << "the menu did not offer to minimize the window shown";
        wayBack();
        ASSERT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }));
    }
    ASSERT_NO_FATAL_FAILURE(goToDesktop(0));
}

TEST_F(WindowStates, ADraggedWindowSnapsToTheWorkAreasEdgeUnlessMagnetIsOff)
{
    ASSERT_NO_FATAL_FAILURE(start());
    dragLeftEdgeTo(10);
    EXPECT_TRUE(waitUntil([&] { return windowPos().x() == 0; })) << windowPos().x();
    EXPECT_TRUE(m_copy->end(SIGTERM));
    m_copy.reset();

    putSettings({{"Magnet", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    dragLeftEdgeTo(10);
    EXPECT_TRUE(waitUntil([&] { return windowPos().x() == 10; })) << windowPos().x();
}

TEST_F(WindowStates, Min1MinimizesShortlyAfterTheStart)
{
    putSettings({{"Min1", "1"}, {"Tray", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitUntil([&] { return minimized(); })) << "still shown after the start";
}

TEST_F(WindowStates, AlphaMakesTheWholeWindowTranslucentOverWhatIsBehind)
{
    const QString shot = m_folder.scratchPath() + QStringLiteral("/shot.png");
    auto marginAndBackground = [&] {
        EXPECT_TRUE(
            runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}).isEmpty());
        const QImage img(shot);
        const QPoint p = windowPos() + QPoint(2, 2); // the face's white margin
        return std::make_pair(QColor(img.pixel(p)), QColor(img.pixel(5, 1000)));
    };

    putSettings({{"Alpha", "1"}, {"AlphaValue", "50"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // 50 gives 146 of 255, in the property's scale of 2^32 - 1.
    EXPECT_TRUE(waitUntil([&] {
        return xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).contains(QStringLiteral("= 2459079314"));
    })) << xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).toStdString();
    // Translucent, the white margin is not cut away: it shows white blended with the background
    // (once the compositor has drawn the window with its opacity).
    QColor margin;
    QColor background;
    const auto blended = [&] {
        std::tie(margin, background) = marginAndBackground();
        return std::abs(margin.red() - (background.red() + (255 - background.red()) * 146 / 255)) <= 4;
    };
    EXPECT_TRUE(waitUntil(blended)) << "margin " << margin.red() << ", background " << background.red();
    EXPECT_LT(background.red(), 250);
}

TEST_F(WindowStates, OpaqueTheWhiteMarginIsSeeThrough)
{
    const QString shot = m_folder.scratchPath() + QStringLiteral("/shot.png");
    ASSERT_NO_FATAL_FAILURE(start());
    // The face itself is drawn (a key's pixel is not the background), and its margin shows what is
    // behind it.
    QColor margin;
    QColor background;
    const auto seeThrough = [&] {
        if (!runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}).isEmpty())
            return false;
        const QImage img(shot);
        margin = QColor(img.pixel(windowPos() + QPoint(2, 2)));
        background = QColor(img.pixel(5, 1000));
        return margin == background && QColor(img.pixel(windowPos() + QPoint(133, 250))) != background;
    };
    EXPECT_TRUE(waitUntil(seeThrough)) << margin.name().toStdString() << " " << background.name().toStdString();
    EXPECT_TRUE(xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).contains(QStringLiteral("not found")));
}

TEST_F(WindowStates, NumLockMinimizesTheActiveCalculatorAndBringsItBackLeavingNumLockOn)
{
    ASSERT_NO_FATAL_FAILURE(setNumLock(true));
    putSettings({{"NumLock", "1"}, {"Tray", "0"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // The switch-on settles and the watch starts listening: the program has gone quiet.
    ASSERT_TRUE(waitUntil([] { return numLockLit(); }));
    ASSERT_TRUE(m_copy->waitUntilQuiet(1500)) << "the program did not go quiet after its start";

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(waitUntil([&] { return minimized(); })) << "the active calculator was not minimized";
    EXPECT_TRUE(waitUntil([] { return numLockLit(); })) << "NumLock was not switched on again";

    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(waitUntil([&] { return mapState(m_window) == QStringLiteral("IsViewable"); }))
        << "the minimized calculator was not restored";
    EXPECT_TRUE(waitUntil([] { return numLockLit(); }));

    // Behind another program's window: brought to the front.
    QProcess other;
    other.start(QStringLiteral("xlogo"), {});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString logo;
    ASSERT_TRUE(waitUntil([&] {
        logo = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                        QStringLiteral("^xlogo$")})
                   .section(QLatin1Char('\n'), 0, 0);
        return !logo.isEmpty();
    }));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), logo});
    ASSERT_EQ(xdotool({QStringLiteral("getactivewindow")}), logo);
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    EXPECT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == m_window; }))
        << "the calculator was not brought to the front";
    EXPECT_TRUE(waitUntil([] { return numLockLit(); }));
    other.kill();
    other.waitForFinished(5000);
}

// Nothing polls while nothing happens: with the default options, with the NumLock watch on (it waits
// for the keyboard's indicator events), with the options that follow the pointer (they wait for
// the window's enter and leave events), and with the key sound on (its stream opens at the first
// click).
TEST_F(WindowStates, AnIdleProgramNeverWakesUp)
{
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> cases = {
        {"default", {{"NumLock", "0"}}},
        {"NumLock", {{"NumLock", "1"}}},
        {"NoAlphaMouse", {{"Alpha", "1"}, {"AlphaValue", "50"}, {"NoAlphaMouse", "1"}}},
        {"ShowKeybMouse", {{"ShowKeybMouse", "1"}, {"OnlyDisplay", "1"}}},
        {"Sound and NoAlphaMouse", {{"Sound", "1"}, {"Alpha", "1"}, {"AlphaValue", "50"}, {"NoAlphaMouse", "1"}}},
    };
    for (const auto& [name, settings] : cases) {
        SCOPED_TRACE(name);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("1000")}); // away from it
        putSettings(settings);
        ASSERT_NO_FATAL_FAILURE(start());
        // Ten seconds on end without a wake-up, once the start's own work is over: a timer of any
        // period up to that would break every such stretch. The bound leaves room for a slow
        // start on a busy machine.
        EXPECT_TRUE(m_copy->waitUntilQuiet(10000, 60000)) << "the program kept waking up";
        EXPECT_TRUE(m_copy->end(SIGTERM));
        m_copy.reset();
    }
}

// What the start leaves behind in the toolkit must not wake the program later either: the pixmap
// cache trims itself on a half-minute timer once something was put into it, and the painter's pool
// threads end half a minute after their last work. The log panel beside the face makes the face's
// paint region a cut-up one, which is what once sent the face's copy to those threads.
TEST_F(WindowStates, AnIdleProgramStaysAsleepPastHalfAMinute)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("1000")}); // away from it
    putSettings({{"ShowLog", "1"}, {"ShowMem", "1"}});
    ASSERT_NO_FATAL_FAILURE(start());
    // From the end of the start's own work, longer than those half minutes on end.
    EXPECT_TRUE(m_copy->waitUntilQuiet(35000, 60000)) << "the program woke up after its start";
}

// Opaque under the pointer from the window's own events: over a key (a control of the window) it
// stays opaque, and it is translucent again once the pointer has gone.
TEST_F(WindowStates, NoAlphaMouseFollowsThePointerInAndOut)
{
    const auto translucent = [&] {
        return xprop(m_window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).contains(QStringLiteral("= 2459079314"));
    };
    const auto moveTo = [](QPoint p) {
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    moveTo({5, 1000});
    putSettings({{"Alpha", "1"}, {"AlphaValue", "50"}, {"NoAlphaMouse", "1"}});
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil(translucent));

    moveTo(windowPos() + QPoint(133, 250)); // the display frame
    EXPECT_TRUE(waitUntil([&] { return !translucent(); })) << "not opaque under the pointer";
    moveTo(windowPos() + QPoint(133, 420)); // a key
    ASSERT_TRUE(m_copy->waitUntilQuiet(1000));
    EXPECT_FALSE(translucent()) << "going over a key counted as leaving the window";
    moveTo({5, 1000});
    EXPECT_TRUE(waitUntil(translucent)) << "still opaque after the pointer left";
}

} // namespace
} // namespace calc
