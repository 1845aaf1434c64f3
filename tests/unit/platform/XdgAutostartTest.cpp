/*
 * Tests the freedesktop autostart entry of a program: turning a path into an Exec value and back,
 * then writing, reading and removing the entry file. The Exec table needs no files. The other
 * tests share a fixture that points XDG_CONFIG_HOME into a temporary folder, so the code under
 * test resolves its paths there, and puts the variable back afterwards. Because the folder is
 * found through the environment, it must be set before any autostart call.
 */
#include "platform/xdg/XdgAutostart.h"
#include "platform/Files.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace calc::platform::xdg {
namespace {

struct ExecCase
{
    std::string program;
    std::string exec; // as the line in the file holds it
};

// Every reserved character forces quotes; inside them " ` $ \ take a backslash, and the value's
// own escaping doubles every backslash again. "%" is doubled whatever the quoting.
TEST(XdgAutostart, ExecValueQuotesAndEscapesAsDesktopEntriesRequire)
{
    // A quote in the path shows both layers: quoting turns " into \" and the value's escaping
    // doubles that backslash, so the file holds two backslashes and the quote. A backslash in the
    // path ends up as four. A tab needs the quotes but becomes \t with a single backslash, as only
    // the value's layer escapes it.
    const std::vector<ExecCase> cases = {
        {"/opt/Calc_TR48/calc_tr48", "/opt/Calc_TR48/calc_tr48"},
        {"/home/u/Мои программы/calc_tr48", "\"/home/u/Мои программы/calc_tr48\""},
        {"/opt/a\"b/calc", "\"/opt/a\\\\\"b/calc\""},
        {"/opt/$HOME/calc", "\"/opt/\\\\$HOME/calc\""},
        {"/opt/a\\b/calc", "\"/opt/a\\\\\\\\b/calc\""},
        {"/opt/100%/calc", "/opt/100%%/calc"},
        {"/opt/it's (x)/calc", "\"/opt/it's (x)/calc\""},
        {"/opt/tab\there/calc", "\"/opt/tab\\there/calc\""},
    };
    // Each row is checked in both directions, so writer and reader cannot drift apart.
    for (const ExecCase& c : cases) {
        EXPECT_EQ(execValueFor(c.program), c.exec) << c.program;
        EXPECT_EQ(programOfExecValue(c.exec), c.program) << c.exec;
    }
    // Another program's entry: arguments after the program are not part of its path; a quote
    // left open is no path at all.
    EXPECT_EQ(programOfExecValue("/usr/bin/calc --min"), "/usr/bin/calc");
    EXPECT_EQ(programOfExecValue("\"/usr/bin/my calc\" %U"), "/usr/bin/my calc");
    // An empty string is how the parser reports that it found no program.
    EXPECT_EQ(programOfExecValue("\"/usr/bin/calc"), "");
}

class XdgAutostartFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string because the setenv below may invalidate the pointer getenv gave.
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (m_dir.dir / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // An unset variable is restored as unset, not as an empty one.
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::path entry() const { return m_dir.dir / "config" / "autostart" / "Calc_TR48.desktop"; }

    calc::test::TempProgramDir m_dir;
    std::optional<std::string> m_old;
};

// What desktop sessions read the entry with: the freedesktop validator (desktop-file-utils).
TEST_F(XdgAutostartFiles, EveryOddPathGivesAnEntryTheValidatorAccepts)
{
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/deps.sh installs it)";
    const std::vector<std::string> programs = {
        "/opt/Calc_TR48/calc_tr48", "/opt/100%/calc_tr48", "/opt/%%d %U/calc_tr48", "/home/u/Мои программы/calc",
        "/opt/a\"b/calc",           "/opt/$HOME/calc",     "/opt/a\\b/calc",        "/opt/it's (x)/calc",
        "/opt/`x`;&|<>~*?#/calc",
    };
    const std::string report = (m_dir.dir / "validator.txt").string();
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        // The entry name stays the same, so each pass overwrites the last file; a failed write
        // must stop the test or the checks below would judge the previous program's entry.
        ASSERT_TRUE(writeAutostartEntry("Calc_TR48", program));
        // Only the temporary folder's paths reach the shell; the odd program path stays inside the
        // entry.
        const std::string command = "desktop-file-validate '" + entry().string() + "' >'" + report + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::string said;
        readFileBytes(report, said);
        // A remark printed with exit status 0 fails the test too.
        EXPECT_EQ(said, "");
        EXPECT_EQ(readAutostartProgram(entry()), program);
    }
}

TEST_F(XdgAutostartFiles, APathThatIsNotUtf8IsRefusedAndNothingWritten)
{
    // The bytes FF and FE never occur in UTF-8.
    EXPECT_FALSE(writeAutostartEntry("Calc_TR48", "/tmp/calc\xFF\xFE/calc_tr48"));
    EXPECT_FALSE(writeAutostartEntry("Calc_TR48", ""));
    EXPECT_FALSE(std::filesystem::exists(entry()));
}

TEST_F(XdgAutostartFiles, WritesTheEntryCreatingTheFolderReadsItBackAndRemovesIt)
{
    // The folder must be absent here, or the write below would not prove that it creates it.
    ASSERT_FALSE(std::filesystem::exists(entry().parent_path()));
    EXPECT_EQ(autostartEntryPath("Calc_TR48"), entry());
    EXPECT_EQ(readAutostartProgram(entry()), "");

    const std::string program = "/home/u/Мои программы/calc_tr48";
    ASSERT_TRUE(writeAutostartEntry("Calc_TR48", program));
    std::string bytes;
    ASSERT_TRUE(readFileBytes(entry(), bytes));
    EXPECT_EQ(bytes, "[Desktop Entry]\nType=Application\nName=Calc_TR48\nExec=\"/home/u/Мои программы/calc_tr48\"\n");
    EXPECT_EQ(readAutostartProgram(entry()), program);

    // The same entry again (as at every start) leaves the file alone.
    const auto stamp = regularFileStamp(entry());
    // Without this check two missing stamps would compare equal and the test would pass for
    // nothing.
    ASSERT_TRUE(stamp.has_value());
    ASSERT_TRUE(writeAutostartEntry("Calc_TR48", program));
    EXPECT_EQ(regularFileStamp(entry()), stamp) << "an unchanged entry was written again";

    // Rewritten in place with another path.
    ASSERT_TRUE(writeAutostartEntry("Calc_TR48", "/opt/other/calc_tr48"));
    EXPECT_EQ(readAutostartProgram(entry()), "/opt/other/calc_tr48");

    EXPECT_TRUE(removeAutostartEntry("Calc_TR48"));
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(removeAutostartEntry("Calc_TR48"));
}

TEST_F(XdgAutostartFiles, ReadsExecOnlyFromTheMainGroup)
{
    std::filesystem::create_directories(entry().parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // read. The wrong Exec comes first, and the CRLF ends must not leak into the group name or the
    // value.
    std::ofstream(entry()) << "[Desktop Action x]\r\nExec=/wrong\r\n[Desktop Entry]\r\nName=x\r\nExec=/right --a\r\n";
    EXPECT_EQ(readAutostartProgram(entry()), "/right");
}

TEST_F(XdgAutostartFiles, ARelativeConfigHomeFallsBackToHome)
{
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const char* home = std::getenv("HOME");
    // A path cannot be built from a null pointer, so the test stops here when HOME is unset.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(autostartFolder(), std::filesystem::path(home) / ".config" / "autostart");
}

} // namespace
} // namespace calc::platform::xdg
