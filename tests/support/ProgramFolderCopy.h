#pragma once

// A private copy of the built program folder for a window test: the program, "Sys" with "Sound",
// "Help", without whatever settings or log a run in the build folder may have left there; and a
// runtime folder of its own, so that the single-copy lock and socket meet no other copy.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace calc::test {

class ProgramFolderCopy
{
public:
    // builtExe: the program in the build's program folder. ASSERTs inside: call through
    // ASSERT_NO_FATAL_FAILURE.
    void make(const QString& builtExe)
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString built = QFileInfo(builtExe).absolutePath();
        m_programDir = m_dir.filePath(QStringLiteral("Calc_TR48"));
        ASSERT_TRUE(QDir().mkpath(m_programDir));
        QDirIterator it(built, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_programDir + QLatin1Char('/') + QDir(built).relativeFilePath(from);
            if (it.fileInfo().isDir())
                ASSERT_TRUE(QDir().mkpath(to));
            else
                ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
        }
        QFile::remove(iniPath());
        QFile::remove(logPath());
        ASSERT_TRUE(QFileInfo(QFileInfo(iniPath()).absolutePath()).isDir());

        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Message boxes go to standard error instead of waiting for a click.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("CALC_NO_MESSAGE_BOXES"), QStringLiteral("1"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    QString programDir() const { return m_programDir; }
    QString exe() const { return m_programDir + QStringLiteral("/calc_tr48"); }
    QString iniPath() const { return m_programDir + QStringLiteral("/Sys/sys.ini"); }
    QString logPath() const { return m_programDir + QStringLiteral("/Sys/log.txt"); }
    const QProcessEnvironment& environment() const { return m_env; }
    QString scratchPath() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_programDir;
    QProcessEnvironment m_env;
};

} // namespace calc::test
