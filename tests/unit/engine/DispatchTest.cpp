// PressKey's order of work, the hooks the engine calls, the blink, and the log events of each key.

#include "EngineTestSupport.h"

namespace calc::test {
namespace {

TEST(PressKey, IgnoresTextsThatAreNoKeyName)
{
    EngineFixture f;
    f.press("5");
    f.engine.KeyHit = false;
    f.host.clearRecords();
    for (const char* text : {"F", "000", "", "C", "CK", "Пx", "sqrt", "5 "}) {
        f.engine.PressKey(text);
        EXPECT_FALSE(f.engine.KeyHit) << text;
        EXPECT_EQ(f.engine.LastKey, "5") << text;
        EXPECT_EQ(f.engine.RegX, "5") << text;
    }
    EXPECT_EQ(f.host.sounds, 0);
    EXPECT_TRUE(f.host.indicator.empty());
    EXPECT_TRUE(f.host.events.empty());
}

TEST(PressKey, RepeatGuardDropsTheSameKeyOnly)
{
    EngineFixture f;
    f.host.guardRunning = true;
    f.press("5 5 6");
    EXPECT_EQ(f.engine.RegX, "56");
    EXPECT_EQ(f.host.sounds, 2);
    EXPECT_TRUE(f.engine.KeyHit) << "a dropped repeat still counts as a hit";
    f.host.guardRunning = false;
    f.press("6");
    EXPECT_EQ(f.engine.RegX, "566");
}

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

TEST(PressKey, RecordsLastKeyAndEndsTheFModeEvenWhenRefused)
{
    EngineFixture f;
    f.host.config.showBtnF = true;
    f.press("F");
    EXPECT_TRUE(f.engine.FMode);
    f.press("%");
    EXPECT_FALSE(f.engine.FMode);
    EXPECT_EQ(f.engine.LastKey, "%");

    f.press("1 / 0 =");
    ASSERT_TRUE(f.engine.ErrorFlag);
    f.host.clearRecords();
    f.press("7");
    EXPECT_EQ(f.engine.LastKey, "7");
    EXPECT_EQ(f.host.sounds, 1);
    EXPECT_TRUE(f.host.events.empty());
    EXPECT_EQ(f.engine.RegX, "0");
}

TEST(PressKey, ClearSetsLastKeyToClear)
{
    EngineFixture f;
    f.press("5 С");
    EXPECT_EQ(f.engine.LastKey, "С");
}

TEST(ToggleFMode, ActsOnlyWithExtendedKeysAndWithoutE)
{
    EngineFixture f;
    f.engine.ToggleFMode();
    EXPECT_FALSE(f.engine.FMode) << "ShowBtnF is off";
    EXPECT_EQ(f.host.sounds, 0);

    f.host.config.showBtnF = true;
    f.engine.ArcMode = true;
    f.engine.ToggleFMode();
    EXPECT_TRUE(f.engine.FMode);
    EXPECT_FALSE(f.engine.ArcMode);
    EXPECT_EQ(f.host.sounds, 1);

    f.press("С 1 / 0 =");
    f.engine.ToggleFMode();
    EXPECT_FALSE(f.engine.FMode);
}

TEST(ToggleAngleUnit, ActsAlwaysAndTouchesNothingElse)
{
    EngineFixture f;
    f.press("1 / 0 =");
    f.engine.ToggleAngleUnit();
    EXPECT_TRUE(f.engine.Radians);
    EXPECT_EQ(f.engine.LastKey, "=");
    f.engine.ToggleAngleUnit();
    EXPECT_FALSE(f.engine.Radians);
}

TEST(Blink, DrawsBlankWhileRunningAndTheNumberOnExpiry)
{
    RecordingHost host;
    TCalcEngine engine(host);
    engine.PressKey("7");
    ASSERT_EQ(host.blinkStarts, std::vector<int>{30});
    EXPECT_EQ(host.indicator.back(), "") << "blank while the blink runs";
    host.expireBlink(engine);
    EXPECT_EQ(host.indicator.back(), "7");
    EXPECT_EQ(engine.RegX, "7");
}

TEST(Blink, IsNotStartedWhenTheSettingIsOff)
{
    RecordingHost host;
    host.config.blink = false;
    TCalcEngine engine(host);
    engine.PressKey("7");
    EXPECT_TRUE(host.blinkStarts.empty());
    EXPECT_EQ(host.indicator.back(), "7");
}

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

TEST(MemoryLabel, IsRefreshedByTheMemoryKeysWithTheCaption)
{
    EngineFixture f;
    f.press("СП 1 2 3 4 . 5 /-/ П+");
    EXPECT_EQ(f.host.memoryCaptions, (std::vector<std::string>{"П= 0", "П= -1234.5"}));
    EXPECT_EQ(f.engine.MemoryCaption(), "П= -1234.5");
    f.press("ПХ 5");
    EXPECT_EQ(f.host.memoryCaptions.size(), 2u) << "recall does not refresh the label";
    f.press("П-");
    EXPECT_EQ(f.engine.MemoryCaption(), "П= -1239.5");
}

TEST(MemoryLabel, LoadAndSaveTheStoredForm)
{
    EngineFixture f;
    f.engine.LoadMemory("-1123.5");
    EXPECT_EQ(f.engine.RegM, "1123.5");
    EXPECT_EQ(f.engine.SignM, -1);
    EXPECT_EQ(f.engine.MemoryText(), "-1123.5");
    EXPECT_EQ(f.host.memoryCaptions.back(), "П= -1123.5");
    f.engine.LoadMemory("+0");
    EXPECT_EQ(f.engine.MemoryText(), "+0");
    // A damaged value gives 0 rather than a malformed register; a long one keeps eight digits.
    for (const char* damaged : {"", "+", "-1e5", "+abc", "--5", "+ 5"}) {
        f.engine.LoadMemory(damaged);
        EXPECT_EQ(f.engine.MemoryText(), "+0") << damaged;
    }
    f.engine.LoadMemory("+123456789.5");
    EXPECT_EQ(f.engine.RegM, "12345678");
}

// The events each key sequence hands to the log, in order.
struct EventCase
{
    std::string name;
    std::string keys;
    std::string events;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name << ": [" << c.keys << "] -> " << c.events;
}

class LogEvents : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(LogEvents, AreSentInOrder)
{
    const EventCase& c = GetParam();
    EngineFixture f;
    f.host.config.showBtnF = true;
    f.press(c.keys);
    EXPECT_EQ(joined(f.host.events), c.events);
}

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
std::string eventCaseName(const ::testing::TestParamInfo<EventCase>& param)
{
    return testNameOf(param.param.name);
}
INSTANTIATE_TEST_SUITE_P(Keys, LogEvents, ::testing::ValuesIn(kEventCases), eventCaseName);

} // namespace
} // namespace calc::test
