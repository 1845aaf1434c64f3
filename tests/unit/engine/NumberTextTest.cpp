// The register-text helpers and the decimal rendering behind setResult.

#include "engine/NumberText.h"
#include "EngineTestSupport.h"
#include "engine/Decimal.h"

namespace calc::test {
namespace {

// Either separator is read, and either side of it may be empty: "12." gives 12 and ".5" gives 0.5.
// Leading zeros carry no value, so "007" equals 7.
TEST(NumberFromText, ReadsDigitsWithOnePointOrComma)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12.", "12"}, {".5", "0.5"}, {"0,5", "0.5"}, {"007", "7"}, {"1234567.8", "1234567.8"}, {"0", "0"},
    };
    for (const auto& [text, value] : cases) {
        const auto read = numberFromText(text);
        // ASSERT rather than EXPECT, because the next line dereferences the optional and an empty
        // one must not get that far.
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, Decimal(value)) << text;
    }
}

TEST(NumberFromText, RejectsEverythingElse)
{
    // A sign is refused because register texts hold digits only and the sign lives apart in signX.
    // Blanks are not trimmed here, a lone separator has no digit to read, and the last text shows
    // that digits outside ASCII do not count. Both functions must agree on each text.
    for (const char* text :
         {"1e5", " 5", "5 ", "+5", "-5", "0x10", "inf", "nan", "1.2.3", "1,2.3", ".", ",", "", "12a", "١٢"}) {
        EXPECT_FALSE(numberFromText(text).has_value()) << '"' << text << '"';
        EXPECT_FALSE(numtext::isNumberText(text)) << '"' << text << '"';
    }
}

TEST(RenderFixed16, RoundsToSixteenDigitsAndPads)
{
    // Two roundings take part, one to sixteen significant digits and one to sixteen decimals.
    // 99999999.999999999 has seventeen significant digits, so it becomes 100000000 although its
    // nine decimals would fit; 0.00000000000000005 is rounded at the sixteenth decimal, where a
    // half goes up to 1. The minus of -2.5 is dropped, so callers have to keep the sign
    // themselves.
    const std::pair<Decimal, const char*> cases[] = {
        {Decimal(2) / 3, "0.6666666666666667"},
        {Decimal("485.254086"), "485.2540860000000000"},
        {Decimal(0), "0.0000000000000000"},
        {Decimal("99999999.999999999"), "100000000.0000000000000000"},
        {Decimal("0.12345678901234567"), "0.1234567890123457"},
        {Decimal("0.000000123456789012345678"), "0.0000001234567890"},
        {Decimal("-2.5"), "2.5000000000000000"},
        {Decimal("0.99999999999999999"), "1.0000000000000000"},
        {Decimal("0.00000000000000004"), "0.0000000000000000"},
        {Decimal("0.00000000000000005"), "0.0000000000000001"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(renderFixed16(value), text) << value;
}

// The value is cut, not rounded, to eight digits, and the zero before the point counts as one:
// 0.6666666 has eight. A result cut down to zero also loses its minus.
TEST(setResult, CutsAppliesTheLimitsAndSetsTheSign)
{
    struct Case
    {
        const char* value;
        const char* regX;
        int sign;
        bool error;
    };
    // From 100000000 on, the value is divided by 10^8 and the error flag goes up: 48525408600
    // becomes 485.254086 and is cut to 485.25408. From 10^16 on only "0" with a plus sign is left.
    // 0.99999999999999999 yields "1" because the sixteen-digit rounding comes before the cut.
    const Case cases[] = {
        {"0.6666666666666667", "0.6666666", 1, false},
        {"-485.254086", "485.25408", -1, false},
        {"0.000000099", "0", 1, false},
        {"-0.000000099", "0", 1, false},
        {"0.0000001", "0.0000001", 1, false},
        {"99999999.99", "99999999", 1, false},
        {"100000000", "1", 1, true},
        {"-48525408600", "485.25408", -1, true},
        {"9999999999999999", "99999999", 1, true},
        {"10000000000000000", "0", 1, true},
        {"-10000000000000000", "0", 1, true},
        {"0.99999999999999999", "1", 1, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh state, since an error flag raised by one row would stay up for
        // the next.
        EngineState state;
        setResult(state, Decimal(c.value));
        EXPECT_EQ(state.regX, c.regX) << c.value;
        EXPECT_EQ(state.signX, c.sign) << c.value;
        EXPECT_EQ(state.errorFlag, c.error) << c.value;
    }
}

TEST(setResult, NeverClearsTheErrorFlag)
{
    // setResult only ever raises the flag. The good result 5 is stored as usual, yet an error from
    // an earlier step stays visible.
    EngineState state;
    state.errorFlag = true;
    setResult(state, Decimal(5));
    EXPECT_TRUE(state.errorFlag);
    EXPECT_EQ(state.regX, "5");
}

TEST(NormalizeNumber, TidiesRegisterTexts)
{
    // Zeros are dropped at the end only behind a separator, so "100" keeps its zeros while "3.000"
    // loses the separator as well. Leading zeros go until one digit is left, a comma stays a
    // comma, and empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"0.5", "0.5"},    {"12.50", "12.5"}, {"3.", "3"},    {"3.000", "3"},  {"007", "7"},
        {"00000000", "0"}, {"0", "0"},        {" 12 ", "12"}, {"0,50", "0,5"}, {"0.000", "0"},
        {".0", "0"},       {"", ""},          {"100", "100"}, {"10.", "10"},
    };
    for (const auto& [text, normal] : cases)
        EXPECT_EQ(numtext::normalizeNumber(text), normal) << '"' << text << '"';
}

TEST(CutToEightDigits, TruncatesAfterTheEighthDigit)
{
    // The separator is not counted among the eight digits. With normalize off, padding zeros
    // survive on both sides: "0000001.2345678" keeps seven integer digits and one decimal. A
    // separator left without decimals is dropped in either mode, as "12345678.9" shows.
    struct Case
    {
        const char* text;
        bool normalize;
        const char* cut;
    };
    const Case cases[] = {
        {"0.6666666666666667", true, "0.6666666"},
        {"485.2540860000000000", true, "485.25408"},
        {"0.0000000995", true, "0"},
        {"12345678.9", true, "12345678"},
        {"12345678.9", false, "12345678"},
        {"1.5000000000000000", true, "1.5"},
        {"1.5000000000000000", false, "1.5000000"},
        {"00000001.5", false, "00000001"},
        {"0000001.2345678", false, "0000001.2"},
        {"3.0000000000000000", true, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numtext::cutToEightDigits(c.text, c.normalize), c.cut) << c.text << " " << c.normalize;
}

// Leading zeros do not count, but the answer is at least 1, even for ".5", which has no integer
// digit at all.
TEST(IntegerDigitCount, CountsSignificantIntegerDigits)
{
    EXPECT_EQ(numtext::integerDigitCount("12345"), 5);
    EXPECT_EQ(numtext::integerDigitCount("0.5"), 1);
    EXPECT_EQ(numtext::integerDigitCount("0"), 1);
    EXPECT_EQ(numtext::integerDigitCount("0012"), 2);
    EXPECT_EQ(numtext::integerDigitCount("12,75"), 2);
    EXPECT_EQ(numtext::integerDigitCount(".5"), 1);
}

TEST(AlignOperands, ReproducesTheEightDigitAdder)
{
    using Pair = std::pair<std::string, std::string>;
    // The operand with fewer integer digits is filled with zeros to the other's length and then
    // cut to eight digits. Beside 1234567, 1.2345678 becomes 0000001.2 and loses six decimals. If
    // only zeros survive the cut, the text collapses to "0", so adding 0.5 to 12345678 changes
    // nothing.
    EXPECT_EQ(numtext::alignOperands("12345678", "0.5"), Pair("12345678", "0"));
    EXPECT_EQ(numtext::alignOperands("1234567", "1.2345678"), Pair("1234567", "0000001.2"));
    EXPECT_EQ(numtext::alignOperands("1.2345678", "1234567"), Pair("0000001.2", "1234567"));
    EXPECT_EQ(numtext::alignOperands("12.5", "34.25"), Pair("12.5", "34.25"));
    EXPECT_EQ(numtext::alignOperands("1000", "0.0000001"), Pair("1000", "0"));
}

TEST(Factorial, MultipliesUpToEighteen)
{
    // 0 means "no result", which is unambiguous because no factorial is zero. 18! has sixteen
    // digits; 19! is about 1.2e17, past the 10^16 from which setResult can only show "0".
    EXPECT_EQ(numtext::factorial(0), 1u);
    EXPECT_EQ(numtext::factorial(1), 1u);
    EXPECT_EQ(numtext::factorial(10), 3628800u);
    EXPECT_EQ(numtext::factorial(18), 6402373705728000u);
    EXPECT_EQ(numtext::factorial(19), 0u);
    EXPECT_EQ(numtext::factorial(-1), 0u);
}

TEST(ComputeFunction, AgreesWithExactValuesFarBeyondEightDigits)
{
    // Against 30-digit reference values: the decimal functions are good to far more than the
    // sixteen digits the rendering keeps.
    const Decimal tolerance("1e-40");
    struct Case
    {
        Function function;
        const char* name;
        const char* x;
        bool radians;
        const char* exact;
    };
    const Case cases[] = {
        {Function::Ln, "ln", "5", true, "1.60943791243410037460075933323"},
        {Function::Sin, "sin", "30", false, "0.5"},
        {Function::Cos, "cos", "60", false, "0.5"},
        {Function::Tg, "tg", "45", false, "1"},
        {Function::Arcsin, "arcsin", "0.5", false, "30"},
        {Function::Arcctg, "arcctg", "1", false, "45"},
        {Function::Exp, "ex", "1", true, "2.71828182845904523536028747135"},
        {Function::Lg, "lg", "1000", true, "3"},
        {Function::Sqrt, "SQRT", "2", true, "1.41421356237309504880168872421"},
    };
    for (const Case& c : cases) {
        const auto r = computeFunction(c.function, Decimal(c.x), c.radians);
        ASSERT_TRUE(r.has_value()) << c.name;
        const Decimal reference(c.exact);
        // The long references are cut off at 29 decimals, so they can be trusted only to about
        // 1e-29. The short ones are exact and get the strict tolerance of 1e-40.
        const Decimal scale = std::string_view(c.exact).size() > 25 ? Decimal("1e-29") : tolerance;
        EXPECT_LT(boost::multiprecision::abs(*r - reference), scale) << c.name << "(" << c.x << ") = " << *r;
    }
}

TEST(ComputeFunction, RefusesArgumentsOutsideTheDomain)
{
    struct Case
    {
        Function function;
        const char* name;
        const char* x;
        bool radians;
    };
    // 1.0000001 is the nearest eight-digit number above 1, so the domain edge may not be softened
    // by a tolerance that wide. 450 degrees is 90 plus a full turn: the pole has to be recognised
    // beyond the first turn too. Ctg of 0 is refused in both angle units. Arcctg of 0 counts as
    // outside the domain, and e^38, about 3.2e16, is refused for its size.
    const Case cases[] = {
        {Function::Arcsin, "arcsin", "1.0000001", false},
        {Function::Arccos, "arccos", "-1.0000001", true},
        {Function::Ln, "ln", "0", true},
        {Function::Ln, "ln", "-1", true},
        {Function::Lg, "lg", "0", true},
        {Function::Sqrt, "SQRT", "-4", true},
        {Function::Tg, "tg", "90", false},
        {Function::Tg, "tg", "-90", false},
        {Function::Tg, "tg", "450", false},
        {Function::Ctg, "ctg", "0", false},
        {Function::Ctg, "ctg", "180", false},
        {Function::Ctg, "ctg", "0", true},
        {Function::Reciprocal, "1/x", "0", true},
        {Function::Arcctg, "arcctg", "0", false},
        {Function::Fact, "fact", "19", true},
        {Function::Fact, "fact", "2.5", true},
        {Function::Fact, "fact", "-1", true},
        {Function::Exp, "ex", "38", true},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(computeFunction(c.function, Decimal(c.x), c.radians).has_value()) << c.name << "(" << c.x << ")";
}

TEST(PowerInDouble, FailsOnlyWhereThePowerHasNoValue)
{
    // The results compared here are whole numbers that a double holds exactly, so no tolerance is
    // needed. 0 to the power 0 counts as 1.
    EXPECT_EQ(powerInDouble(Decimal(2), Decimal(10)), Decimal(1024));
    EXPECT_EQ(powerInDouble(Decimal(-2), Decimal(3)), Decimal(-8));
    EXPECT_EQ(powerInDouble(Decimal(0), Decimal(0)), Decimal(1));
    EXPECT_EQ(powerInDouble(Decimal(4), Decimal("0.5")), Decimal(2));
    // A negative base with a fractional exponent has no real value, 0 to the power -1 is a
    // division by zero, and the last power is far beyond the range of a double. All three come
    // back as an empty optional.
    EXPECT_FALSE(powerInDouble(Decimal(-2), Decimal("0.5")).has_value());
    EXPECT_FALSE(powerInDouble(Decimal(0), Decimal(-1)).has_value());
    EXPECT_FALSE(powerInDouble(Decimal(99999999), Decimal(99999999)).has_value());
}

} // namespace
} // namespace calc::test
