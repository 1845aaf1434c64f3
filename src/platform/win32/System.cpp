#include "platform/System.h"

#include "platform/Files.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <vector>

namespace calc::platform {

std::string loadableModuleFileName(std::string_view baseName)
{
    return std::string(baseName) + ".dll";
}

std::filesystem::path runningProgramFile()
{
    // The wide name, grown until it fits: a path may be longer than MAX_PATH.
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0)
            return {};
        if (n < name.size()) {
            const std::filesystem::path file(std::wstring(name.data(), n));
            return file.is_absolute() ? file : std::filesystem::path();
        }
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

namespace {

// An application-data folder: the variable first, as the XDG variables are read elsewhere:
// whoever moved it meant it. Wide calls throughout (environmentValue reads the wide environment):
// a Russian user's profile folder is not in the ANSI code page's reach.
std::filesystem::path applicationDataFolder(const char* variable, const KNOWNFOLDERID& known)
{
    const std::string value = environmentValue(variable);
    const std::filesystem::path fromVariable(std::u8string(value.begin(), value.end()));
    if (fromVariable.is_absolute())
        return fromVariable;
    PWSTR found = nullptr;
    std::filesystem::path folder;
    if (::SHGetKnownFolderPath(known, KF_FLAG_DEFAULT, nullptr, &found) == S_OK)
        folder = std::filesystem::path(std::wstring(found));
    ::CoTaskMemFree(found);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

} // namespace

std::filesystem::path roamingAppDataFolder()
{
    return applicationDataFolder("APPDATA", FOLDERID_RoamingAppData);
}

std::filesystem::path localAppDataFolder()
{
    return applicationDataFolder("LOCALAPPDATA", FOLDERID_LocalAppData);
}

bool clipboardReadsBackAtOnce(std::string_view)
{
    // The Windows clipboard is read back in-process as soon as it is set.
    return true;
}

void useBinaryStandardStreams()
{
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

void returnFreedMemory()
{
    // The Windows heap gives large freed blocks back to the system itself.
}

} // namespace calc::platform
