/*
 * Checks the small text helpers at the edges of what they accept: UTF-8 validity, digits, points
 * and blanks, trimming, case folding and integer parsing. The helpers are called directly with
 * literal input and share no state, so the tests can run in any order. Most use tables of input
 * and expected result, and non-ASCII characters recur to show that the ASCII rules leave them
 * alone.
 */
#include "util/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace calc::text {
namespace {

TEST(Text, ValidUtf8IsWellFormedTextOnly)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    // The valid row with EF BF BF and F4 8F BF BF holds the last three-byte and the last four-byte
    // code point; F4 90 80 80 is the first value past the end.
    const Case cases[] = {
        {"", true},
        {"/opt/calc/calc_tr48", true},
        {"/home/\xD0\x9F\xD1\x80\xD0\xBE/calc", true}, // Cyrillic
        {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF", true},
        {"/tmp/\xFF\xFE/calc", false}, // bytes that never occur
        {"\xD0", false},               // cut at the end
        {"\xD0 ", false},              // a lead without its continuation
        {"\x80", false},               // a stray continuation
        {"\xC0\xAF", false},           // an overlong "/"
        {"\xE0\x80\xAF", false},       // an overlong three-byte form
        {"\xED\xA0\x80", false},       // a surrogate
        {"\xF4\x90\x80\x80", false},   // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xCF\xF0\xE8", false}, // Windows-1251 text
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << ::testing::PrintToString(c.text);
}

TEST(Text, DigitsAreOnlyZeroToNineAndNeverEmpty)
{
    EXPECT_TRUE(isDigits("0123456789"));
    // The last two entries are the Arabic-Indic digit one, a digit in Unicode but not for this
    // function.
    for (const char* t : {"", " 1", "1 ", "-1", "+1", "1.5", "1,5", "١", "\xD9\xA1"})
        EXPECT_FALSE(isDigits(t)) << t;
}

TEST(Text, PointsAndBlanksAreTheirFewAsciiCharactersOnly)
{
    const std::string points = ".,";
    const std::string blanks = " \t";
    // Goes through all 256 values, the negative ones included, since a byte above 127 is negative
    // where char is signed.
    for (int code = -128; code < 128; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(isPoint(c), points.find(c) != std::string::npos) << code;
        EXPECT_EQ(isBlank(c), blanks.find(c) != std::string::npos) << code;
    }
}

TEST(Text, TrimControlsTakesEveryByteUpTo32AndNothingAbove)
{
    // "\x1F" stands in a literal of its own because a hex escape takes every hex digit after it
    // and would swallow the 5. "\x21" is 33, the first byte that must stay.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n\x01 ", ""},
        {"\x1F"
         "5 + 3\x20",
         "5 + 3"},
        {"\x21!\x21", "\x21!\x21"},
        {"\u00A0x\u00A0", "\u00A0x\u00A0"}, // UTF-8 bytes are above 127
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(trimControls(in), out) << in;
    EXPECT_EQ(trimIf("  a b  ", [](char c) { return c == ' '; }), "a b");
    // Trimming stops at the first character that the predicate refuses: the leading tab stays, and
    // the trailing tab protects nothing but itself, so only the last space goes.
    EXPECT_EQ(trimIf("\ta\t ", [](char c) { return c == ' '; }), "\ta\t");
}

TEST(Text, CaseFoldingIsAsciiOnly)
{
    EXPECT_TRUE(equalsIgnoringAsciiCase("EOkr", "eokr"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("RAD_GR", "rad_gr"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("EOkr", "EOkr "));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\u0421", "\u0441")) << "Cyrillic letters are not folded";
    // '@' and '[' are the direct neighbours of 'A' and 'Z', so a range too wide by one would
    // change them.
    EXPECT_EQ(asciiLower('@'), '@');
    EXPECT_EQ(asciiLower('['), '[');
}

TEST(Text, ParseIntegerRefusesOrClampsBeyondTheIntRange)
{
    struct Case
    {
        const char* text;
        std::optional<int> refused;
        std::optional<int> clamped;
    };
    // Clamping helps only a well-formed number that is too large or too small; malformed text
    // gives no value in either mode. The lowest int is written as -2147483647 - 1 because
    // 2147483648 alone does not fit an int.
    const Case cases[] = {
        {"0", 0, 0},
        {"+7", 7, 7},
        {"-7", -7, -7},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {"2147483648", std::nullopt, 2147483647},
        {"-2147483649", std::nullopt, -2147483647 - 1},
        {"99999999999999999999999", std::nullopt, 2147483647},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseInteger(c.text), c.refused) << c.text;
        // The same text again in the other mode: "2147483648" is refused above and becomes
        // 2147483647 here.
        EXPECT_EQ(parseInteger(c.text, OutOfRange::Clamp), c.clamped) << c.text;
    }
}

} // namespace
} // namespace calc::text
