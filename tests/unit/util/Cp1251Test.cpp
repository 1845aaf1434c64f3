/*
 * Checks the conversion between UTF-8 and Windows-1251 in both directions, with expected bytes
 * written as numbers so that no converter checks itself alone. Known characters are compared with
 * their code page bytes, and all 256 bytes are sent through toUtf8 and back through fromUtf8. Text
 * that the code page cannot hold, or that is not UTF-8, must turn into question marks.
 */
#include "util/Cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace calc {
namespace {

// Takes int because a braced list of char would refuse constants such as 0xCF as narrowing where
// char is signed.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

TEST(Cp1251, LogCharactersBecomeTheirSingleBytes)
{
    // The characters a log line can hold: ASCII, Cyrillic with Ё/ё, the no-break space of the
    // result separator, the degree sign of the angle terms.
    EXPECT_EQ(cp1251::fromUtf8("П= П+124 =\u00A0124"),
              bytes({0xCF, '=', ' ', 0xCF, '+', '1', '2', '4', ' ', '=', 0xA0, '1', '2', '4'}));
    EXPECT_EQ(cp1251::fromUtf8("АБВЯабвяЁё"), bytes({0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xE2, 0xFF, 0xA8, 0xB8}));
    EXPECT_EQ(cp1251::fromUtf8("sin(30\u00B0)"), bytes({'s', 'i', 'n', '(', '3', '0', 0xB0, ')'}));
    EXPECT_EQ(cp1251::fromUtf8("\u20AC\u2116\u0490\u0491\u2014"), bytes({0x88, 0xB9, 0xA5, 0xB4, 0x97}));
    // The length keeps the zero byte in the string; the conversion must not stop there.
    EXPECT_EQ(cp1251::fromUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = cp1251::toUtf8(one);
        EXPECT_EQ(cp1251::fromUtf8(utf8), one) << "byte " << b;
        if (b >= 0x80) {
            // In UTF-8 a single byte can only be ASCII, so an upper-half byte that gave one byte
            // would have been confused with an ASCII character.
            EXPECT_GE(utf8.size(), 2u) << "byte " << b << " must leave ASCII";
        }
    }
    EXPECT_EQ(cp1251::toUtf8(bytes({0xCF, 0xF0, 0xE8, 0xEC, 0xE5, 0xF0, 0xA0, 0xB0})), "Пример\u00A0\u00B0");
}

TEST(Cp1251, WhatTheCodePageLacksBecomesOneQuestionMark)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // A well-formed character gives one mark whatever its length. In broken text, a beginning that
    // could still have been completed gives one (E2 82), while bytes that can start nothing valid
    // give one each: after ED, A0 is not allowed, hence three.
    const Case cases[] = {
        {"CJK", "x\u6F22y", "x?y"},
        {"four-byte emoji", "\U0001F600", "?"},
        {"Latin with accent", "\u00E9", "?"},
        {"truncated sequence at the end", "a\xD0", "a?"},
        {"truncated three-byte sequence", "\xE2\x82z", "?z"},
        {"stray continuation bytes", "\x80\x80", "??"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp1251::fromUtf8(c.utf8), c.expected) << c.name;
}

TEST(Cp1251, TheUndefinedByteSurvivesAReadAndAWrite)
{
    // A UTF-8 "И" (D0 98) in a file read as Windows-1251 must be written back unchanged.
    const std::string utf8I = "\xD0\x98";
    EXPECT_EQ(cp1251::fromUtf8(cp1251::toUtf8(utf8I)), utf8I);
    // The whole range in one string also shows that neighbouring bytes do not affect each other.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(cp1251::fromUtf8(cp1251::toUtf8(all)), all);
}

} // namespace
} // namespace calc
