#pragma once

#include <filesystem>
#include <string>

namespace calc {

// Where the program's files are. Two layouts: beside the executable (a portable copy, a build:
// "Sys/sys.ini", "Sys/log.txt", "Sys/Sound", "Help" and the audio module in the program's folder),
// and per user for an installed copy whose folder the user cannot write (the settings and the log
// in the user's XDG folders, the sounds and help in the installed "share/calc_tr48", the audio
// module in "lib/calc_tr48").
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
};

// The layout beside the executable whenever its "Sys" folder is writable; otherwise, for an
// installed copy or a read-only "Sys", the per-user one ($XDG_CONFIG_HOME or ~/.config,
// $XDG_STATE_HOME or ~/.local/state; a relative XDG value is ignored, as the XDG rules say). A
// portable copy without "Sys" stays beside the executable (it keeps nothing and says so), as does
// a copy with no home at all.
ProgramFolders chooseProgramFolders(const FolderFacts& facts);

// Looks at the machine, chooses, and for the per-user layout makes its missing folders (0700).
ProgramFolders findProgramFolders(const std::filesystem::path& programDir);

} // namespace calc
