#include "util/Text.h"

#include <algorithm>
#include <limits>

namespace calc::text {

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::string_view trimControls(std::string_view text)
{
    return trimIf(text, [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::optional<int> parseInteger(std::string_view text, OutOfRange outOfRange)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!isDigits(text))
        return std::nullopt;
    // Accumulated as a magnitude held just past the int range, so no digit count can overflow.
    constexpr long long kMax = std::numeric_limits<int>::max();
    constexpr long long kMin = std::numeric_limits<int>::min();
    long long magnitude = 0;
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

} // namespace calc::text
