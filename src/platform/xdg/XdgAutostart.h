#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace calc::platform::xdg {

// The freedesktop autostart entries of the current user: "<config>/autostart/<name>.desktop",
// where <config> is $XDG_CONFIG_HOME when it is an absolute path, else ~/.config. Sessions that
// follow the freedesktop rules start every such entry at logon. No Qt, so it is tested as it is.

// The autostart folder; empty when neither $XDG_CONFIG_HOME nor $HOME gives one.
std::filesystem::path autostartFolder();
std::filesystem::path autostartEntryPath(const std::string& name);

// The value of an Exec key that runs `program` with no arguments: quoted when it holds a reserved
// character, with the escapes of the quoting and of the string value, and "%" doubled.
std::string execValueFor(std::string_view program);
// The program an Exec value runs (its first argument, unquoted and unescaped); empty when the
// value is malformed.
std::string programOfExecValue(std::string_view value);

// The whole entry: a desktop entry of type Application named `name` that runs `program`.
std::string autostartEntryText(const std::string& name, std::string_view program);
// The program the entry file runs; empty when it is missing, unreadable or without Exec.
std::string readAutostartProgram(const std::filesystem::path& entry);

// Writes the entry (creating the autostart folder when missing); false on a failure. An entry is
// UTF-8 text: a program path that is not is refused, and nothing is written.
bool writeAutostartEntry(const std::string& name, std::string_view program);
bool removeAutostartEntry(const std::string& name);

} // namespace calc::platform::xdg
