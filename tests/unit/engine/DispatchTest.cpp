// pressKey's order of work, the hooks the engine calls, the blink, and the log events of each key.

#include "EngineTestSupport.h"

#include <set>

namespace calc::test {
namespace {

// An unknown text must leave no trace: the last key and X stay as the first 5 left them. Latin C
// and CK are refused because the real key names are Cyrillic, and "5 " shows that a trailing space
// is not trimmed.
TEST(PressToken, IgnoresTextsThatAreNoKeyName)
{
    EngineFixture f;
    f.press("5");
    // The setup key has already made a sound and drawn; clearing here lets the checks after the
    // loop count only what the refused texts cause.
    f.host.clearRecords();
    for (const char* text : {"F0", "0000", "", "C", "CK", "Пx", "sqrt", "5 "}) {
        EXPECT_FALSE(keyFromName(text).has_value()) << text;
        pressToken(f.engine, f.host.config.roundKeyEnabled, text);
        EXPECT_EQ(f.engine.state().lastKey, Key::Digit5) << text;
        EXPECT_EQ(f.engine.state().regX, "5") << text;
    }
    EXPECT_EQ(f.host.sounds, 0);
    EXPECT_TRUE(f.host.indicator.empty());
    EXPECT_TRUE(f.host.events.empty());
}

// With the guard running, the second 5 is dropped without a sound while the 6 passes, giving 56
// and two sounds. Once the guard has stopped, the same 6 is accepted again and X becomes 566.
TEST(PressKey, RepeatGuardDropsTheSameKeyOnly)
{
    EngineFixture f;
    f.host.guardRunning = true;
    f.press("5 5 6");
    EXPECT_EQ(f.engine.state().regX, "56");
    EXPECT_EQ(f.host.sounds, 2);
    EXPECT_EQ(f.engine.state().lastKey, Key::Digit6);
    f.host.guardRunning = false;
    f.press("6");
    EXPECT_EQ(f.engine.state().regX, "566");
}

// The sound does not depend on the setting: after keyDown is switched off the sound count goes
// from 2 to 3 while the pressed-key count stays at 2.
TEST(PressKey, ShowsThePressedKeyOnlyWithKeyDown)
{
    EngineFixture f;
    f.press("1 +");
    EXPECT_EQ(f.host.pressedKeys, 2);
    EXPECT_EQ(f.host.sounds, 2);
    f.host.config.keyDown = false;
    f.press("2");
    EXPECT_EQ(f.host.pressedKeys, 2);
    EXPECT_EQ(f.host.sounds, 3);
}

// Two kinds of refusal are covered. After F the percent key has no function, yet it ends the F
// mode and becomes the last key. In the E state the 7 is recorded and sounds, but it neither logs
// an event nor changes X.
TEST(PressKey, RecordsLastKeyAndEndsTheFModeEvenWhenRefused)
{
    EngineFixture f;
    f.host.config.extendedKeys = true;
    f.press("F");
    EXPECT_TRUE(f.engine.state().fMode);
    f.press("%");
    EXPECT_FALSE(f.engine.state().fMode);
    EXPECT_EQ(f.engine.state().lastKey, Key::Percent);

    f.press("1 / 0 =");
    ASSERT_TRUE(f.engine.state().errorFlag);
    // Drops the records of the failing division, so the single sound and the empty log below
    // belong to the 7 alone.
    f.host.clearRecords();
    f.press("7");
    EXPECT_EQ(f.engine.state().lastKey, Key::Digit7);
    EXPECT_EQ(f.host.sounds, 1);
    EXPECT_TRUE(f.host.events.empty());
    EXPECT_EQ(f.engine.state().regX, "0");
}

TEST(PressKey, ClearSetsLastKeyToClear)
{
    EngineFixture f;
    f.press("5 С");
    EXPECT_EQ(f.engine.state().lastKey, Key::Clear);
}

// Goes through three situations in order: extended keys off, on, and on in the E state. A refused
// toggle makes no sound, and an accepted one also drops a leftover arc mode.
TEST(ToggleFMode, ActsOnlyWithExtendedKeysAndWithoutE)
{
    EngineFixture f;
    f.engine.toggleFMode();
    EXPECT_FALSE(f.engine.state().fMode) << "ShowBtnF is off";
    EXPECT_EQ(f.host.sounds, 0);

    f.host.config.extendedKeys = true;
    // Sets the register directly, so the test can check the reset of the arc mode without first
    // entering the F mode.
    f.registers().arcMode = true;
    f.engine.toggleFMode();
    EXPECT_TRUE(f.engine.state().fMode);
    EXPECT_FALSE(f.engine.state().arcMode);
    EXPECT_EQ(f.host.sounds, 1);

    // The F mode is still on from the toggle above. С ends it, otherwise the following 1 would be
    // taken as the sine and the division by zero would not come about.
    f.press("С 1 / 0 =");
    f.engine.toggleFMode();
    EXPECT_FALSE(f.engine.state().fMode);
}

// Starts from a failed division to show that the E state does not block the unit. The last key
// remains Equals, so the toggle does not count as a key press.
TEST(ToggleAngleUnit, ActsAlwaysAndTouchesNothingElse)
{
    EngineFixture f;
    f.press("1 / 0 =");
    f.engine.toggleAngleUnit();
    EXPECT_TRUE(f.engine.state().radians);
    EXPECT_EQ(f.engine.state().lastKey, Key::Equals);
    f.engine.toggleAngleUnit();
    EXPECT_FALSE(f.engine.state().radians);
}

// The blink is expired by hand here, which makes both phases visible: first the blank drawing,
// then the number. X is stored independently of what is drawn.
TEST(Blink, DrawsBlankWhileRunningAndTheNumberOnExpiry)
{
    RecordingHost host;
    CalcEngine engine(host);
    engine.pressKey(Key::Digit7);
    ASSERT_EQ(host.blinkStarts, std::vector<int>{30});
    EXPECT_EQ(host.indicator.back(), "") << "blank while the blink runs";
    host.expireBlink(engine);
    EXPECT_EQ(host.indicator.back(), "7");
    EXPECT_EQ(engine.state().regX, "7");
}

// Without a blink no expiry will come to draw the number, so the key itself must leave 7 on the
// indicator.
TEST(Blink, IsNotStartedWhenTheSettingIsOff)
{
    RecordingHost host;
    host.config.blink = false;
    CalcEngine engine(host);
    engine.pressKey(Key::Digit7);
    EXPECT_TRUE(host.blinkStarts.empty());
    EXPECT_EQ(host.indicator.back(), "7");
}

// Several starts in one row mean that a single key blinks more than once: in "2 + 3 *" the star
// also completes the pending sum and starts 60, then 200. The same key can differ by outcome too,
// as the root of 4 gives 300 and that of -4 gives 200.
TEST(Blink, LengthsFollowTheKeys)
{
    struct Case
    {
        const char* keys;
        std::vector<int> blinks; // the starts of the last key
    };
    const Case cases[] = {
        {"5", {30}},        {".", {30}},       {"/-/", {30}},         {"+", {60}},  {"2 + 3 *", {60, 200}},
        {"=", {200}},       {"4 SQRT", {300}}, {"4 /-/ SQRT", {200}}, {"%", {40}},  {"5 * 2 %", {200}},
        {"СП", {60}},       {"ПХ", {200}},     {"П+", {200}},         {"С", {200}}, {"5 СК", {200}},
        {"5 СК СК", {200}}, {"5 + СК", {40}},  {"5 + СК СК", {40}},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        std::string keys = c.keys;
        // Splits off the last key so that only its blinks are compared: "2 + 3 *" presses "2 + 3"
        // first, clears the records, then presses "*". A row without a space is a single key on a
        // fresh engine.
        const auto lastSpace = keys.rfind(' ');
        if (lastSpace != std::string::npos) {
            f.press(keys.substr(0, lastSpace));
            keys = keys.substr(lastSpace + 1);
        }
        f.host.clearRecords();
        f.press(keys);
        EXPECT_EQ(f.host.blinkStarts, c.blinks) << c.keys;
    }
}

// СП and П+ refresh the label once each. The 5 typed after ПХ replaces the recalled number, so П-
// computes -1234.5 - 5 = -1239.5.
TEST(MemoryLabel, IsRefreshedByTheMemoryKeysWithTheCaption)
{
    EngineFixture f;
    f.press("СП 1 2 3 4 . 5 /-/ П+");
    EXPECT_EQ(f.host.memoryCaptions, (std::vector<std::string>{"П= 0", "П= -1234.5"}));
    EXPECT_EQ(f.engine.memoryCaption(), "П= -1234.5");
    f.press("ПХ 5");
    EXPECT_EQ(f.host.memoryCaptions.size(), 2u) << "recall does not refresh the label";
    f.press("П-");
    EXPECT_EQ(f.engine.memoryCaption(), "П= -1239.5");
}

// Sign and digits are kept apart, in memory as in X, so a recall has to carry both. П+ then adds
// the recalled number to the memory it came from: -1123.5 - 1123.5 = -2247.
TEST(MemoryLabel, AStoredMemoryIsCaptionedAndRecalledWithItsSign)
{
    EngineFixture f;
    ASSERT_TRUE(f.engine.setMemory(-1, "1123.5"));
    EXPECT_EQ(f.engine.memoryCaption(), "П= -1123.5");
    f.press("ПХ");
    EXPECT_EQ(f.engine.state().regX, "1123.5");
    EXPECT_EQ(f.engine.state().signX, -1);
    f.press("П+");
    EXPECT_EQ(f.host.memoryCaptions.back(), "П= -2247");
}

// The events each key sequence hands to the log, in order.
struct EventCase
{
    std::string name;
    std::string keys;
    std::string events;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the row
// when a test fails.
void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name << ": [" << c.keys << "] -> " << c.events;
}

class LogEvents : public ::testing::TestWithParam<EventCase>
{
};

// Extended keys are switched on for all rows, because the ones with F would otherwise not reach
// the functions.
TEST_P(LogEvents, AreSentInOrder)
{
    const EventCase& c = GetParam();
    EngineFixture f;
    f.host.config.extendedKeys = true;
    f.press(c.keys);
    EXPECT_EQ(joined(f.host.events), c.events);
}

// An operation key logs Op1 when it opens a calculation, but the pair Op2a Op2b when it first
// completes a pending one, as the minus does in 15 + 20 - 10. Keys without effect leave no event:
// the ninth digit, СП, or the second of two ПХ in a row. A function logs an opening and a closing
// event, and the closing one follows even when the function fails, as for the factorial of 2.5.
const EventCase kEventCases[] = {
    {"digits and operations", "1 5 + 2 0 - 1 0 =", "1 5 Op1 2 0 Op2a Op2b 1 0 ="},
    {"a second point is logged too", "1 2 . . 3", "1 2 . . 3"},
    {"the ninth digit is not logged", "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8"},
    {"constant mode", "2 + 3 = = =", "2 Op1 3 = Const= = Const= ="},
    {"operation then equals", "5 * =", "5 Op1 *= ="},
    {"power then equals", "2 F 6 =", "2 Op1 ^= ="},
    {"equals with nothing pending", "5 =", "5 ="},
    {"sign change", "5 /-/", "5 /-/"},
    {"clear and clear entry", "5 СК С", "5 СК С"},
    {"clear entry without a number logs nothing", "5 + СК", "5 Op1"},
    {"square root", "9 SQRT", "9 SQRTa SQRTb"},
    {"percent", "1 2 0 * 2 5 %", "1 2 0 Op1 2 5 %a %b"},
    {"percent without an operation logs nothing", "5 %", "5"},
    {"memory keys", "СП 5 П+ ПХ ПХ П-", "5 П+ ПХ П-"},
    {"functions", "5 F 7 F SQRT F .", "5 ln1 ln2 x21 x22 x1m1 x1m2"},
    {"arc functions", "1 F 0 3 F 0 /-/ С . 5 F 0 1 С 1 F 0 2",
     "1 arctg1 arctg2 arcctg1 arcctg2 С . 5 arcsin1 arcsin2 С 1 arccos1 arccos2"},
    {"plain trigonometry", "1 F 1 F 2 F 3 F /-/", "1 sin1 sin2 cos1 cos2 tg1 tg2 ctg1 ctg2"},
    {"e, lg and factorial", "3 F 4 F 8 F 9", "3 ex1 ex2 lg1 lg2 fact1 fact2"},
    {"refused factorial still closes its pair", "2 . 5 F 9", "2 . 5 fact1 fact2"},
    {"pi logs a point", "F 5", "."},
    {"rounding", "2 . 7 1 8 2 8 F =", "2 . 7 1 8 2 8 Okr1 Okr2"},
    {"nothing in the E state", "1 / 0 = 5 + = SQRT ПХ F 7", "1 Op1 0 ="},
    {"clear entry leaves the approximate mode", "9 9 9 9 9 9 9 9 + 1 = СК", "9 9 9 9 9 9 9 9 Op1 1 = СК"},
};
// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique within the suite, so row names must still differ after the conversion.
std::string eventCaseName(const ::testing::TestParamInfo<EventCase>& param)
{
    return testNameOf(param.param.name);
}
INSTANTIATE_TEST_SUITE_P(Keys, LogEvents, ::testing::ValuesIn(kEventCases), eventCaseName);

} // namespace
} // namespace calc::test

namespace calc::test {
namespace {

// The set drops duplicates, so its size equals the key count only if all names differ. The escapes
// spell out the Cyrillic letters, which look the same as Latin ones in an editor.
TEST(KeyNames, EveryKeyHasItsOwnNameAndComesBackFromIt)
{
    std::set<std::string_view> names;
    for (int i = 0; i < kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        names.insert(keyName(key));
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kKeyCount));
    EXPECT_EQ(keyName(Key::Clear), "\u0421") << "Cyrillic capital Es";
    EXPECT_EQ(keyName(Key::MemoryMinus), "\u041F-");
}

// Distinct names matter because the log tests compare events by name alone; two events sharing one
// could be swapped unnoticed.
TEST(LogEventNames, AreDistinctAndNeverEmpty)
{
    std::set<std::string_view> names;
    for (int i = 0; i < kLogEventCount; ++i) {
        const std::string_view name = logEventName(static_cast<LogEvent>(i));
        EXPECT_FALSE(name.empty()) << i;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kLogEventCount));
    EXPECT_EQ(logEventName(digitEvent(7)), "7");
    EXPECT_EQ(logEventName(LogEvent::ArcctgClose), "arcctg2");
}

// The sign must be 1 or -1, and the number may hold no sign, exponent, second point or space of
// its own. A decimal comma is accepted and stored as given, so ",5" stays ",5" in the register.
TEST(SetMemory, TakesOnlyASignAndAStrictNumber)
{
    struct Case
    {
        int sign;
        const char* reg;
        bool accepted;
    };
    const Case cases[] = {
        {1, "0", true},    {-1, "1123.5", true}, {1, ",5", true},  {1, "", false},  {1, "-5", false},
        {1, "1e5", false}, {1, "1.2.3", false},  {1, " 5", false}, {0, "5", false}, {2, "5", false},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        // Fills the memory first, so a refused call has a value it could damage; the comparison
        // with the saved copy then covers the whole state, not just the memory.
        f.press("5 П+");
        const EngineState before = f.engine.state();
        f.host.clearRecords();
        EXPECT_EQ(f.engine.setMemory(c.sign, c.reg), c.accepted) << c.sign << " " << c.reg;
        if (c.accepted) {
            EXPECT_EQ(f.engine.state().regM, c.reg);
            EXPECT_EQ(f.engine.state().signM, c.sign);
        } else {
            EXPECT_TRUE(f.engine.state() == before) << c.sign << " " << c.reg;
        }
        EXPECT_TRUE(f.host.indicator.empty() && f.host.events.empty());
    }
}

// The minus follows X and not the memory: in "5 /-/ П+ 0" the memory holds -5, yet the 0 is shown
// without a minus and with the memory mark. СП takes that mark away again.
TEST(Indicator, CarriesTheSignTheMemoryAndTheErrorMarks)
{
    struct Case
    {
        const char* keys;
        IndicatorValue shown;
    };
    const Case cases[] = {
        {"5", {"5", false, false, false}},         {"5 /-/", {"5", true, false, false}},
        {"5 П+", {"5", false, true, false}},       {"5 П+ СП", {"5", false, false, false}},
        {"5 /-/ П+ 0", {"0", false, true, false}}, {"1 / 0 =", {"0", false, false, true}},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.press(c.keys);
        ASSERT_FALSE(f.host.indicatorMarks.empty()) << c.keys;
        // A key sequence draws many times and only the final drawing counts. The assertion before
        // this line must stay, since back() on an empty vector is undefined.
        const IndicatorValue& last = f.host.indicatorMarks.back();
        EXPECT_EQ(last.text, c.shown.text) << c.keys;
        EXPECT_EQ(last.negative, c.shown.negative) << c.keys;
        EXPECT_EQ(last.memory, c.shown.memory) << c.keys;
        EXPECT_EQ(last.error, c.shown.error) << c.keys;
    }
}

} // namespace
} // namespace calc::test
