#pragma once

#include "platform/Files.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// One INI file read and written the way the Windows profile functions do it, byte-compatible
// with them: Windows-1251 on disk (UTF-8 in memory), section and key names compared without
// regard to case (Latin and Cyrillic letters), the value being the text after the first "=" with
// blanks around it dropped, at most 2047 characters.
//
// The file's bytes are read once and kept; a later call reads them again only when the file
// changed on disk. A write changes only the key's own line (or adds one at the end of its
// section, creating the section and the file when missing); every other byte of the file stays
// as it was. A write that would leave the bytes as they are does not touch the disk. The new
// file is written beside the old one, forced to the disk and renamed over it, so that a crash or
// a full disk leaves either the old file or the new one. The folder is never created.
//
// Between beginBatch() and commitBatch() writes are gathered and reach the disk together, once:
// a full save is then all or nothing, and reads in between see the gathered values.
class IniFile
{
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    // indexedKeys: key names looked up often; one pass over the file finds all of them, so a
    // large file costs one pass per load instead of one per key.
    explicit IniFile(std::filesystem::path path, std::vector<std::string> indexedKeys = {});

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
    // reads back unchanged. Inside a batch only a bad name gives false; the disk is reached at
    // commitBatch(). Never throws.
    bool write(std::string_view section, std::string_view key, std::string_view value);

    void beginBatch();
    // Writes the gathered keys at once (nothing when the bytes stay as they are); false when the
    // file could not be written, which then stays as it was.
    bool commitBatch();
    bool inBatch() const { return m_batch; }

private:
    struct Span
    {
        std::size_t begin = 0; // the line's text, without its line end
        std::size_t end = 0;
    };
    // Where a section lies in the bytes and where its keys were found.
    struct SectionIndex
    {
        bool found = false;
        std::size_t insertAt = 0;                        // start of the line before which a new key goes
        bool insertNeedsLineEnd = false;                 // the file's last line, before insertAt, has no line end
        std::map<std::string, std::optional<Span>> keys; // folded key name
    };
    struct Change
    {
        std::string section; // Windows-1251 bytes
        std::string key;
        std::string line; // the whole new line text
    };

    // Reads the file again when it changed on disk since it was last read or written.
    void refresh() const;
    const SectionIndex& sectionIndex(const std::string& section) const;
    std::optional<Span> findKey(const std::string& section, const std::string& key) const;
    bool changesAlterBytes() const;
    std::string applyChanges() const;

    std::filesystem::path m_path;
    std::vector<std::string> m_indexedKeys; // folded Windows-1251 names

    mutable bool m_loaded = false;
    mutable bool m_present = false;
    mutable std::string m_bytes;
    mutable platform::FileStamp m_stamp;
    mutable std::map<std::string, SectionIndex> m_sections; // folded section name

    bool m_batch = false;
    std::vector<Change> m_changes;
};

} // namespace calc
