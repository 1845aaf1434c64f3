// The builder's handlers one by one, with the registers set by hand before each event.
// The whole chain engine + builder is checked by the table in LogTableTest.cpp.
#include "log/LogBuilder.h"

#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The result separator: the "=" between an expression and its result has a no-break space after it.
#define SEP " =\u00A0"

namespace calc {
namespace {

using Lines = std::vector<std::string>;

class FakeView : public LogViewObserver
{
public:
    bool locked = false;
    int scrolls = 0;
    int refreshes = 0;
    bool autoScrollLocked() const override { return locked; }
    void scrollToNewest() override { ++scrolls; }
    void refreshView() override { ++refreshes; }
};

// Each test gets a fresh fixture and plays the engine's part: it puts values into state, then
// sends the event that makes the builder read them. The order matters, since an event writes what
// the registers hold at that moment.
class LogBuilderTest : public ::testing::Test
{
protected:
    void setX(const std::string& reg, int sign = 1, bool error = false)
    {
        state.regX = reg;
        state.signX = sign;
        state.errorFlag = error;
    }
    void setY(const std::string& reg, int sign = 1)
    {
        state.regY = reg;
        state.signY = sign;
    }
    // Starts from a line in progress with the given head and tail, as earlier events left it.
    void startLine(const std::string& head, const std::string& tail)
    {
        // Head, tail and the last log line are set together so that they agree. putLast replaces
        // the last line and leaves those above, so a test that needs an empty log calls
        // setLines({}) first.
        builder.head = head;
        builder.tail = tail;
        memo.putLast(head + tail);
    }
    // Sends events by their names.
    void send(std::initializer_list<std::string_view> events)
    {
        // An unknown name stops this helper only; the calling test runs on with the remaining
        // events unsent.
        for (const std::string_view name : events) {
            const auto event = eventNamed(name);
            ASSERT_TRUE(event.has_value()) << "no event is named " << name;
            builder.addLogEntry(*event);
        }
    }
    static std::optional<LogEvent> eventNamed(std::string_view name)
    {
        // Searches the enum by value, which works as long as the events are numbered from 0
        // without gaps up to kLogEventCount.
        for (int i = 0; i < kLogEventCount; ++i) {
            if (logEventName(static_cast<LogEvent>(i)) == name)
                return static_cast<LogEvent>(i);
        }
        return std::nullopt;
    }

    test::RecordingHost host;
    EngineState state;
    MemoLog memo;
    // Declared last because members are built in this order and the builder takes the three above.
    LogBuilder builder{memo, state, host};
};

TEST_F(LogBuilderTest, TheTypedNumberShowsItsSignAndErrorMark)
{
    struct Case
    {
        const char* reg;
        int sign;
        bool error;
        const char* line;
    };
    const Case cases[] = {
        {"12.5", 1, false, "12.5"}, {"12.5", -1, false, "(-12.5)"}, {"7.1360895", 1, true, "7.1360895E"},
        {"5", -1, true, "(-5E)"},   {"5", 0, false, "(-5)"}, // a sign below 1 counts as negative
    };
    for (const auto& c : cases) {
        startLine("", "");
        setX(c.reg, c.sign, c.error);
        // The event only says that a digit came; the text is taken from the register, so "5"
        // serves for 12.5 as well.
        send({"5"});
        EXPECT_EQ(memo.lastLine(), c.line) << c.reg << " " << c.sign;
    }
}

TEST_F(LogBuilderTest, EntryAfterAnOperatorMovesTheOperatorIntoTheHead)
{
    setX("3");
    send({"3"});
    state.pendingOp = Operation::Plus;
    state.opState = OpState::OperationPressed;
    send({"Op1"});
    EXPECT_EQ(builder.head, "3");
    // The operator waits in the tail, where another operation key can still replace it; the next
    // digit moves it on and the head becomes "3 + ".
    EXPECT_EQ(builder.tail, " + ");
    state.opState = OpState::SecondNumber;
    setX("4");
    send({"4"});
    setX("4.", -1);
    send({".", "/-/"});
    EXPECT_EQ(builder.head, "3 + ");
    EXPECT_EQ(memo.lines(), Lines{"3 + (-4.)"});
}

TEST_F(LogBuilderTest, FunctionTermsAreBuiltAroundTheirOperand)
{
    struct Case
    {
        const char* head;
        const char* tail;
        const char* reg;
        int sign;
        bool radians;
        const char* event;
        const char* finished;
    };
    const Case cases[] = {
        {"3 + ", "5", "5", 1, false, "ln1", "3 + ln(5) =>"},
        {"", "5", "5", 1, false, "lg1", "lg(5) =>"},
        {"", "2", "2", 1, false, "ex1", "e^2 =>"},
        {"", "5", "5", 1, false, "fact1", "5! =>"},
        {"", "(-5)", "5", -1, false, "x21", "(-5)^2 =>"},
        {"", "4", "4", 1, false, "x1m1", "1/4 =>"},
        {"", "30", "30", 1, false, "sin1", "sin(30\u00B0) =>"},
        {"", "30", "30", 1, true, "cos1", "cos(30) =>"},
        // A bracketed operand keeps its own brackets, so the angle mark lands behind them.
        {"", "(-45)", "45", -1, false, "tg1", "tg(-45)\u00B0 =>"},
        {"", "0.5", "0.5", 1, false, "arcsin1", "arcsin(0.5)\u00B0 =>"},
        {"", "1", "1", 1, true, "arcctg1", "arcctg(1) =>"},
        {"", "ln(5)", "1.6094379", 1, false, "ex1", "e^ln(5) =>"},
        {"", "ln(5)", "1.6094379", 1, false, "sin1", "sin(ln(5)\u00B0) =>"},
        {"", "(П=4)", "4", 1, false, "fact1", "(П=4)! =>"},
        // Right after an operation key the operand comes from the register.
        {"2", " * ", "5", 1, false, "x21", "2 * 5^2 =>"},
        {"2", " * ", "5", -1, false, "x21", "2 * (-5)^2 =>"},
        {"2", " * ", "5", 1, false, "ln1", "2 * ln(5) =>"},
        {"2", " * ", "5", -1, false, "ctg1", "2 * ctg(-5\u00B0) =>"},
        {"2", " ^ ", "3", 1, false, "ex1", "2 ^ e^3 =>"},
        // With nothing typed (after "=") the signed register is bracketed.
        {"", "", "5", -1, false, "ln1", "ln(-5) =>"},
        {"", "", "5", 1, false, "x21", "(5)^2 =>"},
        {"", "", "0.5", -1, false, "arccos1", "arccos(-0.5)\u00B0 =>"},
        {"", "", "3", 1, false, "fact1", "(3)! =>"},
    };
    for (const auto& c : cases) {
        memo.setLines({});
        startLine(c.head, c.tail);
        setX(c.reg, c.sign);
        state.radians = c.radians;
        send({c.event});
        std::string inProgress(c.finished);
        // Cuts the three bytes of " =>": the event leaves "3 + ln(5) =>" as a finished line and
        // opens a copy without the mark, whose term the closing event later replaces by the value.
        // The mark is plain ASCII, so a two-byte degree sign before it stays whole.
        inProgress.resize(inProgress.size() - 3);
        EXPECT_EQ(memo.lines(), (Lines{c.finished, inProgress})) << c.event << " on '" << c.head << c.tail << "'";
    }
}

TEST_F(LogBuilderTest, TheValueReplacesTheTermAfterEveryClosingEvent)
{
    const char* closers[] = {"ln2", "lg2",    "fact2", "ex2",     "sin2", "arcsin2", "cos2",  "arccos2",
                             "tg2", "arctg2", "ctg2",  "arcctg2", "x22",  "x1m2",    "SQRTb", "Okr2"};
    for (const char* closer : closers) {
        memo.setLines({});
        startLine("3 + ", "ln(5)");
        setX("1.6094379");
        send({closer});
        EXPECT_EQ(memo.lines(), Lines{"3 + 1.6094379"}) << closer;
        setX("2", -1, true);
        // Sent again, the event replaces the value just written, now with sign and error mark; the
        // next round's setX clears both.
        send({closer});
        EXPECT_EQ(memo.lines(), Lines{"3 + (-2E)"}) << closer;
    }
}

TEST_F(LogBuilderTest, RootAndRoundingTerms)
{
    struct Case
    {
        const char* head;
        const char* tail;
        const char* reg;
        int sign;
        int roundingDecimals;
        const char* event;
        const char* finished;
    };
    const Case cases[] = {
        {"9", " + ", "9", 1, 3, "SQRTa", "9 + SQRT(9) =>"},
        {"9", " + ", "9", -1, 3, "SQRTa", "9 + SQRT(-9) =>"},
        {"", "(-4)", "4", -1, 3, "SQRTa", "SQRT((-4)) =>"},
        {"", "", "540", 1, 3, "SQRTa", "SQRT(540) =>"},
        {"", "", "4", -1, 3, "SQRTa", "SQRT(-4) =>"},
        {"1", " - ", "2.5", -1, 3, "Okr1", "1 - Okr3(-2.5) =>"},
        // Brackets are added even around a term that has its own.
        {"", "(-2.718)", "2.718", -1, 2, "Okr1", "Okr2((-2.718)) =>"},
        {"", "", "1234", -1, -2, "Okr1", "Okr-2(-1234) =>"},
        {"", "", "3.1415926", 1, 0, "Okr1", "Okr0(3.1415926) =>"},
    };
    // After an operator or on an empty line the operand comes from the register and gets one pair
    // of brackets, as in SQRT(-9). A term already in the tail is taken as it stands, hence
    // SQRT((-4)).
    for (const auto& c : cases) {
        memo.setLines({});
        startLine(c.head, c.tail);
        setX(c.reg, c.sign);
        host.config.roundingDecimals = c.roundingDecimals;
        send({c.event});
        std::string inProgress(c.finished);
        inProgress.resize(inProgress.size() - 3);
        EXPECT_EQ(memo.lines(), (Lines{c.finished, inProgress})) << c.finished;
    }
}

TEST_F(LogBuilderTest, PercentTakesTheLeftOperandFromTheRegistersWhenTheLineHasNoHead)
{
    startLine("", "75");
    setY("200", -1);
    state.pendingOp = Operation::Times;
    // The head is empty, so the left side is built from Y and pendingOp: -200 and " * " go before
    // "75%". The sign has no brackets here.
    send({"%a"});
    setX("150", -1);
    send({"%b"});
    EXPECT_EQ(memo.lines(), (Lines{"-200 * 75%" SEP "-150", ""}));
    EXPECT_TRUE(builder.head.empty());
    EXPECT_TRUE(builder.tail.empty());

    startLine("600 - ", "10");
    state.pendingOp = Operation::Minus;
    send({"%a"});
    setX("540");
    send({"%b"});
    EXPECT_EQ(memo.lines(), (Lines{"-200 * 75%" SEP "-150", "600 - 10%" SEP "540", ""}));

    startLine("5 / ", "0");
    // Y is still -200 and pendingOp still Minus, but with a head present both the left operand and
    // the operator come from the line.
    send({"%a"});
    setX("0", 1, true);
    send({"%b"});
    EXPECT_EQ(memo.lines()[2], "5 / 0%" SEP "0E");
}

TEST_F(LogBuilderTest, ChainedOperationFinishesTheLineAndStartsTheNextWithTheResult)
{
    startLine("9514786 * ", "75");
    send({"Op2a"});
    setX("7.1360895", 1, true);
    // By now pendingOp is the operator just pressed and X the result of the old one; Op2b opens
    // the next line with the two.
    state.pendingOp = Operation::Times;
    send({"Op2b"});
    EXPECT_EQ(memo.lines(), (Lines{"9514786 * 75" SEP "7.1360895E", "7.1360895E * "}));

    memo.setLines({});
    startLine("2 - ", "7");
    send({"Op2a"});
    setX("5", -1);
    state.pendingOp = Operation::Divide;
    send({"Op2b"});
    // The operator changes from "-" to "/" between the lines. A result carries its sign bare, as
    // -5, unlike a typed (-5).
    EXPECT_EQ(memo.lines(), (Lines{"2 - 7" SEP "-5", "-5 / "}));
}

TEST_F(LogBuilderTest, OperationKeyAfterAFinishedLineStartsFromTheRegister)
{
    // After "=" the line is empty: the register starts it.
    setX("5");
    state.pendingOp = Operation::Plus;
    state.opState = OpState::OperationPressed;
    send({"Op1"});
    EXPECT_EQ(memo.lastLine(), "5 + ");

    // A second operation key replaces the operator rather than adding one.
    state.pendingOp = Operation::Minus;
    send({"Op1"});
    EXPECT_EQ(memo.lastLine(), "5 - ");

    // The sign change of the first operand keeps the operator.
    setX("5", -1);
    // opState is still OperationPressed, so the sign belongs to the number in the head: "5"
    // becomes "(-5)" and the tail " - " is left.
    send({"/-/"});
    EXPECT_EQ(memo.lastLine(), "(-5) - ");

    state.opState = OpState::SecondNumber;
    setX("3");
    send({"3"});
    EXPECT_EQ(memo.lastLine(), "(-5) - 3");
}

TEST_F(LogBuilderTest, OperationKeyWithNothingTypedRepeatsTheOperand)
{
    // A result followed by "*" and "=" squares it.
    setX("5");
    state.pendingOp = Operation::Times;
    state.opState = OpState::OperationPressed;
    // Op1 writes "5 * " and "*=" fills the missing operand from X, giving "5 * 5". X may become 25
    // only after that, or the operand would be wrong.
    send({"Op1", "*="});
    setX("25");
    send({"="});
    EXPECT_EQ(memo.lines(), (Lines{"5 * 5" SEP "25", ""}));
}

TEST_F(LogBuilderTest, MemoryRecallIsWrittenAsATerm)
{
    startLine("2", " + ");
    setX("1123.5", -1);
    send({"ПХ"});
    EXPECT_EQ(memo.lines(), Lines{"2 + (П=-1123.5)"});

    startLine("", "");
    setX("216");
    send({"ПХ"});
    EXPECT_EQ(memo.lines(), Lines{"(П=216)"});
}

TEST_F(LogBuilderTest, MemoryAddAndSubtractWriteTheComputationAndTheMemory)
{
    startLine("369 * ", "8");
    setX("2952");
    // The builder copies the registers and does no arithmetic, so regM has to hold the new memory
    // value before the event is sent.
    state.regM = "1123.5";
    state.signM = -1;
    send({"П-"});
    startLine("", "(-5)");
    setX("5", -1);
    state.regM = "1118.5";
    send({"П+"});
    // Each event writes two lines, the value in X and then the memory, and leaves an empty one
    // that the next startLine fills. A negative operand is bracketed after "П+" but bare as a
    // result.
    EXPECT_EQ(memo.lines(), (Lines{"369 * 8" SEP "2952 =>", "П= П-2952" SEP "-1123.5", "(-5)" SEP "-5 =>",
                                   "П= П+(-5)" SEP "-1118.5", ""}));
    EXPECT_TRUE(builder.head.empty());
    EXPECT_TRUE(builder.tail.empty());
}

TEST_F(LogBuilderTest, OperationKeyDirectlyFollowedByEquals)
{
    startLine("7", " / ");
    setX("7");
    // The unfinished "7 / " is closed with the mark, and a new line "1 / 7" is opened for the
    // reciprocal, which "=" then completes from X.
    send({"/="});
    setX("0.1428571");
    state.pendingOp = Operation::Divide;
    send({"="});
    EXPECT_EQ(memo.lines(), (Lines{"7 /  =>", "1 / 7" SEP "0.1428571", ""}));

    memo.setLines({});
    startLine("5", " - ");
    setY("2", -1);
    setX("5");
    // No line is added here: "5 - " is rewritten in place as Y minus X, giving "-2 - 5".
    send({"-="});
    setX("7", -1);
    state.pendingOp = Operation::Minus;
    send({"="});
    EXPECT_EQ(memo.lines(), (Lines{"-2 - 5" SEP "-7", ""}));

    // "^=" has no step of its own: the line keeps its head and tail until "=".
    memo.setLines({});
    startLine("2", " ^ ");
    send({"^="});
    EXPECT_EQ(memo.lines(), Lines{"2 ^ "});
}

TEST_F(LogBuilderTest, RepeatedEqualsWritesTheConstantAndSkipsAnIdenticalLine)
{
    setX("6");
    setY("2");
    state.pendingOp = Operation::Times;
    // Rebuilds the whole line from X, pendingOp and Y, so X must still be 6; the result 12 is set
    // afterwards.
    send({"Const="});
    EXPECT_EQ(memo.lastLine(), "6 * 2");
    setX("12");
    send({"="});
    EXPECT_EQ(memo.lines(), (Lines{"6 * 2" SEP "12", ""}));

    // 5 + 0 = = : the second "=" gives the same line, which is written once.
    memo.setLines({});
    startLine("5 + ", "0");
    setX("5");
    setY("0");
    state.pendingOp = Operation::Plus;
    send({"="});
    send({"Const="});
    EXPECT_EQ(memo.lastLine(), "5 + 0");
    // Finishing "5 + 0" would repeat the line above it word for word, so nothing is added and the
    // last line is emptied for the next entry.
    send({"="});
    EXPECT_EQ(memo.lines(), (Lines{"5 + 0" SEP "5", ""}));

    setX("0.5", -1, true);
    state.pendingOp = Operation::Power;
    send({"Const="});
    // Y is still 0 from the step before. The constant line shows neither brackets nor the error
    // mark, though errorFlag is set.
    EXPECT_EQ(memo.lastLine(), "-0.5 ^ 0");
}

TEST_F(LogBuilderTest, EqualsWithoutPendingOperationWritesNothing)
{
    startLine("", "5");
    // The fresh state has no pending operation, so the line is not completed to "5 = 5" and no new
    // one is opened.
    send({"="});
    EXPECT_EQ(memo.lines(), Lines{"5"});
    EXPECT_EQ(builder.tail, "5");
}

TEST_F(LogBuilderTest, ClearKeepsAnUnfinishedLineAndSkipsABlankOne)
{
    startLine("3 + ", "7");
    send({"С"});
    EXPECT_EQ(memo.lines(), (Lines{"3 + 7", ""}));
    // A line of blanks counts as empty: nothing is appended and the line is emptied.
    memo.putLast(" \t ");
    send({"С"});
    EXPECT_EQ(memo.lines(), (Lines{"3 + 7", ""}));
}

TEST_F(LogBuilderTest, ClearEntryStartsANewLineUnlessItHoldsOnlyAZero)
{
    startLine("3 + ", "5");
    setX("0");
    send({"СК"});
    EXPECT_EQ(memo.lines(), (Lines{"3 + 5", "3 + 0"}));
    // "3 + 0" has a head, so it is more than a lone zero and is written again.
    send({"СК"});
    EXPECT_EQ(memo.lines(), (Lines{"3 + 5", "3 + 0", "3 + 0"}));

    memo.setLines({});
    startLine("", "0");
    send({"СК"});
    EXPECT_EQ(memo.lines(), Lines{"0"});
}

TEST_F(LogBuilderTest, EveryEventMarksTheLogChangedAndRefreshesTheView)
{
    FakeView view;
    builder.setObserver(&view);
    memo.setLines({"1 + 2" SEP "3", ""});
    startLine("4", " * ");
    builder.refreshView();
    EXPECT_EQ(memo.lines(), (Lines{"1 + 2" SEP "3", "4 * "}));
    EXPECT_TRUE(builder.dirty);
    EXPECT_EQ(view.scrolls, 1);
    EXPECT_EQ(view.refreshes, 1);

    view.locked = true;
    builder.dirty = false;
    // "^=" changes no text here, so the flag and the refresh come from the event itself. The lock
    // stops only the scrolling: scrolls stays at 1 while refreshes goes to 2.
    send({"^="});
    EXPECT_TRUE(builder.dirty);
    EXPECT_EQ(view.scrolls, 1);
    EXPECT_EQ(view.refreshes, 2);
    EXPECT_EQ(memo.lines(), (Lines{"1 + 2" SEP "3", "4 * "}));
}

} // namespace
} // namespace calc
