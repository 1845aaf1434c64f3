#pragma once

// The real program in the X session of scripts/x-session.sh: a private copy of the program
// folder, copies of the program started in it, the calculator's window found, and real pointer
// clicks on its keys (xdotool, XTest). The tests that use it need CALC_TR48_EXE defined as the
// built program.
#include "face/geometry/HitMap.h"
#include "shell/IniFile.h"
#include "support/ProgramCopy.h"
#include "support/ProgramFolderCopy.h"
#include "support/XTools.h"

#include <QFile>
#include <QPoint>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calc::test {

class RealProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString problem = windowSessionProblem(); !problem.isEmpty())
            FAIL() << problem.toStdString();

        // A private copy of the program folder, so the test's files are its own.
        ASSERT_NO_FATAL_FAILURE(m_folder.make(QStringLiteral(CALC_TR48_EXE)));
        if (m_launchInSetUp) {
            ASSERT_NO_FATAL_FAILURE(launch());
            ASSERT_NO_FATAL_FAILURE(moveAside());
        }
    }

    void TearDown() override { m_copy.reset(); }

    // Puts keys into the section "Settings" of the folder's sys.ini.
    void putSettings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        IniFile file(m_folder.iniPath().toStdString());
        for (const auto& [key, value] : values)
            ASSERT_TRUE(file.write("Settings", key, value));
    }
    std::string fileValue(const std::string& key) const
    {
        return IniFile(m_folder.iniPath().toStdString()).read("Settings", key, "<none>");
    }

    // A further copy of the program in the folder, beside any other.
    std::unique_ptr<Copy> startCopy(const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = m_folder.environment();
        env.insert(extra);
        auto copy = std::make_unique<Copy>(m_folder.exe(), env);
        EXPECT_TRUE(copy->started());
        return copy;
    }

    // Starts the program and finds its window where it opened. Called by SetUp, or by the test when
    // it puts files into the folder first (m_launchInSetUp false).
    void launch(const QProcessEnvironment& extra = {})
    {
        m_copy = startCopy(extra);
        ASSERT_TRUE(m_copy->started());
        // Our own window: other programs may show calculators at the same time.
        m_window = m_copy->waitForWindow();
        ASSERT_FALSE(m_window.isEmpty()) << "the calculator window did not appear";
        // The start's own work, the first activation with it (which puts the window back at its
        // stored place), is over once the program has gone quiet: only then is the window the
        // test's to move.
        if (m_goesQuiet) {
            // A start under the sanitizers on a loaded machine, loading the audio stack, takes long.
            ASSERT_TRUE(m_copy->waitUntilQuiet(1000, 2 * kPatienceMs))
                << "the program did not go quiet after its start";
        }

        // The window manager puts the window in a frame of its own; the pointer reports either.
        const QString tree =
            runTool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), m_window});
        const qsizetype at = tree.indexOf(QStringLiteral("Parent window id: "));
        if (at >= 0) {
            bool ok = false;
            const qulonglong parent = tree.mid(at + 18).section(QLatin1Char(' '), 0, 0).toULongLong(&ok, 16);
            if (ok)
                m_frame = QString::number(parent);
        }
    }

    void moveTo(QPoint to)
    {
        xdotool({QStringLiteral("windowmove"), m_window, QString::number(to.x()), QString::number(to.y())});
        ASSERT_TRUE(waitUntil([&] { return origin() == to; })) << "the window was not moved";
    }
    // Away from the screen's centre, where dialogs open, and on top.
    void moveAside()
    {
        ASSERT_NO_FATAL_FAILURE(moveTo(QPoint(980, 500)));
        xdotool({QStringLiteral("windowraise"), m_window});
    }

    std::map<QString, QString> geometry() const { return geometryOf(m_window); }
    int geometryValue(const char* name) const { return geometry()[QString::fromLatin1(name)].toInt(); }
    QPoint origin() const { return QPoint(geometryValue("X"), geometryValue("Y")); }

    // Moves the real pointer to a window point and checks that our window is the one under it.
    void pointAt(QPoint windowPoint)
    {
        const QPoint p = origin() + windowPoint;
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        const QString where = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        const QString under = where.section(QStringLiteral("WINDOW="), 1).trimmed();
        ASSERT_TRUE(under == m_window || under == m_frame) << where.toStdString();
    }

    // Clicks on the keys of the normal size. The repeat guard swallows only the same key twice in
    // a row, so keys that differ from the one before need no pause between them.
    void clickKeys(const std::string& keys)
    {
        std::istringstream in(keys);
        std::string previous;
        for (std::string key; in >> key; previous = key) {
            ASSERT_NE(key, previous) << "the same key twice in a row: wait for the first one's effect";
            const auto p = face::gridPointOf(keyFromName(key).value(), 266, 479);
            ASSERT_TRUE(p.has_value()) << key;
            ASSERT_NO_FATAL_FAILURE(pointAt(QPoint(p->x, p->y)));
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
        }
    }

    QByteArray endAndReadLog(int signal)
    {
        EXPECT_TRUE(m_copy->end(signal)) << "the program did not end normally";
        QFile log(m_folder.logPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(no log file)");
    }

    bool m_launchInSetUp = true;
    // False where the program keeps waking up by design (a sound stream open on a server).
    bool m_goesQuiet = true;
    ProgramFolderCopy m_folder;
    std::unique_ptr<Copy> m_copy;
    QString m_window;
    QString m_frame;
};

} // namespace calc::test
