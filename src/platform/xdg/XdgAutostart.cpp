/*
 * Builds, reads, writes and removes the desktop entry that starts a program at logon. A program
 * path goes through three layers on its way into the Exec line: doubled percent signs, quoting,
 * then string escapes. programOfExecValue undoes them from the outside in, so it and execValueFor
 * must change together. writeAutostartEntry compares the finished text with the file before
 * replacing it. An empty path stands for no usable folder, and reading, writing and removing all
 * give up on it.
 */
#include "platform/xdg/XdgAutostart.h"

#include "platform/Files.h"
#include "util/Text.h"

#include <system_error>

namespace calc::platform::xdg {

namespace {

// Characters that make an argument need quotes in an Exec value.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#`()";

// The escapes of a desktop entry's string values: the text after "Exec=" is such a value. Not
// JSON's (app/Batch.cpp): no quote escapes, no \u forms, "\s" for a space on reading.
std::string escapeStringValue(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Each pair is used up before the next is read: \\n gives a backslash and the letter n, not a line
// break. A lone backslash at the end stays.
std::string unescapeStringValue(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (const char next = text[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            // "\\" gives a backslash; any other pair is kept for the quoting rules to read.
            if (next != '\\')
                out += '\\';
            out += next;
        }
    }
    return out;
}

} // namespace

std::filesystem::path autostartFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && std::filesystem::path(config).is_absolute())
        return std::filesystem::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "autostart";
    return {};
}

std::filesystem::path autostartEntryPath(const std::string& name)
{
    const std::filesystem::path folder = autostartFolder();
    // An empty folder must stay empty: appending the name would give a relative path in the
    // current directory.
    return folder.empty() ? folder : folder / (name + ".desktop");
}

std::string execValueFor(std::string_view program)
{
    std::string argument;
    // For a$b the argument is "a\$b" with its quotes, and the string escapes then double the
    // backslash: "a\\$b". An unquoted argument needs no backslashes, since all four characters
    // that take one are reserved and force the quotes.
    const bool quoted = program.find_first_of(kReserved) != std::string_view::npos;
    if (quoted)
        argument += '"';
    for (const char c : program) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            argument += '\\';
        argument += c;
        // A single % would start a field code in an Exec value, so 50% is written 50%%.
        if (c == '%')
            argument += '%';
    }
    if (quoted)
        argument += '"';
    return escapeStringValue(argument);
}

std::string programOfExecValue(std::string_view value)
{
    const std::string text = unescapeStringValue(value);
    std::string program;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '"') {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // argument. What follows the closing quote is ignored.
        for (i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            program += text[i];
        }
        if (i == text.size())
            return {}; // no closing quote
        ++i;
    } else {
        for (; i < text.size() && text[i] != ' '; ++i)
            program += text[i];
    }
    std::string unpercented;
    // Pairs are joined only after unquoting: 50%% gives 50%, and %%%% gives %%. A single % stays.
    for (std::size_t k = 0; k < program.size(); ++k) {
        unpercented += program[k];
        if (program[k] == '%' && k + 1 < program.size() && program[k + 1] == '%')
            ++k;
    }
    return unpercented;
}

std::string autostartEntryText(const std::string& name, std::string_view program)
{
    return "[Desktop Entry]\nType=Application\nName=" + escapeStringValue(name) + "\nExec=" + execValueFor(program) +
           "\n";
}

std::string readAutostartProgram(const std::filesystem::path& entry)
{
    std::string bytes;
    if (entry.empty() || !readFileBytes(entry, bytes))
        return {};
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Any other header ends the main group, so an Exec line of another group is not taken. The
        // first Exec line in the main group decides.
        if (!line.empty() && line.front() == '[')
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.substr(0, 5) == "Exec=")
            return programOfExecValue(line.substr(5));
        start = end + 1;
    }
    return {};
}

bool writeAutostartEntry(const std::string& name, std::string_view program)
{
    const std::filesystem::path entry = autostartEntryPath(name);
    if (entry.empty() || program.empty() || !text::isValidUtf8(program))
        return false;
    const std::string text = autostartEntryText(name, program);
    // Written at every start while the option is on: an entry that already says this is left as
    // it is, which spares the start a file written and synced.
    std::string present;
    if (readFileBytes(entry, present) && present == text)
        return true;
    std::error_code ec;
    // The error code keeps a file system failure from throwing; the answer is that of the write
    // below.
    std::filesystem::create_directories(entry.parent_path(), ec);
    return replaceFileAtomically(entry, text);
}

bool removeAutostartEntry(const std::string& name)
{
    const std::filesystem::path entry = autostartEntryPath(name);
    std::error_code ec;
    // False as well when there was no entry to remove.
    return !entry.empty() && std::filesystem::remove(entry, ec);
}

} // namespace calc::platform::xdg
