// Where the files go: beside the executable whenever its Sys folder is writable, otherwise in the
// user's XDG folders with the installed data, or in the application data on Windows; and the
// folders made for the user.

#include "shell/ProgramFolders.h"

#include "platform/Files.h"
#include "support/TestSystem.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace calc {
namespace {

namespace fs = std::filesystem;

// One row: the facts given and the layout expected from them. The paths are written in POSIX form
// and get their drive only when they are compared, so the same rows serve on Windows.
struct FolderCase
{
    const char* what;
    FolderFacts facts;
    bool perUser;
    const char* settings;
    const char* log;
    const char* sounds;
    const char* help;
    const char* module;
    const char* cache; // "" where nothing is kept
};

// The table's absolute paths are POSIX ones; on Windows they get a drive, without which they are
// not absolute there.
std::string onThisSystem(std::string path)
{
    // Only a path starting with a slash is changed: "/x/config" becomes "C:/x/config" on Windows,
    // while "" and "rel/config" pass as they are, so the rows for unset and relative variables
    // keep their meaning.
    return test::kWindows && path.starts_with("/") ? "C:" + path : path;
}

// Facts of a program in /opt/calc/bin. By default Sys exists beside it and no cache variable is
// set; an empty string stands for an unset variable.
FolderFacts facts(bool sysWritable, bool installed, std::string config, std::string state, std::string home,
                  bool sysExists = true, std::string cache = "")
{
    // The members are filled by position, so this list must follow the order in which FolderFacts
    // declares them. The application-data folders stay empty, which keeps these rows off the
    // Windows layout until windowsFacts fills them in.
    return {onThisSystem("/opt/calc/bin"),
            sysExists,
            sysWritable,
            installed,
            onThisSystem(std::move(config)),
            onThisSystem(std::move(state)),
            onThisSystem(std::move(home)),
            false,
            {},
            {},
            onThisSystem(std::move(cache))};
}

// Where the system has a roaming application-data folder (Windows). The XDG variables and a
// share folder are set too, to show that they count for nothing there.
FolderFacts windowsFacts(bool sysExists, bool sysWritable, bool programDirWritable)
{
    // No Windows row expects a path under /x or /opt/calc/share, so a rule that let these values
    // through would fail the comparison.
    FolderFacts f = facts(sysWritable, true, "/x/config", "/x/state", "/home/u", sysExists);
    f.programDirWritable = programDirWritable;
    // Settings and log are expected under the roaming folder and the cache under the local one;
    // two different folders show which was used.
    f.appData = onThisSystem("/Users/u/AppData/Roaming");
    f.localAppData = onThisSystem("/Users/u/AppData/Local");
    f.xdgCacheHome = "/x/cache";
    return f;
}

TEST(ProgramFolders, TheLayoutFollowsTheSysFolderTheInstalledDataAndTheEnvironment)
{
    // A writable Sys wins outright. Failing that, the POSIX rows go to the user's folders if Sys
    // exists or the data is installed, and fall back beside the program when neither the XDG
    // variables nor home give a place. The Windows rows ask instead, when Sys is missing, whether
    // the program's folder is writable. In the per-user POSIX rows the sounds, help and module
    // come from share and lib next to bin if installed, otherwise from the program's own folder.
    const std::vector<FolderCase> cases = {
        {"a writable Sys keeps everything beside the program, whatever the environment",
         facts(true, true, "/x/config", "/x/state", "/home/u"), false, "/opt/calc/bin/Sys/sys.ini",
         "/opt/calc/bin/Sys/log.txt", "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin",
         "/opt/calc/bin/Sys/Cache"},
        {"installed (no Sys beside the program), XDG folders set",
         facts(false, true, "/x/config", "/x/state", "/home/u", false, "/x/cache"), true, "/x/config/Calc_TR48/sys.ini",
         "/x/state/Calc_TR48/log.txt", "/opt/calc/share/calc_tr48/Sys/Sound", "/opt/calc/share/calc_tr48/Help",
         "/opt/calc/lib/calc_tr48", "/x/cache/Calc_TR48"},
        {"installed with a read-only Sys", facts(false, true, "/x/config", "/x/state", "/home/u"), true,
         "/x/config/Calc_TR48/sys.ini", "/x/state/Calc_TR48/log.txt", "/opt/calc/share/calc_tr48/Sys/Sound",
         "/opt/calc/share/calc_tr48/Help", "/opt/calc/lib/calc_tr48", "/home/u/.cache/Calc_TR48"},
        {"installed, XDG folders unset: the usual ones under home", facts(false, true, "", "", "/home/u"), true,
         "/home/u/.config/Calc_TR48/sys.ini", "/home/u/.local/state/Calc_TR48/log.txt",
         "/opt/calc/share/calc_tr48/Sys/Sound", "/opt/calc/share/calc_tr48/Help", "/opt/calc/lib/calc_tr48",
         "/home/u/.cache/Calc_TR48"},
        {"relative XDG values are ignored", facts(false, true, "rel/config", "state", "/home/u", true, "cache"), true,
         "/home/u/.config/Calc_TR48/sys.ini", "/home/u/.local/state/Calc_TR48/log.txt",
         "/opt/calc/share/calc_tr48/Sys/Sound", "/opt/calc/share/calc_tr48/Help", "/opt/calc/lib/calc_tr48",
         "/home/u/.cache/Calc_TR48"},
        {"one XDG folder set, the other from home", facts(false, true, "", "/x/state", "/home/u"), true,
         "/home/u/.config/Calc_TR48/sys.ini", "/x/state/Calc_TR48/log.txt", "/opt/calc/share/calc_tr48/Sys/Sound",
         "/opt/calc/share/calc_tr48/Help", "/opt/calc/lib/calc_tr48", "/home/u/.cache/Calc_TR48"},
        {"a read-only portable copy: the user's settings, the program's own data",
         facts(false, false, "", "", "/home/u"), true, "/home/u/.config/Calc_TR48/sys.ini",
         "/home/u/.local/state/Calc_TR48/log.txt", "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin",
         "/home/u/.cache/Calc_TR48"},
        {"a portable copy without Sys stays beside the program", facts(false, false, "", "", "/home/u", false), false,
         "/opt/calc/bin/Sys/sys.ini", "/opt/calc/bin/Sys/log.txt", "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help",
         "/opt/calc/bin", ""},
        {"no home and no XDG folders: nowhere better than beside the program", facts(false, true, "", "", ""), false,
         "/opt/calc/bin/Sys/sys.ini", "/opt/calc/bin/Sys/log.txt", "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help",
         "/opt/calc/bin", ""},
        {"XDG folders without home", facts(false, true, "/x/config", "/x/state", ""), true,
         "/x/config/Calc_TR48/sys.ini", "/x/state/Calc_TR48/log.txt", "/opt/calc/share/calc_tr48/Sys/Sound",
         "/opt/calc/share/calc_tr48/Help", "/opt/calc/lib/calc_tr48", ""},
        {"Windows: a portable copy with a writable Sys keeps everything beside the program",
         windowsFacts(true, true, true), false, "/opt/calc/bin/Sys/sys.ini", "/opt/calc/bin/Sys/log.txt",
         "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin", "/opt/calc/bin/Sys/Cache"},
        {"Windows: installed (Program Files, Sys read-only): settings and log in the application data, the "
         "rest beside the program",
         windowsFacts(true, false, false), true, "/Users/u/AppData/Roaming/Calc_TR48/sys.ini",
         "/Users/u/AppData/Roaming/Calc_TR48/log.txt", "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin",
         "/Users/u/AppData/Local/Calc_TR48/Cache"},
        {"Windows: a read-only Sys in a folder the user may write still keeps nothing there",
         windowsFacts(true, false, true), true, "/Users/u/AppData/Roaming/Calc_TR48/sys.ini",
         "/Users/u/AppData/Roaming/Calc_TR48/log.txt", "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin",
         "/Users/u/AppData/Local/Calc_TR48/Cache"},
        {"Windows: installed without Sys in a folder the user may not write", windowsFacts(false, false, false), true,
         "/Users/u/AppData/Roaming/Calc_TR48/sys.ini", "/Users/u/AppData/Roaming/Calc_TR48/log.txt",
         "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin", "/Users/u/AppData/Local/Calc_TR48/Cache"},
        {"Windows: a portable copy without Sys in the user's own folder stays beside the program",
         windowsFacts(false, false, true), false, "/opt/calc/bin/Sys/sys.ini", "/opt/calc/bin/Sys/log.txt",
         "/opt/calc/bin/Sys/Sound", "/opt/calc/bin/Help", "/opt/calc/bin", ""},
    };
    for (const FolderCase& c : cases) {
        // The facts alone pick the layout, so the Windows rows run on other systems too and the
        // POSIX ones on Windows.
        const ProgramFolders f = chooseProgramFolders(c.facts);
        EXPECT_EQ(f.perUser, c.perUser) << c.what;
        EXPECT_EQ(f.program, fs::path(onThisSystem("/opt/calc/bin"))) << c.what;
        EXPECT_EQ(f.settingsFile, fs::path(onThisSystem(c.settings))) << c.what;
        EXPECT_EQ(f.logFile, fs::path(onThisSystem(c.log))) << c.what;
        EXPECT_EQ(f.soundFolder, fs::path(onThisSystem(c.sounds))) << c.what;
        EXPECT_EQ(f.helpFolder, fs::path(onThisSystem(c.help))) << c.what;
        EXPECT_EQ(f.moduleFolder, fs::path(onThisSystem(c.module))) << c.what;
        // The cache has its own rule: Sys/Cache where Sys is writable, a user folder in the
        // per-user layout, and an empty path when the program stays beside a missing or unwritable
        // Sys, or when an XDG row has neither a cache variable nor home.
        EXPECT_EQ(f.cacheFolder, fs::path(onThisSystem(c.cache))) << c.what;
    }
}

TEST(ProgramFolders, TheFoldersMadeForTheUserArePrivateAndExistingOnesKeepTheirMode)
{
    // The process id keeps test runs going on side by side out of each other's folder; leftovers
    // under the same id are cleared first.
    const fs::path base = fs::path(::testing::TempDir()) / ("calc_folders_" + std::to_string(test::currentProcessId()));
    fs::remove_all(base);
    fs::create_directories(base / "kept");
    // 0750 differs from the 0700 that new folders get, so a call that also reset the mode of an
    // existing folder would be noticed below.
    if (!test::kWindows)
        fs::permissions(base / "kept", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    // Both "a" and "b" are missing here, so the loop can check that the folder in between is as
    // private as the last one.
    ASSERT_TRUE(platform::makePrivateFolders(base / "kept" / "a" / "b"));
    for (const fs::path& made : {base / "kept" / "a", base / "kept" / "a" / "b"}) {
        ASSERT_TRUE(fs::is_directory(made)) << made;
#ifndef _WIN32 // Windows folders have rights by ACL, inherited from the parent, not mode bits
        struct stat st
        {
        };
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        // The mask drops the file type and keeps the permission and special bits. A folder made
        // with ordinary rights under a umask of 022 would show 0755 here.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
#endif
    }
    if (!test::kWindows) {
        EXPECT_EQ(fs::status(base / "kept").permissions(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    EXPECT_TRUE(platform::makePrivateFolders(base / "kept" / "a")) << "an existing folder is fine";

    // The stream is a temporary, closed at the end of this statement, so the file is on disk
    // before the next call looks at it.
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(platform::makePrivateFolders(base / "file")) << "a file is no folder";
    // No folder can be made under a plain file, so the failure has to come back as false.
    EXPECT_FALSE(platform::makePrivateFolders(base / "file" / "below"));
    EXPECT_TRUE(platform::folderWritable(base / "kept"));
    EXPECT_FALSE(platform::folderWritable(base / "file"));
    EXPECT_FALSE(platform::folderWritable(base / "missing"));
    fs::remove_all(base);
}

} // namespace
} // namespace calc
