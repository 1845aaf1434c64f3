#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace calc::text {

// The few text rules the engine, the log, the settings file and the batch mode share. All of them
// work on bytes: UTF-8 and Windows-1251 letters are above 127 and never match the ASCII tests.

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal point as register texts and the clipboard write it.
constexpr bool isPoint(char c)
{
    return c == '.' || c == ',';
}

// The blanks that separate words on a line.
constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// At least one character, and only the digits 0..9.
bool isDigits(std::string_view text);

// The text without the given characters at its ends.
template <typename IsTrimmed> std::string_view trimIf(std::string_view text, IsTrimmed isTrimmed)
{
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text without the characters with codes up to 32 (controls and the space) at its ends.
std::string_view trimControls(std::string_view text);

// ASCII case folding: "A".."Z" become "a".."z", every other byte stays.
constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether text is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing beyond U+10FFFF.
bool isValidUtf8(std::string_view text);

// What a decimal integer beyond the int range gives.
enum class OutOfRange
{
    Refuse, // nothing
    Clamp,  // the nearer end of the int range
};

// A decimal integer with an optional "+" or "-" and at least one digit, nothing else (no blanks).
std::optional<int> parseInteger(std::string_view text, OutOfRange outOfRange = OutOfRange::Refuse);

// A path from UTF-8 text and back. A path made from a plain std::string takes the bytes in the
// system's narrow encoding (on Windows each byte becomes a character of its own, so "Щелчок.wav"
// names another file); the UTF-8 forms keep every letter on every system. Where paths are bytes
// (Linux) the bytes pass unchanged, valid UTF-8 or not.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

} // namespace calc::text
