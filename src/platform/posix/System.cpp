#include "platform/System.h"

#include <climits>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace calc::platform {

std::string loadableModuleFileName(std::string_view baseName)
{
    return "lib" + std::string(baseName) + ".so";
}

std::filesystem::path runningProgramFile()
{
    // Linux names the program's file in /proc, links resolved; no conversion touches the bytes.
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(n));
    // A program whose file was deleted while it runs is named with a note after its path.
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted) && ::access(target.c_str(), F_OK) != 0)
        target.resize(target.size() - kDeleted.size());
    const std::filesystem::path file(target);
    return file.is_absolute() ? file : std::filesystem::path();
}

std::filesystem::path roamingAppDataFolder()
{
    return {};
}

std::filesystem::path localAppDataFolder()
{
    return {};
}

bool clipboardReadsBackAtOnce(std::string_view guiPlatformName)
{
    // Under X11 a failed set shows only as the program not owning the clipboard; elsewhere the
    // text reads back in-process.
    return guiPlatformName != "xcb";
}

void useBinaryStandardStreams()
{}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // glibc keeps freed blocks, and raises its threshold for giving large ones straight back after
    // the first is freed; trimming returns the free pages of every arena.
    ::malloc_trim(0);
#endif
}

} // namespace calc::platform
