#include "shell/IniFile.h"

#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace calc {
namespace {

namespace fs = std::filesystem;
using test::TempProgramDir;

class IniFileTest : public ::testing::Test
{
protected:
    void put(const std::string& bytes) { TempProgramDir::writeBytes(tmp.ini(), bytes); }
    std::string bytes() const { return TempProgramDir::readBytes(tmp.ini()); }
    std::string get(std::string_view key, std::string_view def = "<default>") const
    {
        return IniFile(tmp.ini()).read("Settings", key, def);
    }
    bool set(std::string_view key, std::string_view value) { return IniFile(tmp.ini()).write("Settings", key, value); }

    TempProgramDir tmp;
};

TEST_F(IniFileTest, ReadsKeysWithoutRegardToCaseAndFallsBackToTheDefault)
{
    EXPECT_EQ(get("Tray"), "<default>") << "missing file";

    put("[other]\r\nTray=7\r\n[SETTINGS]\r\ntray=1\r\n  ShowSl = 0  \r\nEq=a=b\r\nEmpty=\r\nnoequals\r\n"
        "Tray=2\r\n[Next]\r\nMin1=1\r\n");
    struct Case
    {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Tray", "1"},             // first match of the section, found in any case
        {"TRAY", "1"},             //
        {"ShowSl", "0"},           // blanks around the name and the value are dropped
        {"Eq", "a=b"},             // the value is everything after the first "="
        {"Empty", ""},             // present but empty is not missing
        {"noequals", "<default>"}, // a line without "=" holds no key
        {"Min1", "<default>"},     // a key of another section
    };
    for (const auto& c : cases)
        EXPECT_EQ(get(c.key), c.expected) << c.key;

    EXPECT_EQ(IniFile(tmp.ini()).read("Missing", "Tray", "d"), "d");
}

TEST_F(IniFileTest, ReplacingAKeyChangesOnlyItsLineAndKeepsEveryOtherByte)
{
    // Mixed line ends, a comment, blanks, a key of the same name in another section and a last
    // line without a line end: all of it must survive untouched.
    const std::string before = "; comment\n[Other]\r\nTray=5\r\n\r\n[settings]\nA=1\r\n  tRaY = 0 \n"
                               "B=\xC0\xE1\r\n\r\n[Last]\r\nC=3";
    put(before);
    ASSERT_TRUE(set("Tray", "1"));
    EXPECT_EQ(bytes(), "; comment\n[Other]\r\nTray=5\r\n\r\n[settings]\nA=1\r\nTray=1\n"
                       "B=\xC0\xE1\r\n\r\n[Last]\r\nC=3");
    EXPECT_EQ(get("B"), "Аб");

    ASSERT_TRUE(set("TRAY", "0"));
    EXPECT_EQ(bytes(), "; comment\n[Other]\r\nTray=5\r\n\r\n[settings]\nA=1\r\nTRAY=0\n"
                       "B=\xC0\xE1\r\n\r\n[Last]\r\nC=3");
}

TEST_F(IniFileTest, ANewKeyGoesToTheEndOfItsSectionBeforeTheBlankLines)
{
    put("[Settings]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n");
    ASSERT_TRUE(set("New", "x"));
    EXPECT_EQ(bytes(), "[Settings]\r\nA=1\r\nNew=x\r\n\r\n[Other]\r\nB=2\r\n");

    // The section is the file's last and its last line has no line end.
    put("[Other]\nB=2\n[Settings]\nA=1");
    ASSERT_TRUE(set("New", "x"));
    EXPECT_EQ(bytes(), "[Other]\nB=2\n[Settings]\nA=1\r\nNew=x\r\n");

    // An empty section right at the end of the file.
    put("[Settings]");
    ASSERT_TRUE(set("New", "x"));
    EXPECT_EQ(bytes(), "[Settings]\r\nNew=x\r\n");
}

TEST_F(IniFileTest, AMissingSectionAndAMissingFileAreCreated)
{
    ASSERT_TRUE(set("Size1", "0"));
    EXPECT_EQ(bytes(), "[Settings]\r\nSize1=0\r\n");

    put("[Other]\r\nB=2");
    ASSERT_TRUE(set("Size1", "0"));
    EXPECT_EQ(bytes(), "[Other]\r\nB=2\r\n[Settings]\r\nSize1=0\r\n");
}

TEST_F(IniFileTest, TheFolderIsNeverCreatedAndAReadOnlyFileIsNotReplaced)
{
    fs::remove_all(tmp.dir / "Sys");
    EXPECT_FALSE(set("Tray", "1"));
    EXPECT_FALSE(fs::exists(tmp.dir / "Sys"));

    fs::create_directories(tmp.dir / "Sys");
    put("[Settings]\r\nTray=0\r\n");
    fs::permissions(tmp.ini(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(set("Tray", "1"));
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=0\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir / "Sys"), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(IniFileTest, ValuesAreReadUpTo2047Characters)
{
    const std::string longValue = std::string(2047, 'a') + "bcd";
    ASSERT_TRUE(set("FileSound", longValue));
    EXPECT_NE(bytes().find(longValue), std::string::npos) << "the whole value is written";
    EXPECT_EQ(get("FileSound"), std::string(2047, 'a'));

    // Characters, not UTF-8 bytes: 2047 Cyrillic letters are 4094 bytes in memory.
    std::string cyrillic;
    for (int i = 0; i < 2050; ++i)
        cyrillic += "Ж";
    ASSERT_TRUE(set("FileSound", cyrillic));
    EXPECT_EQ(get("FileSound"), cyrillic.substr(0, 2047 * 2));
}

TEST_F(IniFileTest, TextIsWindows1251OnDiskAndUtf8InMemory)
{
    ASSERT_TRUE(set("FileSound", "Щелчок №1.wav"));
    EXPECT_EQ(bytes(), "[Settings]\r\nFileSound=\xD9\xE5\xEB\xF7\xEE\xEA \xB9"
                       "1.wav\r\n");
    EXPECT_EQ(get("FileSound"), "Щелчок №1.wav");
    EXPECT_EQ(get("FILESOUND"), "Щелчок №1.wav");

    // Cyrillic names match without regard to case, as the profile functions do.
    ASSERT_TRUE(IniFile(tmp.ini()).write("Настройки", "Звук", "1"));
    EXPECT_EQ(IniFile(tmp.ini()).read("НАСТРОЙКИ", "звук", "0"), "1");

    // A character the code page lacks is written as "?".
    ASSERT_TRUE(set("FileSound", "a€b😀"));
    EXPECT_EQ(get("FileSound"), "a€b?");
}

TEST_F(IniFileTest, AwkwardValuesReadBackAsWrittenAndCannotBreakTheFile)
{
    const std::string cases[] = {" lead", "trail ", "\"quoted\"", "\"", "a\"b"};
    for (const auto& value : cases) {
        ASSERT_TRUE(set("FileSound", value));
        EXPECT_EQ(get("FileSound"), value) << value;
    }
    // A line break would start a line of its own: a value cannot plant another key.
    ASSERT_TRUE(set("FileSound", "x.wav\r\nRM=+5"));
    EXPECT_EQ(get("FileSound"), "x.wav??RM=+5");
    EXPECT_EQ(get("RM"), "<default>");

    EXPECT_FALSE(set("", "1"));
    EXPECT_FALSE(set("A=B", "1"));
    EXPECT_FALSE(set("[X]", "1"));
    EXPECT_FALSE(IniFile(tmp.ini()).write("Set]tings", "A", "1"));
}

TEST_F(IniFileTest, AReaderThatOpenedTheOldFileKeepsItWhole)
{
    put("[Settings]\r\nTray=0\r\n");
    std::ifstream reader(tmp.ini(), std::ios::binary);
    ASSERT_TRUE(set("Tray", "1"));
    const std::string seen{std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\n");
    if (test::kWindows) {
        // Windows refuses to rename over a file another handle holds without sharing its deletion:
        // the file is rewritten in place, its old content kept beside it.
        EXPECT_EQ(seen, "[Settings]\r\nTray=1\r\n");
        EXPECT_EQ(TempProgramDir::readBytes(tmp.dir / "Sys" / "sys.ini.bak"), "[Settings]\r\nTray=0\r\n");
    } else {
        EXPECT_EQ(seen, "[Settings]\r\nTray=0\r\n") << "the file is replaced, not rewritten in place";
    }
}

TEST_F(IniFileTest, AFullDiskDuringAWriteLeavesTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows: no per-process file size limit to stand in for a full disk";
#else
    const std::string before = "[Settings]\r\n" + std::string(200, ';') + "\r\nTray=0\r\n";
    put(before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit stands in for a full disk: the write stops after 64 bytes.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = IniFile(tmp.ini()).write("Settings", "Tray", "1");
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report the failure";
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir / "Sys"), fs::directory_iterator()), 1);
#endif
}

TEST_F(IniFileTest, TemporaryFilesOfKilledCopiesAreRemovedOnceOld)
{
    // A process id that no longer runs.
    test::ChildProcess ended;
    ASSERT_TRUE(ended.start(SAVE_LOOP_HELPER, {}));
    ended.finish();
    const int child = ended.pid();

    const fs::path stale = tmp.dir / "Sys" / ("sys.ini.tmp" + std::to_string(child));
    const fs::path fresh = tmp.dir / "Sys" / ("sys.ini.tmp" + std::to_string(child) + "0");
    const fs::path other = tmp.dir / "Sys" / "log.txt.tmp1";
    for (const auto& f : {stale, fresh, other})
        TempProgramDir::writeBytes(f, "[Settings]\r\nTr");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    fs::last_write_time(other, fs::file_time_type::clock::now() - std::chrono::minutes(5));

    ASSERT_TRUE(set("Tray", "1"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other)) << "other files' temporaries are not ours";
    // "fresh" may belong to a copy writing right now if its number runs; a young file stays.
    EXPECT_TRUE(fs::exists(fresh));
}

TEST_F(IniFileTest, ALinkIsReplacedByARegularFileAndItsTargetLeftAlone)
{
    if (test::kWindows)
        GTEST_SKIP() << test::kNoSymlinks;
    // A link in the settings folder, to a file elsewhere that must never be written.
    const fs::path victim = tmp.dir / "victim.txt";
    const std::string victimBytes = "root:x:0:0:root:/root:/bin/bash\n";
    TempProgramDir::writeBytes(victim, victimBytes);
    fs::create_symlink(victim, tmp.ini());
    ASSERT_TRUE(set("Tray", "1"));
    EXPECT_EQ(TempProgramDir::readBytes(victim), victimBytes);
    EXPECT_FALSE(fs::is_symlink(tmp.ini()));
    EXPECT_EQ(bytes(), victimBytes + "[Settings]\r\nTray=1\r\n");

    // A link to nothing: the write makes a regular file and creates nothing at the target.
    fs::remove(tmp.ini());
    fs::create_symlink(tmp.dir / "nowhere.ini", tmp.ini());
    ASSERT_TRUE(set("Tray", "1"));
    EXPECT_FALSE(fs::exists(tmp.dir / "nowhere.ini"));
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\n");
}

TEST_F(IniFileTest, ThePreparedTemporaryNameIsPassedOverAndTheModeKept)
{
    put("[Settings]\r\nTray=0\r\n");
    const fs::path planted = tmp.dir / "Sys" / ("sys.ini.tmp" + std::to_string(test::currentProcessId()));
#ifdef _WIN32
    // Another party prepared the temporary name (Windows: a plain file, links being out of reach).
    TempProgramDir::writeBytes(planted, "keep");
    ASSERT_TRUE(set("Tray", "1"));
    EXPECT_EQ(TempProgramDir::readBytes(planted), "keep") << "someone else's file is not ours to write or remove";
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\n");
#else
    ::chmod(tmp.ini().c_str(), 0640);
    // Another party prepared the temporary name as a link to a file of its choice.
    const fs::path victim = tmp.dir / "victim.txt";
    TempProgramDir::writeBytes(victim, "keep");
    fs::create_symlink(victim, planted);

    ASSERT_TRUE(set("Tray", "1"));
    EXPECT_EQ(TempProgramDir::readBytes(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(planted)) << "someone else's file is not ours to remove";
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(tmp.ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
}

TEST_F(IniFileTest, EveryByteOfAValueSurvivesAReadAndAWrite)
{
    // All byte values but the line ends, between two letters so that no blank is at an end.
    std::string all = "a";
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    }
    all += "z";
    const std::string file = "[Settings]\r\nFileSound=" + all + "\r\nOther=" + all + "\r\n";
    put(file);
    IniFile ini(tmp.ini());
    const std::string value = ini.read("Settings", "FileSound", "");
    ASSERT_TRUE(ini.write("Settings", "FileSound", value));
    ASSERT_TRUE(ini.write("Settings", "Other", ini.read("Settings", "Other", "")));
    EXPECT_EQ(bytes(), file);
}

TEST_F(IniFileTest, AWriteThatChangesNoByteLeavesTheFileAloneAndABatchWritesOnce)
{
    put("[Settings]\r\nTray=1\r\n");
    IniFile ini(tmp.ini(), {"Tray", "Sound"});
    ASSERT_TRUE(ini.write("Settings", "Tray", "1"));
    ini.beginBatch();
    ini.write("Settings", "Tray", "0");
    ini.write("Settings", "Sound", "1");
    EXPECT_EQ(ini.read("Settings", "Sound", "d"), "1") << "a batch reads what it wrote";
    ini.write("Settings", "Tray", "1");
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\n") << "nothing reaches the disk before the commit";
    ASSERT_TRUE(ini.commitBatch());
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\nSound=1\r\n");

    // The kept copy is read again when the file changes on disk.
    put("[Settings]\r\nTray=7\r\n");
    EXPECT_EQ(ini.read("Settings", "Tray", "d"), "7");

    put("[Settings]\r\nTray=1\r\n");
    const auto before = platform::regularFileStamp(tmp.ini());
    ASSERT_TRUE(before);
    ini.beginBatch();
    ini.write("Settings", "Tray", "1");
    ASSERT_TRUE(ini.commitBatch());
    const auto after = platform::regularFileStamp(tmp.ini());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->inode, before->inode) << "an unchanged file is not replaced";
}

} // namespace
} // namespace calc
