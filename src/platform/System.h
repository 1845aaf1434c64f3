#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace calc::platform {

// The file name the system gives a library loaded at run time that the build names baseName
// ("calc_sound" is "libcalc_sound.so" here).
std::string loadableModuleFileName(std::string_view baseName);

// The running program's file, absolute, with the bytes the file system names it by (a folder
// name need not be valid text); empty when the system does not say.
std::filesystem::path runningProgramFile();

// The folder the system keeps for the settings of this user's programs, which follows the user
// from machine to machine: on Windows the roaming application data (%APPDATA% when it holds an
// absolute path, else the system's own known folder). Empty where the system has no such folder
// (elsewhere the per-user folders are the XDG ones, found from the environment).
std::filesystem::path roamingAppDataFolder();
// The folder the system keeps for this user's programs on this machine alone, for what need not
// follow the user (caches): on Windows the local application data (%LOCALAPPDATA% when it holds an
// absolute path, else the system's own known folder). Empty elsewhere, as above.
std::filesystem::path localAppDataFolder();

// Whether text put on the clipboard can be read back at once in-process under the named Qt
// platform plugin. Where the clipboard is a conversation between programs (X11), a text that did
// not go in shows only as the program not owning the clipboard.
bool clipboardReadsBackAtOnce(std::string_view guiPlatformName);

// Makes standard input, output and error carry bytes as they are. Where the C runtime translates
// text (Windows: LF written as CR LF, reading stopped at a 0x1A byte) that translation is turned
// off; elsewhere the streams are bytes already.
void useBinaryStandardStreams();

// Gives the memory the program has freed back to the system where the C runtime keeps it for
// reuse (after large pictures were drawn and dropped). Nothing to do where it is given back anyway.
void returnFreedMemory();

} // namespace calc::platform
