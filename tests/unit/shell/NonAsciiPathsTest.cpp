// A program folder and a key sound named in Cyrillic, as a Russian user's profile folder makes
// them: the settings are found, saved and read back there, and the sound file named in them is
// the file on disk. Where paths are wide (Windows), building them from UTF-8 bytes as if they were
// the narrow encoding names other files; these cases catch that.

#include "FakeSettingsHost.h"
#include "platform/Files.h"
#include "shell/ProgramFolders.h"
#include "shell/SettingsStore.h"
#include "support/ScopedEnvironment.h"
#include "support/TempProgramDir.h"
#include "support/TestSystem.h"
#include "util/Cp1251.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace calc {
namespace {

namespace fs = std::filesystem;
using test::TempProgramDir;

// Saves the key sound's name in the settings of these folders; the file they name holds it in the
// settings file's code page.
void saveSoundName(const ProgramFolders& folders, const std::string& soundName)
{
    {
        test::FakeSettingsHost host;
        SettingsStore store(host, folders);
        store.load();
        ASSERT_TRUE(store.setText(Setting::FileSound, soundName));
        ASSERT_TRUE(store.save());
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    }
    std::string saved;
    ASSERT_TRUE(platform::readFileBytes(folders.settingsFile, saved));
    EXPECT_NE(saved.find("FileSound=" + cp1251::fromUtf8(soundName) + "\r\n"), std::string::npos) << saved;
}

TEST(NonAsciiPaths, ACyrillicProgramFolderKeepsItsSettingsAndFindsItsSoundFile)
{
    TempProgramDir tmp;
    const std::string folderName = "Калькулятор Иванова";
    const std::string soundName = "Щелчок клавиши.wav";
    const fs::path program = tmp.dir / text::pathFromUtf8(folderName);
    fs::create_directories(program / "Sys" / "Sound");
    const fs::path sound = program / "Sys" / "Sound" / text::pathFromUtf8(soundName);
    TempProgramDir::writeBytes(sound, "RIFF....WAVE");
    // What the system lists is the name written in UTF-8, letter for letter.
    EXPECT_EQ(text::utf8FromPath(fs::directory_iterator(program / "Sys" / "Sound")->path().filename()), soundName);

    const ProgramFolders folders = findProgramFolders(program);
    EXPECT_FALSE(folders.perUser) << "the Sys folder beside the program is writable";
    EXPECT_EQ(folders.settingsFile, program / "Sys" / "sys.ini");
    // The file is where the program looks, and it names the sound in the settings file's code page.
    ASSERT_NO_FATAL_FAILURE(saveSoundName(folders, soundName));

    test::FakeSettingsHost host;
    SettingsStore again(host, findProgramFolders(program));
    again.load();
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    ASSERT_EQ(again.text(Setting::FileSound), soundName);
    const fs::path found = again.folders().soundFolder / text::pathFromUtf8(again.text(Setting::FileSound));
    EXPECT_EQ(found, sound);
    const auto stamp = platform::regularFileStamp(found);
    ASSERT_TRUE(stamp) << "the sound file named in the settings is found";
    EXPECT_EQ(stamp->size, 12);

    // A failed save names the folder as the user knows it.
    EXPECT_NE(SettingsStore::writeFailedMessage(folders.settingsFile).find(folderName), std::string::npos);
}

// An installed copy, whose Sys only the installer writes, keeps its settings in the user's folder,
// which a Russian user's profile names in Cyrillic: the folder is made and the settings come back.
TEST(NonAsciiPaths, AnInstalledCopyKeepsItsSettingsInAUserFolderNamedInCyrillic)
{
    TempProgramDir tmp;
    const fs::path profile = tmp.dir / text::pathFromUtf8("Профиль Иванова");
    // Windows reads %APPDATA%, other systems the XDG variables: each system's own is set.
    const test::ScopedEnvironment appData("APPDATA", text::utf8FromPath(profile / "AppData" / "Roaming"));
    const test::ScopedEnvironment config("XDG_CONFIG_HOME", text::utf8FromPath(profile / ".config"));
    const test::ScopedEnvironment state("XDG_STATE_HOME", text::utf8FromPath(profile / ".local" / "state"));
    const fs::path program = tmp.dir / "Program Files" / "Calc_TR48";
    fs::create_directories(program / "Sys" / "Sound");

    FolderFacts facts = readFolderFacts(program);
    ASSERT_TRUE(facts.sysExists);
    facts.sysWritable = false; // as the installer leaves it (these tests may write everywhere)
    const ProgramFolders folders = prepareProgramFolders(facts);
    ASSERT_TRUE(folders.perUser);
    const fs::path settingsFolder =
        test::kWindows ? profile / "AppData" / "Roaming" / "Calc_TR48" : profile / ".config" / "Calc_TR48";
    EXPECT_EQ(folders.settingsFile, settingsFolder / "sys.ini");
    EXPECT_TRUE(fs::is_directory(settingsFolder));
    EXPECT_TRUE(fs::is_directory(folders.logFile.parent_path()));
    EXPECT_EQ(folders.soundFolder, program / "Sys" / "Sound") << "the sounds are the program's own";

    const std::string soundName = "Щелчок клавиши.wav";
    ASSERT_NO_FATAL_FAILURE(saveSoundName(folders, soundName));

    test::FakeSettingsHost host;
    SettingsStore again(host, prepareProgramFolders(facts));
    again.load();
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_EQ(again.text(Setting::FileSound), soundName);
}

TEST(NonAsciiPaths, PathsAndUtf8TextConvertBothWaysUnchanged)
{
    for (const std::string name : {"Звук.wav", "a/b", "Ёлка ёж", "plain.txt"}) {
        EXPECT_EQ(text::utf8FromPath(text::pathFromUtf8(name)), name);
    }
    EXPECT_TRUE(text::pathFromUtf8("Щ").u8string() == u8"Щ");
    EXPECT_TRUE(text::pathFromUtf8("Щ") == fs::path(u8"Щ"));
}

} // namespace
} // namespace calc
