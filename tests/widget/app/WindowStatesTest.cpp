// The window among others, with the recording desktop: minimizing into the taskbar or the tray and
// back, the tray icon's visibility, stay-on-top from a minimized window, docking, snapping while
// dragged, minimizing after the start, the menu's state pictures, translucency with the pointer
// rule, and the NumLock activation.
#include "app/CalcProgram.h"
#include "shell/EdgeSnap.h"
#include "shell/IniFile.h"
#include "shell/ui/MenuPictures.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace calc {
namespace {

using Calls = std::vector<std::string>;

class WindowStates : public face::testing::ProgramFixture
{
protected:
    void putSettings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        IniFile file(settingsFilePath(m_dir.dir));
        for (const auto& [key, value] : values)
            ASSERT_TRUE(file.write("Settings", key, value));
    }
    QString caption() { return action(Command::MinimizeRestore)->text(); }
    void minimizeOrRestore() { router().execute(Command::MinimizeRestore); }
    long callIndex(const std::string& call)
    {
        const auto it = std::find(desktop.calls.begin(), desktop.calls.end(), call);
        return it == desktop.calls.end() ? -1 : it - desktop.calls.begin();
    }
    // The NumLock watch listens once its start has settled.
    void waitForNumLockWatch()
    {
        ASSERT_TRUE(program->numLockActivation().watchRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !program->numLockActivation().watchDelay().isActive(); }, 2000));
    }
    // The light changes; the watch judges the change a moment later, as it does for real.
    void switchNumLock(bool on)
    {
        desktop.setNumLock(on);
        QTest::qWait(NumLockActivation::kSettleMs * 3);
    }

    void setActive(bool active)
    {
        QApplication::setActiveWindow(active ? window : nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow() == active; }, 2000));
    }
};

TEST_F(WindowStates, WithTrayTheFirstMinimizeShowsTheIconWhichStaysUntilAMinimizeWithoutTray)
{
    startProgram();
    EXPECT_FALSE(controller().trayIconVisible());
    EXPECT_FALSE(program->trayIcon().isVisible());

    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::InTray);
    EXPECT_EQ(caption(), QStringLiteral("Развернуть"));
    EXPECT_TRUE(program->trayIcon().isVisible());
    EXPECT_EQ(program->trayIcon().toolTip(), QStringLiteral("Calc_TR48 - Эмулятор калькулятора"));
    EXPECT_FALSE(desktop.taskbarEntryShown);
    EXPECT_LT(callIndex("setTaskbarEntryShown 0"), callIndex("minimize")) << "the entry goes before the window";

    desktop.clearCalls();
    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_EQ(caption(), QStringLiteral("Свернуть"));
    EXPECT_TRUE(program->trayIcon().isVisible()) << "the icon stays after the restore";
    EXPECT_TRUE(desktop.taskbarEntryShown);
    EXPECT_EQ(desktop.calls, (Calls{"setTaskbarEntryShown 1", "moveToCurrentDesktop", "bringToFront"}));

    store().setFlag(Setting::Tray, false);
    EXPECT_TRUE(program->trayIcon().isVisible()) << "switching the option alone hides nothing";
    desktop.clearCalls();
    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::Minimized);
    EXPECT_FALSE(program->trayIcon().isVisible());
    EXPECT_TRUE(desktop.taskbarEntryShown);
    EXPECT_EQ(desktop.calls, (Calls{"minimize"}));
    EXPECT_EQ(caption(), QStringLiteral("Развернуть"));

    // Back with "Tray" on: the restore shows the icon again.
    store().setFlag(Setting::Tray, true);
    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_TRUE(program->trayIcon().isVisible());
}

TEST_F(WindowStates, WithoutTrayNoIconEverAndTheFacesButtonMinimizes)
{
    putSettings({{"Tray", "0"}});
    startProgram();
    ASSERT_TRUE(minimizeButton()->isVisible());
    emit window->minimizeClicked();
    EXPECT_EQ(controller().showState(), ShowState::Minimized);
    EXPECT_EQ(desktop.calls, (Calls{"minimize"}));
    EXPECT_FALSE(program->trayIcon().isVisible());
    // The window manager restoring it (the taskbar) is followed.
    emit window->minimizeClicked();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_FALSE(program->trayIcon().isVisible());
}

// "Tray" on but no tray on the desktop (a window manager alone): every way of minimizing goes to
// the taskbar, as with "Tray" off, and the window never leaves the taskbar.
TEST_F(WindowStates, WithTrayOnButNoTrayOnTheDesktopEveryMinimizeGoesToTheTaskbar)
{
    desktop.trayAvailable = false;
    startProgram();

    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::Minimized);
    EXPECT_EQ(desktop.calls, (Calls{"minimize"}));
    EXPECT_TRUE(desktop.taskbarEntryShown);
    EXPECT_FALSE(program->trayIcon().isVisible());
    EXPECT_EQ(caption(), QStringLiteral("Развернуть"));
    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_FALSE(program->trayIcon().isVisible());

    desktop.clearCalls();
    emit window->minimizeClicked();
    EXPECT_EQ(controller().showState(), ShowState::Minimized);
    EXPECT_EQ(desktop.calls, (Calls{"minimize"}));
    emit window->minimizeClicked();
    ASSERT_EQ(controller().showState(), ShowState::Shown);

    // The window manager's own minimize is followed into the taskbar too.
    desktop.clearCalls();
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(controller().showState(), ShowState::Minimized);
    EXPECT_TRUE(desktop.taskbarEntryShown);
    window->setWindowState(Qt::WindowNoState);
    ASSERT_EQ(controller().showState(), ShowState::Shown);

    // A tray that appears is used from the next minimize on.
    desktop.trayAvailable = true;
    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::InTray);
    EXPECT_FALSE(desktop.taskbarEntryShown);
    EXPECT_TRUE(program->trayIcon().isVisible());
}

// The tray's panel ends while the window is in it, the desktop telling: the window comes into the
// taskbar (still minimized) and nothing looks for the tray meanwhile.
TEST_F(WindowStates, TheDesktopTellsWhenTheTrayGoesAndTheWindowComesToTheTaskbar)
{
    startProgram();
    minimizeOrRestore();
    ASSERT_EQ(controller().showState(), ShowState::InTray);
    ASSERT_TRUE(desktop.trayGone) << "the tray is not watched";
    EXPECT_FALSE(controller().trayPollTimer().isActive()) << "the tray is looked for though the desktop tells";

    desktop.clearCalls();
    desktop.trayAvailable = false;
    desktop.trayGone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller().showState() == ShowState::Minimized; }, 5000));
    EXPECT_TRUE(desktop.taskbarEntryShown);
    EXPECT_FALSE(program->trayIcon().isVisible());
    EXPECT_EQ(desktop.calls, (Calls{"setTaskbarEntryShown 1"})) << "it stays minimized";
    EXPECT_FALSE(desktop.trayGone) << "the watch outlived the tray state";
    EXPECT_FALSE(controller().trayPollTimer().isActive());

    // Restored and into a tray again: watched again.
    desktop.trayAvailable = true;
    minimizeOrRestore();
    ASSERT_EQ(controller().showState(), ShowState::Shown);
    minimizeOrRestore();
    ASSERT_EQ(controller().showState(), ShowState::InTray);
    EXPECT_TRUE(desktop.trayGone);
    minimizeOrRestore();
    EXPECT_FALSE(desktop.trayGone) << "restored from the tray, the watch ended";
}

// The same on a desktop that cannot tell: the tray is looked for while the window is in it, and a
// tray that returns later changes nothing until the next minimize.
TEST_F(WindowStates, AWindowInATrayThatDisappearsComesToTheTaskbar)
{
    desktop.trayWatchWorks = false;
    startProgram();
    minimizeOrRestore();
    ASSERT_EQ(controller().showState(), ShowState::InTray);
    ASSERT_FALSE(desktop.taskbarEntryShown);

    desktop.clearCalls();
    desktop.trayAvailable = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller().showState() == ShowState::Minimized; },
                                WindowController::kTrayWatchMs * 5));
    EXPECT_TRUE(desktop.taskbarEntryShown);
    EXPECT_FALSE(program->trayIcon().isVisible());
    EXPECT_EQ(desktop.calls, (Calls{"setTaskbarEntryShown 1"})) << "it stays minimized";
    EXPECT_EQ(caption(), QStringLiteral("Развернуть"));

    desktop.trayAvailable = true;
    QTest::qWait(WindowController::kTrayWatchMs * 2);
    EXPECT_EQ(controller().showState(), ShowState::Minimized);
    minimizeOrRestore();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_TRUE(program->trayIcon().isVisible()) << "the restore shows the icon again, a tray being there";
}

TEST_F(WindowStates, ALeftClickOnTheTrayIconRestoresAndTheMenuFromTheTrayReadsRestore)
{
    startProgram();
    minimizeOrRestore();
    ASSERT_EQ(controller().showState(), ShowState::InTray);

    emit program->trayIcon().menuRequested(QPoint(1800, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }, 2000));
    EXPECT_EQ(caption(), QStringLiteral("Развернуть"));
    EXPECT_EQ(action(Command::MinimizeRestore)->property(PopupMenu::kPictureProperty).toInt(),
              static_cast<int>(MenuPicture::Restore));
    EXPECT_EQ(action(Command::StayOnTop)->property(PopupMenu::kPictureProperty).toInt(),
              static_cast<int>(MenuPicture::StayOnTopOff));
    menu().close();

    emit program->trayIcon().restoreRequested();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_TRUE(desktop.taskbarEntryShown);

    store().setFlag(Setting::AlwaysTop, true);
    menu().popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }, 2000));
    EXPECT_EQ(action(Command::MinimizeRestore)->property(PopupMenu::kPictureProperty).toInt(),
              static_cast<int>(MenuPicture::Minimize));
    EXPECT_EQ(action(Command::StayOnTop)->property(PopupMenu::kPictureProperty).toInt(),
              static_cast<int>(MenuPicture::StayOnTopOn));
    menu().close();
}

// A restore is only asked of the desktop: the show state, and with it the menu's caption, changes
// when the window is on the screen again, not at the request.
TEST_F(WindowStates, TheShowStateFollowsTheScreenNotTheRestoreRequest)
{
    const std::vector<std::pair<const char*, std::function<void()>>> waysBack = {
        {"the tray icon", [&] { emit program->trayIcon().restoreRequested(); }},
        {"a second start", [&] { program->restore(); }},
        {"the menu", [&] { minimizeOrRestore(); }},
    };
    startProgram();
    for (const auto& [name, wayBack] : waysBack) {
        SCOPED_TRACE(name);
        minimizeOrRestore();
        ASSERT_EQ(controller().showState(), ShowState::InTray);
        // Out of sight, as the window manager leaves a minimized window.
        window->hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->windowHandle()->isExposed(); }, 2000));

        wayBack();
        EXPECT_EQ(controller().showState(), ShowState::InTray) << "counted as shown before the screen showed it";
        EXPECT_EQ(caption(), QStringLiteral("Развернуть"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller().showState() == ShowState::Shown; }, 2000));
        EXPECT_EQ(caption(), QStringLiteral("Свернуть"));
        EXPECT_TRUE(desktop.taskbarEntryShown);
    }
}

TEST_F(WindowStates, TheRestoreRequestOfASecondCopyLeavesTheTrayIconAsItIs)
{
    startProgram();
    program->restore();
    EXPECT_FALSE(program->trayIcon().isVisible()) << "no icon for a window never minimized";
    minimizeOrRestore();
    ASSERT_EQ(controller().showState(), ShowState::InTray);
    store().setFlag(Setting::Tray, false);
    program->restore();
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_TRUE(desktop.taskbarEntryShown);
    EXPECT_TRUE(program->trayIcon().isVisible());
}

// Every way back brings the window onto the workspace the user is on before it is shown there: a
// window shown on the workspace it was minimized on would stay out of sight.
TEST_F(WindowStates, EveryWayBackPutsTheWindowOnTheCurrentWorkspaceBeforeShowingIt)
{
    const std::vector<std::pair<const char*, std::function<void()>>> waysBack = {
        {"the tray icon", [&] { emit program->trayIcon().restoreRequested(); }},
        {"a second start", [&] { program->restore(); }},
        {"the activation key", [&] { controller().answerActivationKey(); }},
        {"the menu", [&] { minimizeOrRestore(); }},
    };
    startProgram();
    for (const auto& [name, wayBack] : waysBack) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(setActive(false));
        minimizeOrRestore();
        ASSERT_EQ(controller().showState(), ShowState::InTray);
        desktop.clearCalls();
        wayBack();
        const long moved = callIndex("moveToCurrentDesktop");
        ASSERT_GE(moved, 0) << "not moved to the current workspace";
        EXPECT_LT(moved, callIndex("bringToFront"));
        EXPECT_EQ(controller().showState(), ShowState::Shown);
        EXPECT_EQ(caption(), QStringLiteral("Свернуть"));
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(WindowStates, TheMenusNinePicturesAreDrawnAndDistinct)
{
    startProgram();
    std::vector<QImage> pictures;
    for (int i = 0; i < kMenuPictureCount; ++i) {
        const QImage img = menuPicture(static_cast<MenuPicture>(i));
        EXPECT_EQ(img.size(), QSize(16, 16)) << i;
        EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0) << i << ": transparent around";
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                inked += img.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        EXPECT_GT(inked, 20) << i;
        for (const QImage& other : pictures)
            EXPECT_NE(img, other) << i;
        pictures.push_back(img);
    }
    // The items' pictures are put on as the menu first opens.
    EXPECT_TRUE(action(Command::Exit)->icon().isNull());
    openMenuOnce();
    for (Command c : {Command::Exit, Command::Settings, Command::Copy, Command::Paste})
        EXPECT_FALSE(action(c)->icon().isNull());
}

TEST_F(WindowStates, StayOnTopFromAMinimizedWindowRestoresItFirst)
{
    startProgram();
    minimizeOrRestore();
    desktop.clearCalls();
    router().execute(Command::StayOnTop);
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    ASSERT_GE(callIndex("bringToFront"), 0);
    EXPECT_LT(callIndex("bringToFront"), callIndex("setStayOnTop 1"));
    EXPECT_TRUE(desktop.onTop);
}

TEST_F(WindowStates, DockingUsesThePrimaryScreensWidth)
{
    startProgram();
    desktop.primary = {0, 0, 1280, 1024};
    window->move(100, 70);
    controller().dockRight();
    EXPECT_EQ(window->pos(), QPoint(1280 - 266, 70));
    controller().dockRight(); // at the right edge already: to the left one
    EXPECT_EQ(window->pos(), QPoint(0, 70));
    controller().dockLeft(); // at the left edge already: to the right one
    EXPECT_EQ(window->pos(), QPoint(1280 - 266, 70));
    controller().dockLeft();
    EXPECT_EQ(window->pos(), QPoint(0, 70));
}

TEST(EdgeSnap, AWindowWithin15PixelsOfAnEdgeGoesFlushAgainstIt)
{
    const platform::ScreenRect area{0, 32, 1280, 992};
    struct Case
    {
        platform::ScreenPoint dragged;
        platform::ScreenPoint expected;
    };
    const Case cases[] = {
        {{10, 300}, {0, 300}},                // near the left edge
        {{15, 300}, {0, 300}},                // exactly 15 away
        {{16, 300}, {16, 300}},               // one more: free
        {{-12, 300}, {0, 300}},               // a little beyond the edge
        {{-16, 300}, {-16, 300}},             // far beyond: left where it is
        {{1280 - 266 - 9, 300}, {1014, 300}}, // near the right edge
        {{1280 - 266 + 15, 300}, {1014, 300}},
        {{500, 40}, {500, 32}},              // the top of the work area, below a panel
        {{500, 1024 - 479 + 3}, {500, 545}}, // the bottom
        {{7, 20}, {0, 32}},                  // a corner: both
    };
    for (const Case& c : cases) {
        const platform::ScreenPoint p = snapToEdges(c.dragged, 266, 479, area);
        EXPECT_EQ(p, c.expected) << c.dragged.x << "," << c.dragged.y;
    }
}

TEST_F(WindowStates, ADraggedWindowSnapsWhileMagnetIsOn)
{
    startProgram();
    desktop.area = {0, 32, 1920, 1018};
    window->move(400, 300);
    emit window->dragStarted();
    emit window->draggedBy(QPoint(-390, -263));
    EXPECT_EQ(window->pos(), QPoint(0, 32));
    emit window->draggedBy(QPoint(-300, 0));
    EXPECT_EQ(window->pos(), QPoint(100, 300));

    store().setFlag(Setting::Magnet, false);
    emit window->dragStarted();
    emit window->draggedBy(QPoint(-90, -263));
    EXPECT_EQ(window->pos(), QPoint(10, 37));
}

TEST_F(WindowStates, Min1MinimizesOnce300MsAfterTheFirstShowUnlessSwitchedOffMeanwhile)
{
    putSettings({{"Min1", "1"}});
    QElapsedTimer sinceStart;
    sinceStart.start();
    startProgram();
    EXPECT_TRUE(controller().minimizeAfterStartTimer().isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller().showState() == ShowState::InTray; }, 20000));
    // Not before the window was seen for a moment (a coarse timer may fire up to 5 % early).
    EXPECT_GE(sinceStart.elapsed(), 285) << "minimized too early";
    EXPECT_EQ(caption(), QStringLiteral("Развернуть"));

    // Shown again: no second minimize.
    minimizeOrRestore();
    controller().showFirstTime();
    EXPECT_FALSE(controller().minimizeAfterStartTimer().isActive());
}

TEST_F(WindowStates, Min1SwitchedOffWithinThe300MsKeepsTheWindowShown)
{
    putSettings({{"Min1", "1"}});
    startProgram();
    ASSERT_TRUE(controller().minimizeAfterStartTimer().isActive());
    store().setFlag(Setting::Min1, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller().minimizeAfterStartTimer().isActive(); }, 2000));
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_EQ(callIndex("minimize"), -1);
}

TEST(Translucency, TheOpacityOfALevel)
{
    const std::pair<int, int> cases[] = {{0, 38}, {5, 48}, {50, 146}, {100, 255}};
    for (const auto& [level, opacity] : cases)
        EXPECT_EQ(HoverLook::opacityOf(level), opacity) << level;
}

TEST_F(WindowStates, TranslucentTheWholeRectangleIsShownAtTheLevel)
{
    putSettings({{"Alpha", "1"}, {"AlphaValue", "5"}});
    startProgram();
    EXPECT_EQ(desktop.opacity, 48);
    EXPECT_FALSE(window->shapeMaskEnabled());
    EXPECT_TRUE(window->mask().isEmpty()) << "the white margin is not cut away";

    store().setInteger(Setting::AlphaValue, 100);
    EXPECT_EQ(desktop.opacity, 255);
    store().setInteger(Setting::AlphaValue, 0);
    EXPECT_EQ(desktop.opacity, 38);

    store().setFlag(Setting::Alpha, false);
    EXPECT_EQ(desktop.opacity, 255);
    EXPECT_TRUE(window->shapeMaskEnabled());
    EXPECT_FALSE(window->mask().isEmpty());
}

TEST_F(WindowStates, OpaqueUnderThePointerWithNoAlphaMouse)
{
    putSettings({{"Alpha", "1"}, {"AlphaValue", "50"}, {"NoAlphaMouse", "1"}});
    startProgram();
    window->move(300, 200);
    ASSERT_EQ(window->size(), QSize(266, 479));
    ASSERT_EQ(desktop.opacity, 146);

    // The pixel right of the right edge still counts as over the window.
    desktop.pointer = {300 + 266, 250};
    program->hoverLook().pollPointer();
    EXPECT_EQ(desktop.opacity, 255);
    EXPECT_TRUE(window->shapeMaskEnabled());
    EXPECT_TRUE(program->hoverLook().hoverOpaque());
    desktop.pointer = {300 + 267, 250};
    program->hoverLook().pollPointer();
    EXPECT_EQ(desktop.opacity, 146);
    EXPECT_FALSE(window->shapeMaskEnabled());

    // Minimized, the poll changes nothing, even over the window's last place.
    minimizeOrRestore();
    desktop.pointer = {310, 210};
    desktop.clearCalls();
    program->hoverLook().pollPointer();
    EXPECT_TRUE(desktop.calls.empty());
    minimizeOrRestore();

    // Opaque under the pointer, the level changes apply on leaving.
    program->hoverLook().pollPointer();
    ASSERT_EQ(desktop.opacity, 255);
    store().setInteger(Setting::AlphaValue, 100 - 50 - 50);
    EXPECT_EQ(desktop.opacity, 255);
    desktop.pointer = {10, 10};
    program->hoverLook().pollPointer();
    EXPECT_EQ(desktop.opacity, 38);

    // Switching the option off drops the opaque state and applies the level.
    desktop.pointer = {310, 210};
    program->hoverLook().pollPointer();
    store().setFlag(Setting::NoAlphaMouse, false);
    EXPECT_FALSE(program->hoverLook().hoverOpaque());
    EXPECT_EQ(desktop.opacity, 38);
    EXPECT_FALSE(program->hoverLook().pointerTimer().isActive());
}

TEST_F(WindowStates, NoAlphaMouseWithoutAlphaChangesNothing)
{
    putSettings({{"NoAlphaMouse", "1"}});
    startProgram();
    window->move(300, 200);
    desktop.clearCalls();
    desktop.pointer = {310, 210};
    program->hoverLook().pollPointer();
    QEnterEvent entered(QPointF(10, 10), QPointF(310, 210), QPointF(310, 210));
    QCoreApplication::sendEvent(window, &entered);
    desktop.pointer = {10, 10};
    program->hoverLook().pollPointer();
    EXPECT_TRUE(desktop.calls.empty());
    EXPECT_EQ(desktop.opacity, 255);
}

TEST_F(WindowStates, NumLockSwitchedOffMinimizesTheActiveWindowBringsAnInactiveOneAndRestoresAMinimizedOne)
{
    desktop.numLock = true;
    putSettings({{"NumLock", "1"}});
    startProgram();
    ASSERT_NO_FATAL_FAILURE(waitForNumLockWatch());
    ASSERT_TRUE(desktop.numLock);

    // Active: minimized (into the tray, "Tray" being on), and NumLock on again.
    ASSERT_NO_FATAL_FAILURE(setActive(true));
    desktop.clearCalls();
    switchNumLock(false);
    EXPECT_EQ(controller().showState(), ShowState::InTray);
    EXPECT_EQ(desktop.calls, (Calls{"setTaskbarEntryShown 0", "minimize", "pressNumLock"}));
    EXPECT_TRUE(desktop.numLock);

    // Minimized (from the tray too): restored.
    ASSERT_NO_FATAL_FAILURE(setActive(false));
    desktop.clearCalls();
    switchNumLock(false);
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_EQ(desktop.calls, (Calls{"setTaskbarEntryShown 1", "moveToCurrentDesktop", "bringToFront", "pressNumLock"}));
    EXPECT_TRUE(desktop.numLock);

    // Shown behind other windows: brought to the front.
    desktop.clearCalls();
    switchNumLock(false);
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_EQ(desktop.calls, (Calls{"moveToCurrentDesktop", "bringToFront", "pressNumLock"}));

    // NumLock used as the "С" key: neither the window nor the light is touched.
    desktop.clearCalls();
    program->numLockActivation().noteUsedAsKey();
    switchNumLock(false);
    switchNumLock(true); // the keyboard switches it back at the key's release
    EXPECT_TRUE(desktop.calls.empty());

    // The light's change may be reported before the key that explains it.
    desktop.setNumLock(false);
    program->numLockActivation().noteUsedAsKey();
    switchNumLock(true);
    EXPECT_TRUE(desktop.calls.empty());

    // Switched off, the option stops the watch: NumLock presses do nothing more.
    store().setFlag(Setting::NumLock, false);
    EXPECT_FALSE(program->numLockActivation().watchRunning());
    desktop.clearCalls();
    switchNumLock(false);
    EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(WindowStates, TheFirstSwitchOnTurnsNumLockOffAndTheWatchReactsFromTheSecondPress)
{
    desktop.numLock = true;
    startProgram();
    EXPECT_FALSE(program->numLockActivation().watchRunning());
    desktop.clearCalls();
    store().setFlag(Setting::NumLock, true);
    // The watch of the light opens once the press has settled.
    EXPECT_EQ(desktop.calls, (Calls{"pressNumLock"}));
    EXPECT_FALSE(desktop.numLock);
    ASSERT_NO_FATAL_FAILURE(waitForNumLockWatch());
    EXPECT_EQ(desktop.calls, (Calls{"pressNumLock", "startNumLockWatch"}));

    desktop.clearCalls();
    switchNumLock(true); // only turns it on again
    EXPECT_TRUE(desktop.calls.empty());
    switchNumLock(false); // reacts
    EXPECT_EQ(desktop.calls.back(), "pressNumLock");
    EXPECT_GE(desktop.calls.size(), 2u) << "the window was minimized or brought up";
}

} // namespace
} // namespace calc
