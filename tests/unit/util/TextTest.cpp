#include "util/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace calc::text {
namespace {

TEST(Text, DigitsAreOnlyZeroToNineAndNeverEmpty)
{
    EXPECT_TRUE(isDigits("0123456789"));
    for (const char* t : {"", " 1", "1 ", "-1", "+1", "1.5", "1,5", "١", "\xD9\xA1"})
        EXPECT_FALSE(isDigits(t)) << t;
}

TEST(Text, PointsAndBlanksAreTheirFewAsciiCharactersOnly)
{
    const std::string points = ".,";
    const std::string blanks = " \t";
    for (int code = -128; code < 128; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(isPoint(c), points.find(c) != std::string::npos) << code;
        EXPECT_EQ(isBlank(c), blanks.find(c) != std::string::npos) << code;
    }
}

TEST(Text, TrimControlsTakesEveryByteUpTo32AndNothingAbove)
{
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
    EXPECT_EQ(trimIf("\ta\t ", [](char c) { return c == ' '; }), "\ta\t");
}

TEST(Text, CaseFoldingIsAsciiOnly)
{
    EXPECT_TRUE(equalsIgnoringAsciiCase("EOkr", "eokr"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("RAD_GR", "rad_gr"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("EOkr", "EOkr "));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\u0421", "\u0441")) << "Cyrillic letters are not folded";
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
        EXPECT_EQ(parseInteger(c.text, OutOfRange::Clamp), c.clamped) << c.text;
    }
}

} // namespace
} // namespace calc::text
