// The settings window of the real program in the X session: opened from the pop-up menu, its
// clicks change the calculator while it is still open, "Закрыть" writes the settings file.
#include "shell/IniFile.h"
#include "shell/ui/SettingsDialog.h"
#include "support/RealProgramFixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace calc {
namespace {

using test::runTool;
using test::waitUntil;
using test::xdotool;

class SettingsSession : public test::RealProgramFixture
{
protected:
    // The pixels of the calculator's window as the screen shows them (taken from the root window:
    // the shaped window itself cannot be read); a null picture when the server refused them.
    QImage shot()
    {
        const QString file = m_folder.scratchPath() + QStringLiteral("/shot.png");
        QFile::remove(file);
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        const QImage screen(file);
        return screen.isNull() ? screen
                               : screen.convertToFormat(QImage::Format_RGB32).copy(test::screenRectOf(m_window));
    }
    // While a menu or a dialog has just grabbed the pointer the server may refuse a picture: taken
    // again until it gives one.
    QImage shotTaken()
    {
        QImage image;
        EXPECT_TRUE(waitUntil([&] { return !(image = shot()).isNull(); })) << "no picture of the screen";
        return image;
    }
    // Waits until `picture` gives something other than `than`; that last picture.
    QImage changedFrom(const QImage& than, const std::function<QImage()>& picture)
    {
        QImage now;
        waitUntil([&] {
            now = picture();
            return !now.isNull() && now != than;
        });
        return now;
    }
    QString settingsWindow() const { return m_copy->visibleWindow(QStringLiteral("^Настройки")); }
    // F7 on the active calculator; the settings window, once it is the active window.
    QString openSettingsByF7()
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
        xdotool({QStringLiteral("key"), QStringLiteral("F7")});
        const QString dialog = m_copy->waitForWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
        EXPECT_FALSE(dialog.isEmpty()) << "F7 did not open the settings window";
        EXPECT_TRUE(waitUntil([&] { return activeWindow() == dialog; })) << "the settings window is not active";
        return dialog;
    }
    static QString activeWindow() { return xdotool({QStringLiteral("getactivewindow")}); }
    // The visible windows of the program, one id each.
    QStringList shownWindows() const { return test::visibleWindowsOf(m_copy->pid(), QString()); }
    // What the window manager offers on a window's frame, once it has framed the window.
    static QString allowedActions(const QString& window)
    {
        QString actions;
        waitUntil([&] {
            actions = test::xprop(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
            return actions.contains(QStringLiteral("_NET_WM_ACTION_"));
        });
        return actions;
    }
    QPoint windowOrigin(const QString& window) { return test::screenRectOf(window).topLeft(); }
    void clickAt(QPoint screen)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // A control of the settings window, clicked a little inside its left edge (on the box).
    void clickControl(const QString& dialog, std::string_view name)
    {
        const QRect r = SettingsDialog::placeInWindow(name);
        clickAt(windowOrigin(dialog) + QPoint(r.left() + 8, r.center().y()));
    }
    // Whether the key is drawn pressed while the mouse button is held on it, watched for up to
    // `watchMs`. Drawn pressed, it is waited for until drawn up again after the release.
    bool drawnPressedWhileHeld(std::string_view key, int watchMs)
    {
        const auto p = face::gridPointOf(keyFromName(key).value(), 266, 479);
        const QRect area(p->x - 12, p->y - 8, 24, 16);
        pointAt(QPoint(p->x, p->y));
        const auto picture = [&] {
            const QImage image = shot();
            return image.isNull() ? image : image.copy(area);
        };
        const QImage up = shotTaken().copy(area);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QImage down;
        const bool pressed = waitUntil(
            [&] {
                down = picture();
                return !down.isNull() && down != up;
            },
            watchMs);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (pressed) {
            EXPECT_TRUE(waitUntil([&] { return picture() == up; })) << "the key stayed drawn pressed";
        }
        return pressed;
    }
};

TEST_F(SettingsSession, MenuOpensTheWindowItsClicksActAtOnceAndCloseWritesTheFile)
{
    // Pressed keys are drawn pressed while "KeyDown" is on.
    EXPECT_TRUE(drawnPressedWhileHeld("С", test::kPatienceMs));

    // Right of the settings window, which opens in the screen's centre.
    ASSERT_NO_FATAL_FAILURE(moveTo(QPoint(1000, 300)));

    // "Настройки..." from the pop-up menu (F7 there): the fourth item, once the menu is open.
    pointAt(QPoint(133, 250));
    const int shownBefore = m_copy->visibleWindowCount();
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitUntil([&] { return m_copy->visibleWindowCount() > shownBefore; })) << "no pop-up menu";
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Return")});
    const QString dialog = m_copy->waitForWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the settings window did not open";
    ASSERT_TRUE(waitUntil([&] { return test::mapState(dialog) == QStringLiteral("IsViewable"); }));

    // The part of the calculator that the settings window does not cover.
    const auto uncoveredPart = [](const QImage& image) {
        return image.isNull() ? image : image.copy(80, 0, image.width() - 80, image.height());
    };
    const auto uncovered = [&] { return uncoveredPart(shot()); };
    const QImage withoutLog = uncoveredPart(shotTaken());
    clickControl(dialog, "logBox");
    EXPECT_NE(changedFrom(withoutLog, uncovered), withoutLog)
        << "the log panel did not appear while the window was open";
    clickControl(dialog, "keyDownBox");

    const QRect close(696, 554, 120, 30);
    clickAt(windowOrigin(dialog) + close.center());
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); })) << "the settings window stayed open";

    const IniFile ini(m_folder.iniPath().toStdString());
    EXPECT_EQ(ini.read("Settings", "ShowLog", "<none>"), "1");
    EXPECT_EQ(ini.read("Settings", "KeyDown", "<none>"), "0");
    EXPECT_EQ(ini.read("Settings", "RM", "<none>"), "+0"); // every key, not only the changed ones

    // "KeyDown" off: a held key is no longer drawn pressed.
    pointAt(QPoint(133, 250));
    // Watched for a few seconds: a busy machine could only
    // hide a fault here, never make one up.
    EXPECT_FALSE(drawnPressedWhileHeld("С", 3000));
}

TEST_F(SettingsSession, F7OpensTheWindowAndEscapeClosesItSavingEverything)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    const QString dialog = m_copy->waitForWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "F7 did not open the settings window";
    // Escape goes to the window that has the keyboard: the settings window, once active.
    ASSERT_TRUE(waitUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == dialog; }));

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); })) << "Escape did not close the window";
    EXPECT_EQ(IniFile(m_folder.iniPath().toStdString()).read("Settings", "RM", "<none>"), "+0")
        << "closing by Escape saves every key";
}

// The settings window and the about box are framed with a close button only: the window manager
// offers neither minimize nor maximize on them, and each stays the calculator's transient.
TEST_F(SettingsSession, TheSettingsWindowAndTheAboutBoxOfferOnlyToClose)
{
    const auto checkFrame = [&](const QString& window) {
        const QString actions = allowedActions(window);
        EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
        EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"))) << actions.toStdString();
        EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE"))) << actions.toStdString();
        EXPECT_TRUE(test::xprop(window, QStringLiteral("WM_TRANSIENT_FOR")).contains(QStringLiteral("window id")));
    };

    const QString dialog = openSettingsByF7();
    ASSERT_FALSE(dialog.isEmpty());
    {
        SCOPED_TRACE("the settings window");
        checkFrame(dialog);
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); }));

    // Opened again, the window is framed anew: still no minimize.
    const QString again = openSettingsByF7();
    ASSERT_FALSE(again.isEmpty());
    {
        SCOPED_TRACE("the settings window opened again");
        checkFrame(again);
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); }));

    // "О программе..." is the last item of the menu's "Справка".
    pointAt(QPoint(133, 250));
    const int shownBefore = m_copy->visibleWindowCount();
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitUntil([&] { return m_copy->visibleWindowCount() > shownBefore; })) << "no pop-up menu";
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")};
    for (int i = 0; i < 7; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Right") << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Down")
         << QStringLiteral("Return");
    xdotool(keys);
    const QString about = m_copy->waitForWindow(QStringLiteral("^О программе$"));
    ASSERT_FALSE(about.isEmpty()) << "the about box did not open";
    {
        SCOPED_TRACE("the about box");
        checkFrame(about);
    }
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == about; }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return m_copy->visibleWindow(QStringLiteral("^О программе$")).isEmpty(); }));
}

// Escape in the sound-file chooser opened from the settings window closes the chooser alone; the
// settings window has the keyboard again, and its own Escape closes it.
TEST_F(SettingsSession, EscapeInTheSoundFileChooserClosesOnlyTheChooser)
{
    const QString dialog = openSettingsByF7();
    ASSERT_FALSE(dialog.isEmpty());
    // The chooser's button is there once the sound is on. The chooser is the new window that
    // takes the keyboard (a tooltip would be a new window too, never an active one).
    clickControl(dialog, "soundBox");
    const QStringList before = shownWindows();
    const QRect button = SettingsDialog::placeInWindow("soundFileButton");
    QString chooser;
    const auto chooserActive = [&] {
        const QString active = activeWindow();
        if (before.contains(active) || !shownWindows().contains(active))
            return false;
        chooser = active;
        return true;
    };
    for (int attempt = 0; attempt < 3 && chooser.isEmpty(); ++attempt) {
        clickAt(windowOrigin(dialog) + button.center());
        waitUntil(chooserActive, test::kPatienceMs / 3);
    }
    ASSERT_FALSE(chooser.isEmpty()) << "the file chooser did not open";

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return !shownWindows().contains(chooser); })) << "Escape did not close the chooser";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == dialog; }))
        << "the settings window did not get the keyboard back";
    EXPECT_EQ(settingsWindow(), dialog) << "Escape in the chooser closed the settings window too";

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); })) << "the settings window's own Escape";
}

// Out of sight all the same (openbox no longer minimizes it, but lets it be sent to another
// workspace, as other window managers might minimize it), the modal settings window would leave
// the calculator deaf to clicks: the first press on the calculator brings the settings window back,
// to the workspace the user is on.
TEST_F(SettingsSession, APressOnTheCalculatorBringsBackTheSettingsWindowOutOfSight)
{
    ASSERT_TRUE(test::haveSeveralWorkspaces()) << "the window manager keeps one workspace";
    const QString here = xdotool({QStringLiteral("get_desktop")});
    const QString dialog = openSettingsByF7();
    ASSERT_FALSE(dialog.isEmpty());

    const QString elsewhere = QString::number((here.toInt() + 1) % test::workspaceCount());
    xdotool({QStringLiteral("set_desktop_for_window"), dialog, elsewhere});
    ASSERT_TRUE(waitUntil([&] { return test::mapState(dialog) == QStringLiteral("IsUnMapped"); }))
        << "the window manager did not send the settings window away";
    clickAt(origin() + QPoint(133, 250)); // the display frame
    EXPECT_TRUE(waitUntil([&] { return test::mapState(dialog) == QStringLiteral("IsViewable"); }))
        << "the settings window stayed out of sight";
    EXPECT_EQ(xdotool({QStringLiteral("get_desktop_for_window"), dialog}), here);
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == dialog; })) << "the settings window was not activated";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return settingsWindow().isEmpty(); }));
}

} // namespace
} // namespace calc
