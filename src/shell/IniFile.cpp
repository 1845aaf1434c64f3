#include "shell/IniFile.h"

#include "util/Cp1251.h"
#include "util/FileReplace.h"
#include "util/Text.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace calc {

namespace {

// One line of the file as it lies on disk: its text and its own line end ("\r\n", "\n" or
// nothing for a last line without one), so that untouched lines are written back byte for byte.
struct Line
{
    std::string text;
    std::string end;
};

std::vector<Line> splitLines(const std::string& bytes)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        std::size_t textEnd = nl;
        if (textEnd > start && bytes[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({bytes.substr(start, textEnd - start), bytes.substr(textEnd, nl + 1 - textEnd)});
        start = nl + 1;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    return text::trimIf(s, isBlank);
}

// Case folding of one Windows-1251 byte: Latin and Cyrillic capitals to their small letters.
unsigned char foldCase(unsigned char c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(text::asciiLower(static_cast<char>(c)));
    if (c >= 0xC0 && c <= 0xDF) // А..Я
        return static_cast<unsigned char>(c + 0x20);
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
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return trim(line.substr(1));
    return trim(line.substr(1, close - 1));
}

// The key name of a "key=value" line, or nothing when the line holds no "=" or no name.
std::optional<std::string_view> keyName(std::string_view line)
{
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
    std::string_view value = trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value.substr(0, IniFile::kMaxValueLength);
}

// The first line of the section and the end of the section (the index of the next section's
// header, or the number of lines); nothing when the section is missing.
struct SectionRange
{
    std::size_t first;
    std::size_t end;
};

std::optional<SectionRange> findSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (!name || !sameName(*name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionName(lines[end].text))
            ++end;
        return SectionRange{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, SectionRange range, std::string_view key)
{
    for (std::size_t i = range.first; i < range.end; ++i) {
        const auto name = keyName(lines[i].text);
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

bool validName(std::string_view name, bool isSection)
{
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
    for (char& c : bytes) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = '?';
    }
    const bool padded = !bytes.empty() && (isBlank(bytes.front()) || isBlank(bytes.back()));
    const bool quoted = bytes.size() >= 2 && bytes.front() == '"' && bytes.back() == '"';
    if (padded || quoted)
        return '"' + bytes + '"';
    return bytes;
}

} // namespace

bool IniFile::exists() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(m_path, ec);
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::string bytes;
    if (!exists() || !readFileBytes(m_path, bytes))
        return std::string(defaultValue);
    const std::vector<Line> lines = splitLines(bytes);
    const std::string sectionBytes = cp1251::fromUtf8(section);
    const std::string keyBytes = cp1251::fromUtf8(key);
    const auto range = findSection(lines, sectionBytes);
    if (!range)
        return std::string(defaultValue);
    const auto index = findKey(lines, *range, keyBytes);
    if (!index)
        return std::string(defaultValue);
    return cp1251::toUtf8(valueOf(lines[*index].text));
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    try {
        const std::string sectionBytes = cp1251::fromUtf8(section);
        const std::string keyBytes = cp1251::fromUtf8(key);
        if (!validName(sectionBytes, true) || !validName(keyBytes, false))
            return false;

        // A link is followed, so that the file it points to is replaced rather than the link.
        std::error_code ec;
        std::filesystem::path target = m_path;
        if (std::filesystem::is_symlink(m_path, ec)) {
            target = std::filesystem::weakly_canonical(m_path, ec);
            if (ec)
                return false;
        }

        std::string bytes;
        if (std::filesystem::exists(target, ec) && !readFileBytes(target, bytes))
            return false;
        std::vector<Line> lines = splitLines(bytes);
        const std::string newText = keyBytes + "=" + encodeValue(value);

        if (const auto range = findSection(lines, sectionBytes)) {
            if (const auto index = findKey(lines, *range, keyBytes)) {
                lines[*index].text = newText;
            } else {
                // After the section's last line that is not blank, before any blank lines that
                // separate it from the next section.
                std::size_t at = range->end;
                while (at > range->first && trim(lines[at - 1].text).empty())
                    --at;
                if (at == lines.size() && !lines.empty() && lines.back().end.empty())
                    lines.back().end = "\r\n";
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{newText, "\r\n"});
            }
        } else {
            if (!lines.empty() && lines.back().end.empty())
                lines.back().end = "\r\n";
            lines.push_back({"[" + sectionBytes + "]", "\r\n"});
            lines.push_back({newText, "\r\n"});
        }

        std::string out;
        out.reserve(bytes.size() + newText.size() + 16);
        for (const Line& line : lines) {
            out += line.text;
            out += line.end;
        }
        return replaceFileAtomically(target, out);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace calc
