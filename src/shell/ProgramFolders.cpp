/*
 * Works out where the settings, log, cache, sounds, help and audio module lie, keeping the
 * machine's answers apart from the decision. One step gathers the facts, a second turns them into
 * paths without touching the disk, and a last one makes the per-user folders. The choice starts
 * from the layout beside the executable and overwrites only the paths that move, so a return
 * before perUser is set keeps the files there.
 */
#include "shell/ProgramFolders.h"

#include "platform/Files.h"
#include "platform/System.h"
#include "util/Text.h"

namespace calc {

namespace {

constexpr const char* kUserFolderName = "Calc_TR48";

// An XDG base folder: the variable when it holds an absolute path, else the fallback under home.
std::filesystem::path baseFolder(const std::string& variable, const std::string& home, const char* fallback)
{
    const std::filesystem::path value = text::pathFromUtf8(variable);
    if (value.is_absolute())
        return value;
    // Without a home the fallback would become a relative path such as ".config", resolved against
    // the current folder; the empty path tells the caller there is no place.
    if (home.empty())
        return {};
    return text::pathFromUtf8(home) / fallback;
}

} // namespace

ProgramFolders::ProgramFolders(const std::filesystem::path& programDir)
    : program(programDir), settingsFile(programDir / "Sys" / "sys.ini"), logFile(programDir / "Sys" / "log.txt"),
      soundFolder(programDir / "Sys" / "Sound"), helpFolder(programDir / "Help"), moduleFolder(programDir),
      cacheFolder(programDir / "Sys" / "Cache")
{}

ProgramFolders chooseProgramFolders(const FolderFacts& facts)
{
    ProgramFolders folders(facts.programDir);
    if (!facts.sysWritable)
        folders.cacheFolder.clear(); // a copy beside the executable that keeps nothing makes no Sys
    if (!facts.appData.empty()) {
        // An existing "Sys" that cannot be written goes per user even when the program's folder is
        // writable, because programDirWritable counts only without a "Sys".
        if (facts.sysWritable || (!facts.sysExists && facts.programDirWritable))
            return folders;
        folders.perUser = true;
        folders.settingsFile = facts.appData / kUserFolderName / "sys.ini";
        folders.logFile = facts.appData / kUserFolderName / "log.txt";
        // "Sys" is not writable here, so the cache path was cleared above and stays empty without
        // a local folder.
        if (!facts.localAppData.empty())
            folders.cacheFolder = facts.localAppData / kUserFolderName / "Cache";
        return folders;
    }
    if (facts.sysWritable || (!facts.sysExists && !facts.installedData))
        return folders;
    const std::filesystem::path config = baseFolder(facts.xdgConfigHome, facts.home, ".config");
    const std::filesystem::path state = baseFolder(facts.xdgStateHome, facts.home, ".local/state");
    // Settings and log move together or not at all: with only XDG_CONFIG_HOME set and no home,
    // state is empty and both stay beside the executable.
    if (config.empty() || state.empty())
        return folders;

    folders.perUser = true;
    folders.settingsFile = config / kUserFolderName / "sys.ini";
    folders.logFile = state / kUserFolderName / "log.txt";
    if (const std::filesystem::path cache = baseFolder(facts.xdgCacheHome, facts.home, ".cache"); !cache.empty())
        folders.cacheFolder = cache / kUserFolderName;
    if (facts.installedData) {
        // For "/usr/bin" the prefix is "/usr" and the sounds come from
        // "/usr/share/calc_tr48/Sys/Sound". A trailing slash on programDir would make
        // parent_path() return "/usr/bin" instead.
        const std::filesystem::path prefix = facts.programDir.parent_path();
        const std::filesystem::path data = prefix / "share" / "calc_tr48";
        folders.soundFolder = data / "Sys" / "Sound";
        folders.helpFolder = data / "Help";
        folders.moduleFolder = prefix / "lib" / "calc_tr48";
    }
    return folders;
}

FolderFacts readFolderFacts(const std::filesystem::path& programDir)
{
    FolderFacts facts;
    facts.programDir = programDir;
    facts.sysExists = platform::entryExists(programDir / "Sys");
    facts.sysWritable = facts.sysExists && platform::folderWritable(programDir / "Sys");
    facts.installedData = platform::entryExists(programDir.parent_path() / "share" / "calc_tr48");
    // Read before programDirWritable, whose condition uses it.
    facts.appData = platform::roamingAppDataFolder();
    facts.localAppData = platform::localAppDataFolder();
    // Asked only where it decides anything, as the answer is a probe file made in the folder.
    facts.programDirWritable = !facts.appData.empty() && !facts.sysExists && platform::folderWritable(programDir);
    facts.xdgConfigHome = platform::environmentValue("XDG_CONFIG_HOME");
    facts.xdgStateHome = platform::environmentValue("XDG_STATE_HOME");
    facts.xdgCacheHome = platform::environmentValue("XDG_CACHE_HOME");
    facts.home = platform::environmentValue("HOME");
    return facts;
}

ProgramFolders prepareProgramFolders(const FolderFacts& facts)
{
    ProgramFolders folders = chooseProgramFolders(facts);
    if (folders.perUser) {
        // A folder that cannot be made leaves the files unwritable: the save reports that, once.
        platform::makePrivateFolders(folders.settingsFile.parent_path());
        // With application data both files share one folder; the XDG layout can give two.
        platform::makePrivateFolders(folders.logFile.parent_path());
    }
    return folders;
}

ProgramFolders findProgramFolders(const std::filesystem::path& programDir)
{
    return prepareProgramFolders(readFolderFacts(programDir));
}

} // namespace calc
