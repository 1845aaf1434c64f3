#pragma once

#include <filesystem>
#include <string>

namespace calc {

// Where the program's files are. Two layouts: beside the executable (a portable copy, a build:
// "Sys/sys.ini", "Sys/log.txt", "Sys/Sound", "Help" and the audio module in the program's folder),
// and per user for an installed copy whose folder the user cannot write. Per user on Windows, the
// settings and the log are in "%APPDATA%\Calc_TR48" (the roaming application data, which follows
// the user between machines, as the settings should), while the sounds, the help and the audio
// module stay beside the executable: an installer puts the whole program folder under "Program
// Files" as it is, readable by all and written only by the installer. Elsewhere the settings and
// the log are in the user's XDG folders, the sounds and help in the installed "share/calc_tr48",
// the audio module in "lib/calc_tr48".
struct ProgramFolders
{
    // The layout beside the executable in programDir.
    ProgramFolders(const std::filesystem::path& programDir); // NOLINT(google-explicit-constructor)

    std::filesystem::path program;      // the executable's folder
    std::filesystem::path settingsFile; // sys.ini
    std::filesystem::path logFile;      // log.txt
    std::filesystem::path soundFolder;  // the key click waves
    std::filesystem::path helpFolder;
    std::filesystem::path moduleFolder; // the audio module
    // Files the program makes again when they are missing (the faces drawn at run time): "Sys/Cache"
    // beside the executable; per user the XDG cache folder, or the local (not roaming) application
    // data on Windows. Made when first written; empty where nothing is to be kept.
    std::filesystem::path cacheFolder;
    // The per-user layout: the folders of settingsFile and logFile are made when missing.
    bool perUser = false;
};

// What the choice of layout depends on, as found on the machine.
struct FolderFacts
{
    std::filesystem::path programDir;
    // "<programDir>/Sys" exists, and is a folder the user may write.
    bool sysExists = false;
    bool sysWritable = false;
    // "<programDir>/../share/calc_tr48" exists: an installed copy.
    bool installedData = false;
    // The environment; empty when unset.
    std::string xdgConfigHome;
    std::string xdgStateHome;
    std::string home;
    // The program's own folder is one the user may write (a copy in a folder of the user's own).
    // Read only where it decides: with an application-data folder and no "Sys".
    bool programDirWritable = false;
    // The system's roaming application-data folder: the per-user layout goes there instead of the
    // XDG folders. Set on Windows only; empty elsewhere.
    std::filesystem::path appData;
    // The system's local application-data folder, for what need not follow the user (Windows only).
    std::filesystem::path localAppData;
    // $XDG_CACHE_HOME; empty when unset.
    std::string xdgCacheHome;
};

// The layout beside the executable whenever its "Sys" folder is writable; otherwise, for an
// installed copy or a read-only "Sys", the per-user one: with an application-data folder (Windows)
// there, where a copy without "Sys" counts as installed when the user cannot write its folder;
// else in $XDG_CONFIG_HOME or ~/.config and $XDG_STATE_HOME or ~/.local/state, with the cache in
// $XDG_CACHE_HOME or ~/.cache (a relative XDG value is ignored, as the XDG rules say). A portable copy without "Sys"
// stays beside the executable (it keeps nothing and says so), as does a copy with no home at all.
ProgramFolders chooseProgramFolders(const FolderFacts& facts);

// What the choice depends on, read from the machine.
FolderFacts readFolderFacts(const std::filesystem::path& programDir);

// Chooses, and for the per-user layout makes its missing folders (0700 where there are modes).
ProgramFolders prepareProgramFolders(const FolderFacts& facts);

// Looks at the machine, chooses and prepares.
ProgramFolders findProgramFolders(const std::filesystem::path& programDir);

} // namespace calc
