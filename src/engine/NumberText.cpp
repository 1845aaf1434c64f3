// Register texts and their values.

#include "engine/NumberText.h"
#include "engine/Decimal.h"
#include "util/Text.h"

#include <algorithm>

namespace calc {

using text::isPoint;

namespace numtext {

// Needs at least one digit and accepts at most one separator, so "5." and ",5" pass, while "", "."
// and "-5" do not.
bool isNumberText(std::string_view text)
{
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (text::isDigit(c))
            ++digits;
        else if (isPoint(c))
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

} // namespace numtext

std::optional<Decimal> numberFromText(std::string_view text)
{
    if (!numtext::isNumberText(text))
        return std::nullopt;
    // Rewrites the accepted forms to one spelling before conversion: ",5" becomes "0.5" and "7."
    // becomes "7". front() needs a non-empty text, which the check above guarantees.
    std::string canonical;
    canonical.reserve(text.size() + 2);
    if (isPoint(text.front()))
        canonical += '0';
    for (char c : text)
        canonical += isPoint(c) ? '.' : c;
    if (canonical.back() == '.')
        canonical.pop_back();
    try {
        return Decimal(canonical);
    } catch (...) {
        return std::nullopt;
    }
}

// Rounds on the decimal digits themselves: takes them with their exponent, cuts and carries by
// hand, then lays them out place by place around the point.
std::string renderFixed16(const Decimal& value)
{
    constexpr int kDecimals = 16;
    constexpr int kSignificant = 16;
    const Decimal magnitude = boost::multiprecision::abs(value);
    if (magnitude == 0)
        return "0." + std::string(kDecimals, '0');

    // Every stored digit, exactly: "d.ddd...e+XX".
    const std::string sci = magnitude.str(0, std::ios_base::scientific);
    const auto ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i) {
        if (text::isDigit(sci[i]))
            digits += sci[i];
    }
    int exponent = std::stoi(sci.substr(ePos + 1)); // place value of digits[0] is 10^exponent

    // Keep 16 significant digits, but none below the 16th decimal; round half up on the rest.
    const int keep = std::min(kSignificant, exponent + kDecimals + 1);
    std::string kept;
    // Negative from exponent -18 down: such a value is less than half of 1e-16, so it becomes
    // zero.
    if (keep < 0) {
        kept = "0";
        exponent = -kDecimals;
    } else {
        const bool roundUp =
            static_cast<std::size_t>(keep) < digits.size() && digits[static_cast<std::size_t>(keep)] >= '5';
        kept = digits.substr(0, static_cast<std::size_t>(keep));
        // Reached at exponent -17, where keep is 0: 6e-17 gives 1e-16 and 4e-17 gives 0.
        if (kept.empty()) {
            // Only the digit just below the 16th decimal remains; it rounds to 1e-16 or to 0.
            kept = roundUp ? "1" : "0";
            exponent = -kDecimals;
        } else if (roundUp) {
            int k = static_cast<int>(kept.size()) - 1;
            while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') {
                kept[static_cast<std::size_t>(k)] = '0';
                --k;
            }
            // All kept digits were nines, so the number grows by one place: seventeen nines after
            // the point become 1.0000000000000000, with the exponent going from -1 to 0.
            if (k < 0) {
                kept.insert(kept.begin(), '1');
                ++exponent;
            } else {
                ++kept[static_cast<std::size_t>(k)];
            }
        }
    }

    // Places outside the kept digits read as '0', which supplies both the zeros after the point of
    // a small value and the padding at the end.
    auto digitAt = [&](int place) -> char {
        const int index = exponent - place;
        if (index < 0 || index >= static_cast<int>(kept.size()))
            return '0';
        return kept[static_cast<std::size_t>(index)];
    };
    std::string text;
    // Starting no lower than place 0 gives values below 1 their leading "0".
    for (int place = std::max(exponent, 0); place >= 0; --place)
        text += digitAt(place);
    text += '.';
    for (int place = -1; place >= -kDecimals; --place)
        text += digitAt(place);
    return text;
}

namespace numtext {

// With a point, trailing zeros go and leading ones stay: "12.500" gives "12.5". Without one, only
// leading zeros may go, since trailing zeros carry value: "007" gives "7", "100" stays. An empty
// text stays empty.
std::string normalizeNumber(std::string_view text)
{
    std::string t(calc::text::trimIf(text, [](char c) { return c == ' '; }));
    if (std::any_of(t.begin(), t.end(), isPoint)) {
        while (!t.empty() && t.back() == '0')
            t.pop_back();
        if (!t.empty() && isPoint(t.back()))
            t.pop_back();
    } else {
        std::size_t zeros = 0;
        while (t.size() - zeros >= 2 && t[zeros] == '0')
            ++zeros;
        t.erase(0, zeros);
    }
    // A pasted ".0" would otherwise become the empty text, which no register may hold.
    if (t.empty() && !text.empty())
        t = "0";
    return t;
}

// Counts leading zeros as digits, but not the point: "0.123456789" gives "0.1234567". If the
// digits that fit are all zero, as in "0.00000001", the result is plain "0".
std::string cutToEightDigits(std::string_view text, bool normalize)
{
    std::string copy;
    copy.reserve(text.size());
    int digits = 0;
    bool nonZero = false;
    for (char c : text) {
        if (digits == 8)
            break;
        copy += c;
        if (text::isDigit(c)) {
            ++digits;
            nonZero = nonZero || c != '0';
        }
    }
    std::string result;
    if (!nonZero)
        result = "0";
    else if (normalize)
        result = normalizeNumber(copy);
    else
        result = std::move(copy);
    if (!result.empty() && isPoint(result.back()))
        result.pop_back();
    return result;
}

// A zero integer part still takes one place, so "0.5" counts 1, as does "007.5"; "120" counts 3.
int integerDigitCount(std::string_view text)
{
    int count = 0;
    bool significant = false;
    for (char c : text) {
        if (isPoint(c))
            break;
        if (!text::isDigit(c))
            continue;
        significant = significant || c != '0';
        if (significant)
            ++count;
    }
    return count == 0 ? 1 : count;
}

std::pair<std::string, std::string> alignOperands(std::string_view a, std::string_view b)
{
    const int na = integerDigitCount(a);
    const int nb = integerDigitCount(b);
    std::string first(a);
    std::string second(b);
    if (na == nb)
        return {first, second};
    // The eight-digit adder: the addend with fewer integer digits loses the decimals that do not
    // fit beside the integer digits of the other.
    std::string& smaller = na < nb ? first : second;
    // The zeros in front use up digit places, so the cut drops the decimals that do not fit.
    // Beside "12345.678", "1.2345678" becomes "00001.234", and "0.0001234" vanishes to "0".
    const auto padding = static_cast<std::size_t>(std::abs(na - nb));
    smaller = cutToEightDigits(std::string(padding, '0') + smaller, false);
    smaller = cutToEightDigits(smaller, true);
    return {first, second};
}

// Takes digits without a point and keeps the first `keep` of them, zeroing the rest so that the
// places hold: "1250" with keep 2 gives "1300" by rule 0 and "1200" by rule 4. A carry out of the
// front makes the text one digit longer.
std::string roundDigits(std::string_view digits, int keep, int rule)
{
    std::string t;
    for (char c : digits) {
        if (c != ' ')
            t += c;
    }
    if (keep >= static_cast<int>(t.size()))
        return t;
    if (keep < 0)
        return "0";
    // The added zero gives a carry somewhere to go: "7" becomes "07" and, by rule 0, "10".
    if (keep == 0) {
        t.insert(t.begin(), '0');
        keep = 1;
    }
    const auto n = static_cast<std::size_t>(keep);
    // The dropped digits must be examined before the loop below overwrites them.
    const char firstDropped = t[n];
    bool laterNonZero = false;
    for (std::size_t i = n + 1; i < t.size(); ++i)
        laterNonZero = laterNonZero || t[i] != '0';
    for (std::size_t i = n; i < t.size(); ++i)
        t[i] = '0';

    bool carry = false;
    switch (rule) {
    case 0: // half up
        carry = firstDropped >= '5';
        break;
    case 1: // up
        carry = firstDropped != '0' || laterNonZero;
        break;
    case 4: { // banker's
        // An exact half goes to the even neighbour: with keep 2, "1350" gives "1400" but "1250"
        // gives "1200".
        const bool keptOdd = (t[n - 1] - '0') % 2 == 1;
        carry = firstDropped > '5' || (firstDropped == '5' && (laterNonZero || keptOdd));
        break;
    }
    default: // 2 and 3: the dropped digits become zeros
        break;
    }
    if (carry) {
        std::size_t k = n;
        while (true) {
            --k;
            if (t[k] == '9') {
                t[k] = '0';
                // Every kept digit was a nine: "996" with keep 2 and rule 0 gives "1000".
                if (k == 0) {
                    t.insert(t.begin(), '1');
                    break;
                }
            } else {
                ++t[k];
                break;
            }
        }
    }
    return t;
}

// 0 marks an argument outside 0..18 and cannot be mistaken for a result, as 0! and 1! both give 1.
unsigned long long factorial(int n)
{
    if (n < 0 || n > 18)
        return 0;
    unsigned long long product = 1;
    for (int i = 2; i <= n; ++i)
        product *= static_cast<unsigned long long>(i);
    return product;
}

} // namespace numtext
} // namespace calc
