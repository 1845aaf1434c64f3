// The settings window of the real program in the X session: opened from the pop-up menu, its
// clicks change the calculator while it is still open, "Закрыть" writes the settings file.
#include "shell/IniFile.h"
#include "shell/ui/SettingsDialog.h"
#include "support/RealProgramFixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace calc {
namespace {

using test::runTool;
using test::xdotool;

class SettingsSession : public test::RealProgramFixture
{
protected:
    // The pixels of the calculator's window as the screen shows them (taken from the root window:
    // the shaped window itself cannot be read).
    QImage shot()
    {
        const QString file = m_folder.scratchPath() + QStringLiteral("/shot.png");
        QImage screen;
        // While a menu or a dialog has just grabbed the pointer the server may refuse once.
        for (int i = 0; i < 20 && screen.isNull(); ++i) {
            QFile::remove(file);
            runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
            screen = QImage(file);
            if (screen.isNull())
                QThread::msleep(100);
        }
        return screen.convertToFormat(QImage::Format_RGB32).copy(screenRect(m_window));
    }
    // Our process's visible window with that name, waited for up to `attempts` times 50 ms.
    QString findWindow(const QString& namePattern, int attempts = 100)
    {
        const QString pid = QString::number(m_process.processId());
        for (int i = 0; i < attempts; ++i) {
            const QString id =
                xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), pid, QStringLiteral("--name"), namePattern})
                    .section(QLatin1Char('\n'), 0, 0);
            if (!id.isEmpty())
                return id;
            QThread::msleep(50);
        }
        return QString();
    }
    // A window's client area on the screen, as xwininfo reports it (xdotool's position of a
    // window in a window manager's frame is off by the frame).
    QRect screenRect(const QString& window)
    {
        const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        const auto field = [&info](const char* name) {
            const qsizetype at = info.indexOf(QLatin1String(name));
            return at < 0
                       ? 0
                       : info.mid(at + qsizetype(std::strlen(name))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
        };
        return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                     field("Height:"));
    }
    QPoint windowOrigin(const QString& window) { return screenRect(window).topLeft(); }
    void clickAt(QPoint screen)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(100);
    }
    // A control of the settings window, clicked a little inside its left edge (on the box).
    void clickControl(const QString& dialog, std::string_view name)
    {
        const QRect r = SettingsDialog::placeInWindow(name);
        clickAt(windowOrigin(dialog) + QPoint(r.left() + 8, r.center().y()));
    }
    // The key's pixels while the mouse button is held on it.
    QImage keyWhileHeld(std::string_view key)
    {
        const auto p = face::gridPointOf(keyFromName(key).value(), 266, 479);
        const QRect area(p->x - 12, p->y - 8, 24, 16);
        pointAt(QPoint(p->x, p->y));
        const QImage up = shot().copy(area);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QThread::msleep(150);
        const QImage down = shot().copy(area);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QThread::msleep(400); // the blink and the repeat guard run out
        return up == down ? QImage() : down;
    }
};

TEST_F(SettingsSession, MenuOpensTheWindowItsClicksActAtOnceAndCloseWritesTheFile)
{
    // Pressed keys are drawn pressed while "KeyDown" is on.
    EXPECT_FALSE(keyWhileHeld("С").isNull());

    // Right of the settings window, which opens in the screen's centre.
    xdotool({QStringLiteral("windowmove"), m_window, QStringLiteral("1000"), QStringLiteral("300")});
    for (int i = 0; i < 100 && origin() != QPoint(1000, 300); ++i)
        QThread::msleep(20);

    // "Настройки..." from the pop-up menu (F7 there): the fourth item.
    pointAt(QPoint(133, 250));
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Return")});
    const QString dialog = findWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the settings window did not open";
    QThread::msleep(300);

    // The part of the calculator that the settings window does not cover.
    const auto uncovered = [this] {
        const QImage image = shot();
        return image.copy(80, 0, image.width() - 80, image.height());
    };
    const QImage withoutLog = uncovered();
    clickControl(dialog, "logBox");
    QThread::msleep(300);
    EXPECT_NE(uncovered(), withoutLog) << "the log panel did not appear while the window was open";
    clickControl(dialog, "keyDownBox");

    const QRect close(696, 554, 120, 30);
    clickAt(windowOrigin(dialog) + close.center());

    for (int i = 0; i < 100 && !findWindow(QStringLiteral("^Настройки"), 1).isEmpty(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(findWindow(QStringLiteral("^Настройки"), 1).isEmpty()) << "the settings window stayed open";

    const IniFile ini(m_folder.iniPath().toStdString());
    EXPECT_EQ(ini.read("Settings", "ShowLog", "<none>"), "1");
    EXPECT_EQ(ini.read("Settings", "KeyDown", "<none>"), "0");
    EXPECT_EQ(ini.read("Settings", "RM", "<none>"), "+0"); // every key, not only the changed ones

    // "KeyDown" off: a held key is no longer drawn pressed.
    pointAt(QPoint(133, 250));
    EXPECT_TRUE(keyWhileHeld("С").isNull());
}

TEST_F(SettingsSession, F7OpensTheWindowAndEscapeClosesItSavingEverything)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    const QString dialog = findWindow(QStringLiteral("^Настройки \"Calc_TR48\"$"));
    ASSERT_FALSE(dialog.isEmpty()) << "F7 did not open the settings window";
    QThread::msleep(300);

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    for (int i = 0; i < 100 && !findWindow(QStringLiteral("^Настройки"), 1).isEmpty(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(findWindow(QStringLiteral("^Настройки"), 1).isEmpty()) << "Escape did not close the window";
    EXPECT_EQ(IniFile(m_folder.iniPath().toStdString()).read("Settings", "RM", "<none>"), "+0")
        << "closing by Escape saves every key";
}

} // namespace
} // namespace calc
