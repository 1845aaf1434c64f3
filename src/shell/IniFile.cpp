/*
 * Reads and writes keys of a Windows-1251 INI file, keeping the bytes of the lines it does not
 * change. A read refreshes a cached copy of the file, finds the key's line as a span of bytes and
 * decodes its value to UTF-8. A write queues a change; commitBatch reads the file again, splices
 * the queued lines in and replaces the file as a whole. Section indexes hold offsets into m_bytes,
 * so they must be dropped whenever those bytes change. The const reading methods update this cache
 * too.
 */
#include "shell/IniFile.h"

#include "util/Cp1251.h"
#include "util/Text.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>

namespace calc {

namespace {

std::string_view trim(std::string_view s)
{
    return text::trimIf(s, text::isBlank);
}

// Case folding of one Windows-1251 byte: Latin and Cyrillic capitals to their small letters.
unsigned char foldCase(unsigned char c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(text::asciiLower(static_cast<char>(c)));
    if (c >= 0xC0 && c <= 0xDF) // А..Я
        return static_cast<unsigned char>(c + 0x20);
    // These capitals have no common distance to their small letters: 0x80 goes to 0x90, but 0xA1
    // to 0xA2, so each is listed.
    switch (c) {
    case 0xA8: // Ё
        return 0xB8;
    case 0x80: // Ђ
        return 0x90;
    case 0x81: // Ѓ
        return 0x83;
    case 0x8A: // Љ
        return 0x9A;
    case 0x8C: // Њ
        return 0x9C;
    case 0x8D: // Ќ
        return 0x9D;
    case 0x8E: // Ћ
        return 0x9E;
    case 0x8F: // Џ
        return 0x9F;
    case 0xA1: // Ў
        return 0xA2;
    case 0xA3: // Ј
        return 0xBC;
    case 0xA5: // Ґ
        return 0xB4;
    case 0xAA: // Є
        return 0xBA;
    case 0xAF: // Ї
        return 0xBF;
    case 0xB2: // І
        return 0xB3;
    case 0xBD: // Ѕ
        return 0xBE;
    default:
        return c;
    }
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The name of a section header line ("[Settings]"), or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Text after the bracket is ignored, and a header without one still counts: "[Main] x" and
    // "[Main" both name Main.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return trim(line.substr(1));
    return trim(line.substr(1, close - 1));
}

// The key name of a "key=value" line, or nothing when the line holds no "=" or no name.
std::optional<std::string_view> keyName(std::string_view line)
{
    // The first "=" splits the line, so "a=b=c" has the name a and the value b=c. A leading
    // semicolon is not special: ";a=1" has the name ";a" and does not match a.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    return key;
}

std::string_view valueOf(std::string_view line)
{
    // Blanks outside the quotes go first, then one pair of quotes, so blanks inside them survive.
    // The length limit comes last and counts bytes, which cannot split a character in this
    // encoding.
    std::string_view value = trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value.substr(0, IniFile::kMaxValueLength);
}

// The form in which names serve as map keys. It must fold just as sameName does, or the index and
// the direct search would disagree.
std::string folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return out;
}

// One line of the bytes: its text without the line end, and where the next line starts. Only LF
// ends a line; a CR before it belongs to the line end.
struct LineAt
{
    std::string_view text;
    std::size_t next;
    bool hasEnd;
};

// Needs pos below the size of the bytes. The next position is then always beyond pos, which is
// what ends the callers' loops.
LineAt lineAt(const std::string& bytes, std::size_t pos)
{
    const void* found = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    if (!found)
        return {std::string_view(bytes).substr(pos), bytes.size(), false};
    const auto nl = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    std::size_t textEnd = nl;
    if (textEnd > pos && bytes[textEnd - 1] == '\r')
        --textEnd;
    return {std::string_view(bytes).substr(pos, textEnd - pos), nl + 1, true};
}

bool validName(std::string_view name, bool isSection)
{
    // Names are trimmed on reading, so one with blanks at its ends could be written but not found
    // again.
    if (trim(name).empty() || trim(name).size() != name.size())
        return false;
    for (char c : name) {
        if (c == '\r' || c == '\n' || c == '\0' || c == '=' || (isSection && c == ']'))
            return false;
    }
    // A key line that began with "[" would read as a section header.
    return isSection || name.front() != '[';
}

std::string encodeValue(std::string_view utf8)
{
    std::string bytes = cp1251::fromUtf8(utf8);
    // A line break inside a value would start a new line of the file and could pass for another
    // key or a header.
    for (char& c : bytes) {
        if (c == '\r' || c == '\n')
            c = '?';
    }
    // Undoes in advance what valueOf strips. A value with a blank at an end is quoted to keep it,
    // and one already in quotes gets a second pair: "a" is stored as ""a"" and reads back as "a".
    const bool padded = !bytes.empty() && (text::isBlank(bytes.front()) || text::isBlank(bytes.back()));
    const bool quoted = bytes.size() >= 2 && bytes.front() == '"' && bytes.back() == '"';
    if (padded || quoted)
        return '"' + bytes + '"';
    return bytes;
}

} // namespace

IniFile::IniFile(std::filesystem::path path, std::vector<std::string> indexedKeys) : m_path(std::move(path))
{
    for (const std::string& key : indexedKeys)
        m_indexedKeys.push_back(folded(cp1251::fromUtf8(key)));
}

bool IniFile::exists() const
{
    return platform::regularFileStamp(m_path).has_value();
}

void IniFile::refresh() const
{
    const auto stamp = platform::regularFileStamp(m_path);
    // A missing file is a known state, not a failure: reads give their defaults. The stamp is
    // asked for again on each refresh, so a file that appears later is noticed.
    if (!stamp) {
        m_loaded = true;
        m_present = false;
        m_bytes.clear();
        m_sections.clear();
        return;
    }
    // An equal stamp spares the reading only when it is settled; otherwise the bytes are read
    // again and compared.
    if (m_loaded && m_present && *stamp == m_stamp && m_stamp.settled())
        return;
    std::string bytes;
    platform::FileStamp readStamp;
    if (!platform::readFileBytes(m_path, bytes, &readStamp)) {
        m_loaded = false; // unreadable: try again next time
        m_present = false;
        m_bytes.clear();
        m_sections.clear();
        return;
    }
    m_stamp = readStamp;
    // With the same bytes under a new stamp the section indexes still hold, so they are kept.
    if (m_loaded && m_present && bytes == m_bytes)
        return;
    m_loaded = true;
    m_present = true;
    m_bytes = std::move(bytes);
    m_sections.clear();
}

const IniFile::SectionIndex& IniFile::sectionIndex(const std::string& section) const
{
    const std::string name = folded(section);
    // The reference handed out points into m_sections and does not outlive a clearing of it, such
    // as refresh may do.
    if (const auto it = m_sections.find(name); it != m_sections.end())
        return it->second;
    SectionIndex index;
    index.insertAt = m_bytes.size();
    for (std::size_t pos = 0; pos < m_bytes.size();) {
        const LineAt line = lineAt(m_bytes, pos);
        if (const auto header = sectionName(line.text)) {
            if (index.found)
                break; // the next section's header ends this one
            if (sameName(*header, section)) {
                index.found = true;
                index.insertAt = line.next;
                index.insertNeedsLineEnd = !line.hasEnd;
            }
        } else if (index.found) {
            // Blank lines do not move the insertion point, so a new key goes above the gap before
            // the next section. In "[A]", "x=1", an empty line and "[B]", all ended by CR LF, it
            // is 10, just after x=1, and not 12.
            if (!trim(line.text).empty()) {
                index.insertAt = line.next;
                index.insertNeedsLineEnd = !line.hasEnd;
            }
            const auto key = keyName(line.text);
            if (key) {
                const std::string foldedKey = folded(*key);
                const bool wanted =
                    std::find(m_indexedKeys.begin(), m_indexedKeys.end(), foldedKey) != m_indexedKeys.end();
                // Of several lines with the same key the first counts. The span leaves out the
                // line end, so a replaced line keeps the one it had.
                if (wanted && !index.keys.count(foldedKey))
                    index.keys[foldedKey] = Span{pos, pos + line.text.size()};
            }
        }
        pos = line.next;
    }
    if (!index.found)
        index.insertNeedsLineEnd = !m_bytes.empty() && m_bytes.back() != '\n';
    // Indexed keys that were not met are entered as absent, which lets findKey answer for them
    // without another pass.
    for (const std::string& key : m_indexedKeys)
        index.keys.try_emplace(key, std::nullopt);
    return m_sections.emplace(name, std::move(index)).first->second;
}

std::optional<IniFile::Span> IniFile::findKey(const std::string& section, const std::string& key) const
{
    const SectionIndex& index = sectionIndex(section);
    if (!index.found)
        return std::nullopt;
    const std::string foldedKey = folded(key);
    if (const auto it = index.keys.find(foldedKey); it != index.keys.end())
        return it->second;
    // A key that is not indexed: one pass over the section, remembered.
    std::optional<Span> found;
    // Must choose as sectionIndex does: the first section of that name, and in it the first line
    // with the key.
    bool inSection = false;
    for (std::size_t pos = 0; pos < m_bytes.size();) {
        const LineAt line = lineAt(m_bytes, pos);
        if (const auto header = sectionName(line.text)) {
            if (inSection)
                break;
            inSection = sameName(*header, section);
        } else if (inSection) {
            const auto name = keyName(line.text);
            if (name && sameName(*name, key)) {
                found = Span{pos, pos + line.text.size()};
                break;
            }
        }
        pos = line.next;
    }
    // An absent key is remembered too, so asking for it again costs no search until the bytes
    // change.
    m_sections[folded(section)].keys[foldedKey] = found;
    return found;
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    try {
        const std::string sectionBytes = cp1251::fromUtf8(section);
        const std::string keyBytes = cp1251::fromUtf8(key);
        // A key written in this batch reads as written.
        for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
            if (sameName(it->section, sectionBytes) && sameName(it->key, keyBytes))
                return cp1251::toUtf8(valueOf(it->line));
        }
        // Within a batch the file is not looked at again: reads see the bytes taken by beginBatch,
        // with the queued changes over them.
        if (!m_batch)
            refresh();
        if (!m_present)
            return std::string(defaultValue);
        // The default is for a missing key only: a line "key=" gives an empty string.
        const auto span = findKey(sectionBytes, keyBytes);
        if (!span)
            return std::string(defaultValue);
        return cp1251::toUtf8(valueOf(std::string_view(m_bytes).substr(span->begin, span->end - span->begin)));
    } catch (const std::exception&) {
        return std::string(defaultValue);
    }
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    try {
        Change change{cp1251::fromUtf8(section), cp1251::fromUtf8(key), {}};
        if (!validName(change.section, true) || !validName(change.key, false))
            return false;
        change.line = change.key + "=" + encodeValue(value);
        // A write outside a batch is a batch of one. Inside a batch, true means only that the
        // change is queued; commitBatch tells whether it reached the file.
        const bool single = !m_batch;
        if (single)
            beginBatch();
        // One change for each key: two would give applyChanges two edits of the same span, or two
        // lines for a new key.
        const auto same = std::find_if(m_changes.begin(), m_changes.end(), [&](const Change& c) {
            return sameName(c.section, change.section) && sameName(c.key, change.key);
        });
        if (same != m_changes.end())
            same->line = std::move(change.line); // the key keeps the place of its first write
        else
            m_changes.push_back(std::move(change));
        return single ? commitBatch() : true;
    } catch (const std::exception&) {
        if (!m_batch)
            m_changes.clear();
        return false;
    }
}

void IniFile::beginBatch()
{
    // Takes the bytes that reads in the batch will see. Changes left from a batch that was not
    // committed are dropped.
    refresh();
    m_batch = true;
    m_changes.clear();
}

bool IniFile::changesAlterBytes() const
{
    for (const Change& change : m_changes) {
        const auto span = sectionIndex(change.section).found ? findKey(change.section, change.key) : std::nullopt;
        // The whole line is compared, not the value: "Size = 2" differs from "Size=2" and is
        // rewritten.
        if (!span || std::string_view(m_bytes).substr(span->begin, span->end - span->begin) != change.line)
            return true;
    }
    return false;
}

std::string IniFile::applyChanges() const
{
    struct Edit
    {
        std::size_t at;
        std::size_t removed;
        std::string text;
    };
    // Places are offsets into the old bytes, so no edit shifts another; the new bytes are put
    // together in one pass afterwards.
    std::vector<Edit> edits;
    bool endTerminated = m_bytes.empty() || m_bytes.back() == '\n';
    std::vector<std::string> createdSections;
    for (const Change& change : m_changes) {
        const SectionIndex& index = sectionIndex(change.section);
        const bool created = std::any_of(createdSections.begin(), createdSections.end(),
                                         [&](const std::string& s) { return sameName(s, change.section); });
        if (index.found) {
            if (const auto span = findKey(change.section, change.key)) {
                edits.push_back({span->begin, span->end - span->begin, change.line});
                continue;
            }
        }
        const std::size_t at = index.found ? index.insertAt : m_bytes.size();
        std::string text;
        // Keeps an insertion at the end from joining an unfinished last line: "x=1" with y=2 added
        // becomes "x=1", a line end, then "y=2". Only the first such insertion needs it.
        if (at == m_bytes.size() && !endTerminated) {
            text = "\r\n";
            endTerminated = true;
        }
        if (!index.found && !created) {
            text += "[" + change.section + "]\r\n";
            createdSections.push_back(change.section);
        }
        text += change.line + "\r\n";
        edits.push_back({at, 0, std::move(text)});
    }
    // Insertions before a line come before a replacement of that line; equal places keep the
    // order of the writes.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.at < b.at || (a.at == b.at && a.removed == 0 && b.removed != 0);
    });
    std::string out;
    std::size_t added = 0;
    for (const Edit& e : edits)
        added += e.text.size();
    out.reserve(m_bytes.size() + added);
    // The first old byte not yet dealt with. Replacing 3 bytes at 5 copies bytes 0 to 4, adds the
    // new text and goes on at 8. The edits must be sorted and must not overlap, or the length e.at
    // - pos would wrap round.
    std::size_t pos = 0;
    for (const Edit& e : edits) {
        out.append(m_bytes, pos, e.at - pos);
        out += e.text;
        pos = e.at + e.removed;
    }
    out.append(m_bytes, pos, std::string::npos);
    return out;
}

bool IniFile::commitBatch()
{
    m_batch = false;
    if (m_changes.empty())
        return true;
    try {
        // The file may have changed since beginBatch. Reading it again keeps those changes, and
        // the keys are then searched for in the new bytes.
        refresh();
        // Something that is not a readable regular file (a folder, a file we may not read) is
        // not replaced; a link to nothing is, by a regular file.
        if (!m_present && platform::entryExists(m_path)) {
            m_changes.clear();
            return false;
        }
        // Most writes give a key the value it has: then no copy of a large file is made at all.
        if (m_present && !changesAlterBytes()) {
            m_changes.clear();
            return true;
        }
        std::string bytes = applyChanges();
        // Dropped before the file is replaced, so after a failure the caller has to write the
        // values again.
        m_changes.clear();
        if (m_present && bytes == m_bytes)
            return true;
        if (!platform::replaceFileAtomically(m_path, bytes))
            return false;
        // The cache takes over what was just written, which can spare the next read a load. The
        // old offsets no longer fit these bytes, so the indexes go.
        m_bytes = std::move(bytes);
        m_sections.clear();
        const auto stamp = platform::regularFileStamp(m_path);
        // Should the file be gone again already, the cache counts as not loaded and the next
        // refresh starts afresh.
        m_present = stamp.has_value();
        m_loaded = m_present;
        if (stamp)
            m_stamp = *stamp;
        return true;
    } catch (const std::exception&) {
        m_changes.clear();
        return false;
    }
}

} // namespace calc
