#pragma once

// What the tests ask of the system that differs between POSIX and Windows, in one place, so that
// a test body reads the same on both and says plainly where Windows has no counterpart.

#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace calc::test {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Why the symbolic-link cases do not run on Windows: making a link needs a privilege ordinary
// users lack, and mingw-w64's std::filesystem neither makes nor recognises them.
inline constexpr const char* kNoSymlinks =
    "Windows: std::filesystem of mingw-w64 cannot make or see symbolic links (is_symlink is always false)";

// Why folder-mode cases do not run on Windows: a folder's read-only attribute does not stop
// anybody from making files in it, and access is by ACL, not by the mode bits std::filesystem sets.
inline constexpr const char* kNoFolderModes =
    "Windows: folders have no mode bits; std::filesystem::permissions only toggles the read-only attribute";

inline int currentProcessId()
{
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// Whether file permissions bind this process at all (root may write everything).
inline bool permissionsBindUs()
{
#ifdef _WIN32
    return true;
#else
    return ::geteuid() != 0;
#endif
}

} // namespace calc::test
