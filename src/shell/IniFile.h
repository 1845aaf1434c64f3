#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

// One INI file read and written the way the Windows profile functions do it, byte-compatible
// with them: Windows-1251 on disk (UTF-8 in memory), section and key names compared without
// regard to case (Latin and Cyrillic letters), the value being the text after the first "=" with
// blanks around it dropped, at most 2047 characters. Every call opens the file and closes it
// again; nothing is cached between calls.
//
// A write changes only the key's own line (or adds one at the end of its section, creating the
// section and the file when missing); every other byte of the file stays as it was. The new
// file is written beside the old one, forced to the disk and renamed over it, so that a crash or
// a full disk leaves either the old file or the new one. The folder is never created.
class IniFile
{
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit IniFile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& path() const { return m_path; }

    // True when the file exists as a regular file (or a link to one).
    bool exists() const;

    // The key's value, or the default when the file, the section or the key is missing or the
    // file cannot be read. A value enclosed in double quotes is read without them.
    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Writes one key. Returns false, changing nothing, when the folder is missing, the file is
    // read-only, the disk is full, or the section or key name cannot be written (empty, holding
    // "=", "]" or a line break). Characters the code page lacks and line breaks inside the value
    // are written as "?"; a value with blanks at its ends is written in double quotes so that it
    // reads back unchanged. Never throws.
    bool write(std::string_view section, std::string_view key, std::string_view value);

private:
    std::filesystem::path m_path;
};

} // namespace calc
