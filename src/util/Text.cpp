/*
 * Small text helpers: byte classification and trimming, UTF-8 validation, integer parsing and path
 * conversion. They work on bytes without regard to locale, and parseInteger relies on isDigits to
 * reject everything but plain digits before it does arithmetic.
 */
#include "util/Text.h"

#include <algorithm>
#include <limits>

namespace calc::text {

bool isDigits(std::string_view text)
{
    // all_of is true for an empty range, so emptiness is ruled out separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::string_view trimControls(std::string_view text)
{
    // Without the cast, a signed char would make the bytes of non-ASCII characters negative and
    // trim them as controls.
    return trimIf(text, [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The range of the second byte narrows for the leads that could start an overlong form, a
        // surrogate or a value past U+10FFFF; every other continuation byte is 80..BF.
        int count = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The lead and its count continuation bytes must all fit: E2 82 at the end leaves 2 bytes
        // with count 2, so it is refused before the loop reads past the end.
        if (text.size() - i <= static_cast<std::size_t>(count))
            return false;
        for (int k = 1; k <= count; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += static_cast<std::size_t>(count) + 1;
    }
    return true;
}

std::optional<int> parseInteger(std::string_view text, OutOfRange outOfRange)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Also refuses a lone sign, which leaves nothing behind it, and a second sign as in "+-5".
    if (!isDigits(text))
        return std::nullopt;
    // Accumulated as a magnitude held just past the int range, so no digit count can overflow.
    constexpr long long kMax = std::numeric_limits<int>::max();
    constexpr long long kMin = std::numeric_limits<int>::min();
    long long magnitude = 0;
    // The cap is 2147483649, one beyond the magnitude of the lowest int, so "-2147483648" still
    // parses exactly. "99999999999" stops at the cap and is then either refused or clamped to
    // 2147483647.
    for (char c : text)
        magnitude = std::min(magnitude * 10 + (c - '0'), -kMin + 1);
    const long long value = negative ? -magnitude : magnitude;
    if (value > kMax || value < kMin) {
        if (outOfRange == OutOfRange::Refuse)
            return std::nullopt;
        return static_cast<int>(std::clamp(value, kMin, kMax));
    }
    return static_cast<int>(value);
}

std::filesystem::path pathFromUtf8(std::string_view text)
{
    // The char8_t string makes the path read the bytes as UTF-8 instead of the platform's narrow
    // encoding.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace calc::text
