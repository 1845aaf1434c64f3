// Rounding of the shown number (F "=" and the keyboard's O) and the clipboard texts.

#include "EngineTestSupport.h"
#include "engine/NumberText.h"

namespace calc::test {
namespace {

// regX is the bare digit text, with the sign kept beside it as in the engine's registers. The
// error member stands last with a default so that rows without an overflow can leave it out.
struct RoundCase
{
    std::string regX;
    int sign;
    // Counts places after the point; negative values round to the left of it, so -1 rounds to tens
    // and -2 to hundreds.
    int decimals; // "EOkr"
    // As the cases show, 0 rounds halves away from zero, 1 rounds towards plus infinity, 2 towards
    // minus infinity, 3 cuts, and 4 takes halves to the even digit. -1 cuts as well.
    int rule;     // "TypeOkr"
    std::string rounded;
    int roundedSign;
    bool error = false;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RoundCase. Without it a failed case would be reported as raw bytes.
void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << (c.sign < 0 ? "-" : "") << c.regX << " EOkr " << c.decimals << " rule " << c.rule << " -> "
        << (c.roundedSign < 0 ? "-" : "") << c.rounded << (c.error ? " E" : "");
}

class RoundIndicator : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundIndicator, RoundsTheDigitText)
{
    const RoundCase& c = GetParam();
    EngineFixture f;
    f.host.config.roundingDecimals = c.decimals;
    f.host.config.roundingRule = c.rule;
    // The registers are written directly because key entry would not leave every text of the
    // table, such as "1.0000000", in this form.
    f.registers().regX = c.regX;
    f.registers().signX = c.sign;
    f.engine.roundIndicator();
    EXPECT_EQ(f.engine.state().regX, c.rounded);
    EXPECT_EQ(f.engine.state().signX, c.roundedSign);
    EXPECT_EQ(f.engine.state().errorFlag, c.error);
    EXPECT_TRUE(f.host.indicator.empty()) << "roundIndicator neither draws";
    EXPECT_TRUE(f.host.events.empty()) << "nor logs";
}

// The digits kept are the integer digits plus the decimals asked for. 12.3 at -2 keeps none, so
// rule 1 still rounds up to 100; 5 at -2 would keep fewer than none and gives 0 under every rule
// tried. A carry to a ninth digit raises the error flag and scales by 10^8: 99999999 at -1 becomes
// 1 with E, while 9999999.9 becomes 10000000 and still fits. A number rounded to zero loses its
// minus, but a register that is already zero keeps both text and sign.
const RoundCase kRoundCases[] = {
    {"2.71828", 1, 3, 0, "2.718", 1},
    {"2.71828", 1, 3, 1, "2.719", 1},
    {"2.71828", 1, 3, 2, "2.718", 1},
    {"2.71828", 1, 3, 3, "2.718", 1},
    {"2.7185", 1, 3, 0, "2.719", 1},
    {"2.7185", 1, 3, 4, "2.718", 1},
    {"2.7175", 1, 3, 4, "2.718", 1},
    {"2.71851", 1, 3, 4, "2.719", 1},
    {"2.71828", -1, 3, 1, "2.718", -1},
    {"2.71828", -1, 3, 2, "2.719", -1},
    {"2.71828", -1, 3, 0, "2.718", -1},
    {"2.7185", -1, 3, 0, "2.719", -1},
    {"0.0001", -1, 3, 1, "0", 1},
    {"0.0001", -1, 3, 2, "0.001", -1},
    {"0.0001", 1, 3, 1, "0.001", 1},
    {"12.3", 1, 3, 0, "12.3", 1},
    {"1234.5678", 1, 4, 0, "1234.5678", 1},
    {"99999999", 1, -1, 0, "1", 1, true},
    {"99999999", -1, -1, 0, "1", -1, true},
    {"9999999.9", 1, 0, 0, "10000000", 1},
    {"5", 1, -1, 0, "10", 1},
    {"5", 1, -2, 0, "0", 1},
    {"5", 1, -2, 1, "0", 1},
    {"50", 1, -2, 0, "100", 1},
    {"62.3", 1, -2, 0, "100", 1},
    {"12.3", 1, -2, 1, "100", 1},
    {"12.3", 1, -2, 3, "0", 1},
    {"9.5", 1, 0, 0, "10", 1},
    {"0.4", 1, 0, 0, "0", 1},
    {"0.4", -1, 0, 0, "0", 1},
    {"0.5", 1, 0, 4, "0", 1},
    {"1.5", 1, 0, 4, "2", 1},
    {"2.5", 1, 0, 4, "2", 1},
    {"1234", 1, -7, 1, "0", 1},
    {"1.2", 1, 3, -1, "1.2", 1},
    {"2.71828", 1, 3, -1, "2.718", 1},
    {"12.", 1, 3, 0, "12", 1},
    {".5", 1, 0, 0, "1", 1},
    {"1.0000000", 1, 3, 0, "1", 1},
    {"3.1415926", 1, 7, 0, "3.1415926", 1},
    {"0", 1, 3, 0, "0", 1},
    {"0.0", -1, 3, 0, "0.0", -1},
};
INSTANTIATE_TEST_SUITE_P(Rules, RoundIndicator, ::testing::ValuesIn(kRoundCases));

// The second argument is the number of leading digits to keep; dropped digits become zeros, so the
// place values stay. With 0 kept, the first digit alone decides and the answer is one digit
// longer: "5" gives "10", "4" gives "00".
TEST(RoundDigits, HandlesShortTextsZeroAndNegativeCounts)
{
    EXPECT_EQ(numtext::roundDigits("271828", 4, 0), "271800");
    EXPECT_EQ(numtext::roundDigits("271828", 9, 0), "271828");
    EXPECT_EQ(numtext::roundDigits("271828", -1, 0), "0");
    EXPECT_EQ(numtext::roundDigits("5", 0, 0), "10");
    EXPECT_EQ(numtext::roundDigits("4", 0, 0), "00");
    EXPECT_EQ(numtext::roundDigits("999", 2, 0), "1000");
    // Blanks are skipped, so this is 275 with two digits kept: a tie, and 7 is odd, so rule 4 goes
    // up to 280. 265 ties on an even 6 and stays at 260, while 2651 lies above the half and goes
    // up.
    EXPECT_EQ(numtext::roundDigits("2 7 5", 2, 4), "280");
    EXPECT_EQ(numtext::roundDigits("265", 2, 4), "260");
    EXPECT_EQ(numtext::roundDigits("2651", 2, 4), "2700");
    // The digits carry no sign, so here rule 1 simply goes up and rule 2 simply goes down. For a
    // negative number the two directions have to be exchanged outside this function.
    EXPECT_EQ(numtext::roundDigits("2601", 2, 1), "2700");
    EXPECT_EQ(numtext::roundDigits("2699", 2, 2), "2600");
}

TEST(RoundKey, LogsRoundsAndCopiesWithBuffObm)
{
    EngineFixture f;
    f.host.config.extendedKeys = true;
    f.host.config.copyResultToClipboard = true;
    f.press("3 . 1 4 1 5 9 F =");
    EXPECT_EQ(f.shown(), "3.142");
    EXPECT_EQ(joined(f.host.events), "3 . 1 4 1 5 9 Okr1 Okr2");
    EXPECT_EQ(f.host.copies, std::vector<std::string>{"3.142"});
    // The rounded number counts as entered, but with no digits typed, so the next digit starts a
    // new number instead of extending 3.142. The F mode is used up by the key.
    expectFields(f.engine, "DigitCount=0 PointEntered=0 NumberEntered=1 FMode=0 LastKey==");
}

TEST(RoundKey, WithoutBuffObmCopiesNothing)
{
    EngineFixture f;
    f.host.config.extendedKeys = true;
    f.press("2 . 7 1 8 2 8 F =");
    EXPECT_EQ(f.shown(), "2.718");
    EXPECT_TRUE(f.host.copies.empty());
}

TEST(RoundKey, AfterAnOperationKeyRoundsTheSecondOperand)
{
    EngineFixture f;
    f.host.config.extendedKeys = true;
    // After "+" the indicator still shows 2.5555. F "=" rounds that copy to 2.556 and leaves the
    // first operand alone; only the second "=" performs the addition.
    f.press("2 . 5 5 5 5 + F = =");
    EXPECT_EQ(f.shown(), "5.1115") << "2.5555 + 2.556";
}

TEST(RoundKey, IsRefusedInTheEState)
{
    EngineFixture f;
    f.host.config.extendedKeys = true;
    // The second "*" carries out 9514786 * 75 = 713608950, which is too long for eight digits and
    // leaves 7.1360895 with the E flag.
    f.press("9 5 1 4 7 8 6 * 7 5 *");
    // The records are emptied here so that the check below sees only what the refused key would
    // have logged.
    f.host.clearRecords();
    f.registers().fMode = true; // as if F had been pressed before the overflow
    f.press("=");
    EXPECT_EQ(f.shown(), "7.1360895 E");
    EXPECT_TRUE(f.host.events.empty());
}

TEST(RoundCommand, IgnoresTheEStateAndCarriesIntoIt)
{
    EngineFixture f;
    f.host.config.roundKeyEnabled = true;
    f.host.config.roundingDecimals = 2;
    f.press("9 5 1 4 7 8 6 * 7 5 * O");
    EXPECT_EQ(f.shown(), "7.1400000 E") << "rounded, then padded again by the E state";
    // The log still holds the earlier keys, so only its last nine characters are compared, the
    // length of "Okr1 Okr2".
    EXPECT_EQ(joined(f.host.events).substr(joined(f.host.events).size() - 9), "Okr1 Okr2");

    EngineFixture g;
    g.host.config.roundKeyEnabled = true;
    g.host.config.roundingDecimals = -1;
    // Rounding to tens carries 99999999 to 100000000, so the command itself brings about the E
    // state. LastKey stays 9, because O is not recorded as a key.
    g.press("9 9 9 9 9 9 9 9 O");
    EXPECT_EQ(g.shown(), "1.0000000 E");
    expectFields(g.engine, "DigitCount=0 PointEntered=0 LastKey=9 FMode=0");
}

TEST(RoundKey, EndsAnEntryOfZeroPointCleanly)
{
    // "0." ends as "0": typing on must start a new number, never grow to nine digits.
    for (const char* keys : {". F = 1 2 3 4 5 6 7 8", ". 0 F = 1 2 3 4 5 6 7 8", "/-/ . F = 1 2 3 4 5 6 7 8"}) {
        EngineFixture f;
        f.host.config.extendedKeys = true;
        f.press(keys);
        EXPECT_EQ(f.shown(), "12345678") << keys;
    }
}

TEST(RoundCommand, DoesNothingWithoutCBOkr)
{
    EngineFixture f;
    f.press("2 . 7 1 8 2 8 O");
    EXPECT_EQ(f.shown(), "2.71828");
    // Six digits are still counted, the point not among them: the entry stays open and typing
    // could go on.
    EXPECT_EQ(f.engine.state().digitCount, 6);
}

TEST(RoundCommand, KeepsTheFModeAndTheLastKey)
{
    EngineFixture f;
    f.host.config.roundKeyEnabled = true;
    f.host.config.extendedKeys = true;
    // Unlike F "=", the O command does not use up a pending F, so the mode is still on afterwards.
    f.press("2 . 7 1 8 2 8 F O");
    EXPECT_EQ(f.shown(), "2.718");
    expectFields(f.engine, "FMode=1 LastKey=8 NumberEntered=1");
}

TEST(CopyToClipboard, WritesTheSignedNumberWithAFullStop)
{
    EngineFixture f;
    f.press("1 2 . 5 /-/");
    f.engine.copyToClipboard();
    // A comma is put into the register by hand to show that it is copied as a full stop. In the E
    // state below, only the padded digits are copied, without the E.
    f.registers().regX = "3,75";
    f.registers().signX = 1;
    f.engine.copyToClipboard();
    f.press("С 9 9 9 9 9 9 9 9 + 1 =");
    f.engine.copyToClipboard();
    EXPECT_EQ(f.host.copies, (std::vector<std::string>{"-12.5", "3.75", "1.0000000"}));
}

struct PasteCase
{
    // No value means the clipboard holds no text at all, which differs from holding an empty text;
    // both are refused.
    std::optional<std::string> clipboard;
    std::string fields; // empty: nothing may change
};

void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << (c.clipboard ? "\"" + *c.clipboard + "\"" : "no text") << " -> "
        << (c.fields.empty() ? "nothing" : c.fields);
}

class Paste : public ::testing::TestWithParam<PasteCase>
{
};

TEST_P(Paste, TakesOnlyAStrictNumber)
{
    const PasteCase& c = GetParam();
    EngineFixture f;
    // Pasting in the middle of a calculation replaces only the 4 being typed. The first operand 7
    // and the pending "+" have to survive.
    f.press("7 + 4");
    f.host.clearRecords();
    const EngineState before = f.engine.state();
    f.host.clipboard = c.clipboard;
    f.engine.pasteFromClipboard();
    if (c.fields.empty()) {
        EXPECT_TRUE(f.engine.state() == before) << "no register may change";
        EXPECT_TRUE(f.host.events.empty());
        EXPECT_TRUE(f.host.indicator.empty());
        return;
    }
    expectFields(f.engine, c.fields);
    // A paste is logged as one "." whatever its text, and LastKey becomes 0. The last text drawn
    // equals regX, so a minus is not part of it.
    expectFields(f.engine, "LastKey=0 OpState=2 RegY=7 PendingOp=+ ErrorFlag=0");
    EXPECT_EQ(f.host.events, std::vector<std::string>{"."});
    EXPECT_EQ(f.host.indicator.back(), f.engine.state().regX);
}

// Digits are taken until eight are stored. "12345678.5" keeps its point because that comes before
// a ninth digit, while "123456789.5" stops at the 9 and never reaches it. A missing leading zero
// is supplied and counted, so "-,123456789" keeps seven decimals. Blanks and line ends are trimmed
// at both ends but refused in between.
const PasteCase kPasteCases[] = {
    {"-3,75", "RegX=3.75 SignX=-1 DigitCount=3 PointEntered=1"},
    {"123456789", "RegX=12345678 SignX=1 DigitCount=8 PointEntered=0"},
    {"3.14159265358979", "RegX=3.1415926 DigitCount=8 PointEntered=1"},
    {"12345678.5", "RegX=12345678. DigitCount=8 PointEntered=1"},
    {"123456789.5", "RegX=12345678 DigitCount=8 PointEntered=0"},
    {"  42\r\n", "RegX=42 DigitCount=2"},
    {"\t-0.5\n", "RegX=0.5 SignX=-1 DigitCount=2"},
    {"5", "RegX=5 SignX=1 DigitCount=1 PointEntered=0"},
    {"-0", "RegX=0 SignX=-1 DigitCount=1"},
    {".5", "RegX=0.5 DigitCount=2 PointEntered=1"},
    {"-,123456789", "RegX=0.1234567 SignX=-1 DigitCount=8 PointEntered=1"},
    {"abc", ""},
    {"", ""},
    {std::nullopt, ""},
    {"+5", ""},
    {"1e5", ""},
    {"12 34", ""},
    {"--5", ""},
    {"-", ""},
    {"5-", ""},
    {"1.2.3", ""},
    {"0x10", ""},
    {" \r\n", ""},
    {"5\n6", ""},
};
INSTANTIATE_TEST_SUITE_P(Texts, Paste, ::testing::ValuesIn(kPasteCases));

TEST(Paste, ThenTypingContinuesTheNumber)
{
    EngineFixture f;
    f.host.clipboard = "12.5";
    // The paste leaves the entry open, with digit count and point set as if typed, so the 3 is
    // appended as another decimal.
    f.engine.pasteFromClipboard();
    f.press("3 +");
    EXPECT_EQ(f.shown(), "12.53");
}

TEST(Paste, IsRefusedInTheEState)
{
    // Both ways into the E state are covered: a division without a result, and an overflow that
    // leaves scaled digits in the register.
    for (const char* keys : {"1 / 0 =", "9 9 9 9 9 9 9 9 + 1 ="}) {
        SCOPED_TRACE(keys);
        EngineFixture f;
        f.press(keys);
        // If the keys did not lead into the E state, the checks below would prove nothing, so the
        // test stops here.
        ASSERT_TRUE(f.engine.state().errorFlag);
        const std::string regX = f.engine.state().regX;
        const std::size_t events = f.host.events.size();
        f.host.clipboard = "5";
        f.engine.pasteFromClipboard();
        EXPECT_EQ(f.engine.state().regX, regX);
        EXPECT_EQ(f.engine.state().digitCount, 0);
        EXPECT_TRUE(f.engine.state().errorFlag);
        EXPECT_EQ(f.host.events.size(), events);
    }
}

} // namespace
} // namespace calc::test
