// Seeded random tokens of the batch vocabulary against the invariants that must always hold.
// CALC_FUZZ_TOKENS sets the token count (the sanitizer build runs fewer by default), CALC_FUZZ_SEED
// the first seed.

#include "JsonLine.h"
#include "app/Batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

namespace calc::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kDefaultTokens = 40000;
#else
constexpr long kDefaultTokens = 300000;
#endif
constexpr long kTokensPerSession = 5000;

long tokenCount()
{
    if (const char* env = std::getenv("CALC_FUZZ_TOKENS")) {
        const long n = std::strtol(env, nullptr, 10);
        if (n > 0)
            return n;
    }
    return kDefaultTokens;
}

// A register text: one to eight digits and at most one point, nothing else; in the E state RegX
// holds exactly eight digits unless it is "0".
::testing::AssertionResult isRegisterText(const std::string& text, bool eightDigits)
{
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    if (digits + points != static_cast<long>(text.size()))
        return ::testing::AssertionFailure() << "foreign character in \"" << text << "\"";
    if (digits < 1 || digits > 8 || points > 1)
        return ::testing::AssertionFailure() << "malformed \"" << text << "\"";
    if (eightDigits && digits != 8)
        return ::testing::AssertionFailure() << "not padded in the E state: \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

class TokenSource
{
public:
    explicit TokenSource(unsigned seed) : m_random(seed) {}

    std::string next()
    {
        const int roll = pick(1000);
        if (roll < 380)
            return std::string(1, static_cast<char>('0' + pick(10)));
        if (roll < 520)
            return choose({"+", "-", "*", "/"});
        if (roll < 590)
            return "=";
        if (roll < 620)
            return "%";
        if (roll < 640)
            return "SQRT";
        if (roll < 680)
            return choose({".", "/-/"});
        if (roll < 730)
            return choose({"СП", "ПХ", "П+", "П-"});
        if (roll < 745)
            return "С";
        if (roll < 785)
            return "СК";
        if (roll < 850)
            return "F";
        if (roll < 870)
            return choose({"BS", "000", "O", "RG"});
        if (roll < 880)
            return choose({":copy", "C", "", "x", "Пx", "= ="});
        if (roll < 890)
            return ":paste " + pasteText();
        if (roll < 900)
            return setting();
        if (roll < 901)
            return ":log";
        return std::string(1, static_cast<char>('0' + pick(10)));
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::string choose(std::initializer_list<const char*> items)
    {
        return *(items.begin() + pick(static_cast<int>(items.size())));
    }
    std::string digits(int max)
    {
        std::string out;
        const int n = 1 + pick(max);
        for (int i = 0; i < n; ++i)
            out += static_cast<char>('0' + pick(10));
        return out;
    }
    std::string pasteText()
    {
        switch (pick(8)) {
        case 0:
            return digits(12);
        case 1:
            return "-" + digits(5) + "." + digits(9);
        case 2:
            return digits(10) + "," + digits(3);
        case 3:
            return "." + digits(3);
        case 4:
            return choose({"1e5", "+5", "--5", "abc", "", "12 34", ".", "-", "0x10", "inf"});
        case 5:
            return " " + digits(3) + "\t";
        case 6:
            return digits(9) + "." + digits(2);
        default:
            return "-0";
        }
    }
    std::string setting()
    {
        switch (pick(7)) {
        case 0:
            return ":set EOkr=" + std::to_string(pick(21) - 10);
        case 1:
            return ":set TypeOkr=" + std::to_string(pick(7) - 1);
        case 2:
            return ":set CBOkr=" + std::to_string(pick(2));
        case 3:
            return ":set ShowBtnF=" + std::to_string(pick(5) == 0 ? 0 : 1);
        case 4:
            return ":set BuffObm=" + std::to_string(pick(2));
        case 5:
            return ":set Rad_Gr=" + std::to_string(pick(2));
        default:
            return ":set Blink=" + std::to_string(pick(2));
        }
    }

    std::mt19937 m_random;
};

TEST(BatchFuzz, InvariantsHoldForRandomTokens)
{
    const long total = tokenCount();
    long done = 0;
    unsigned seed = 20240611;
    if (const char* env = std::getenv("CALC_FUZZ_SEED"))
        seed = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
    while (done < total) {
        std::ostringstream out;
        std::ostringstream err;
        BatchSession session(out, err);
        session.runLine(":set ShowBtnF=1");
        TokenSource source(seed++);
        const long count = std::min(kTokensPerSession, total - done);
        std::string history;
        for (long i = 0; i < count; ++i) {
            const std::string token = source.next();
            const EngineState& e = session.engine().state();
            const bool errorBefore = e.errorFlag;
            out.str("");
            ASSERT_NO_THROW(session.runLine(token)) << token;
            history += token + " | ";
            if (history.size() > 400)
                history.erase(0, history.size() - 400);

            ASSERT_TRUE(isRegisterText(e.regX, e.errorFlag && e.regX != "0")) << "after " << history;
            ASSERT_TRUE(isRegisterText(e.regY, false)) << "RegY after " << history;
            ASSERT_TRUE(isRegisterText(e.regM, false)) << "RegM after " << history;
            ASSERT_TRUE(e.signX == 1 || e.signX == -1) << history;
            ASSERT_TRUE(e.signY == 1 || e.signY == -1) << history;
            ASSERT_TRUE(e.signM == 1 || e.signM == -1) << history;
            ASSERT_GE(e.digitCount, 0) << history;
            ASSERT_LE(e.digitCount, 8) << history;
            if (e.opState == OpState::OperationPressed || e.opState == OpState::SecondNumber) {
                ASSERT_NE(e.pendingOp, Operation::None) << "an operand awaited for no operation after " << history;
            }
            if (errorBefore && !e.errorFlag) {
                ASSERT_TRUE(token == "С" || token == "СК") << "E left by \"" << token << "\" after " << history;
            }

            // Every line written is one JSON object; the last state line reports the engine.
            if (i % 16 == 0 && !out.str().empty()) {
                std::istringstream lines(out.str());
                std::string line;
                std::string lastState;
                while (std::getline(lines, line)) {
                    JsonObject o;
                    ASSERT_NO_THROW(o = parseJsonLine(line)) << line;
                    if (o.count("RegX") != 0) {
                        lastState = text(o, "RegX");
                        ASSERT_GE(number(o, "OpState"), 0) << line;
                        ASSERT_LE(number(o, "OpState"), 3) << line;
                        const std::string op = text(o, "PendingOp");
                        ASSERT_TRUE(op.empty() || op == "+" || op == "-" || op == "*" || op == "/" || op == "^")
                            << line;
                    }
                }
                if (!lastState.empty()) {
                    ASSERT_EQ(lastState, e.regX);
                }
            }
        }
        EXPECT_TRUE(session.ok()) << err.str();
        done += count;
    }
}

} // namespace
} // namespace calc::test
