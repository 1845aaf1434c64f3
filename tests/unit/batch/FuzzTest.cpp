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
// Runs long random sequences of tokens through batch sessions and checks after each token that the
// reported state is well formed. A generator seeded per session supplies the tokens, with weights
// that favour digits. The session's output is read back as JSON into the last known state, which
// the checks then examine. Because that state outlives a token without output, the error flag
// before and after each step can be compared.
constexpr long kDefaultTokens = 40000;
#else
constexpr long kDefaultTokens = 300000;
#endif
// Each session starts from a fresh state: the default of 300000 tokens makes 60 sessions, 40000
// make 8.
constexpr long kTokensPerSession = 5000;

long tokenCount()
{
    if (const char* env = std::getenv("CALC_FUZZ_TOKENS")) {
        const long n = std::strtol(env, nullptr, 10);
        // strtol gives 0 for text that is no number, so such a value falls back to the default
        // just as zero and negative counts do.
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
    // Any character that is neither a digit nor a point makes the sum smaller than the length. A
    // minus counts as foreign too, because signs have fields of their own.
    if (digits + points != static_cast<long>(text.size()))
        return ::testing::AssertionFailure() << "foreign character in \"" << text << "\"";
    if (digits < 1 || digits > 8 || points > 1)
        return ::testing::AssertionFailure() << "malformed \"" << text << "\"";
    // "7.1360895" passes with its eight digits; a shorter number in the E state does not.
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
        // The bounds below are cumulative parts of a thousand and must keep rising. Operations,
        // from 380 to 520, get 14 percent. Digits get 38 percent here and another 9.9 from the
        // fallback at the end.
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
        // Lines that press no key or are unusual: a Latin letter that looks like the Cyrillic one,
        // an empty line, unknown tokens, and two keys in one line.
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
    // Both bounds of the distribution are inclusive, hence n - 1; n must be at least 1. The
    // standard does not fix how the distribution maps the generator's numbers, so one seed can
    // give different tokens with another standard library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    std::string choose(std::initializer_list<const char*> items)
    {
        return *(items.begin() + pick(static_cast<int>(items.size())));
    }
    std::string digits(int max)
    {
        std::string out;
        // At least one digit and at most max, which may exceed the eight that a register holds.
        const int n = 1 + pick(max);
        for (int i = 0; i < n; ++i)
            out += static_cast<char>('0' + pick(10));
        return out;
    }
    std::string pasteText()
    {
        // Covers numbers too long for a register before or after the point, a comma as the
        // separator, a missing whole part, blanks around the number, texts that are no plain
        // number, and negative zero.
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
            // Gives -10 to 10. TypeOkr below runs from -1 to 5.
            return ":set EOkr=" + std::to_string(pick(21) - 10);
        case 1:
            return ":set TypeOkr=" + std::to_string(pick(7) - 1);
        case 2:
            return ":set CBOkr=" + std::to_string(pick(2));
        case 3:
            // Off in one case of five, because the F tokens do nothing while it is off.
            return ":set ShowBtnF=" + std::to_string(pick(5) == 0 ? 0 : 1);
        case 4:
            return ":set BuffObm=" + std::to_string(pick(2));
        case 5:
            return ":set Rad_Gr=" + std::to_string(pick(2));
        default:
            return ":set Blink=" + std::to_string(pick(2));
        }
    }

    // Every pick moves this one generator on, so an added or removed draw changes all later tokens
    // of the same seed.
    std::mt19937 m_random;
};

// The session's state as its protocol reports it: the last state line written (none for ":copy"
// and ":log") replaces the state known before. With `everyLine`, every line must be one JSON
// object; the long ":log" lines are read only then.
void readOutput(const std::string& output, JsonObject& state, bool everyLine)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // State lines begin with the "in" key, so this test by prefix passes over the others
        // without parsing them.
        if (!everyLine && !line.starts_with("{\"in\":"))
            continue;
        JsonObject o;
        // A failed ASSERT leaves only this function; the caller has to ask HasFatalFailure() to
        // stop as well.
        ASSERT_NO_THROW(o = parseJsonLine(line)) << line;
        if (o.count("RegX") != 0)
            state = std::move(o);
    }
}

TEST(BatchFuzz, InvariantsHoldForRandomTokens)
{
    const long total = tokenCount();
    long done = 0;
    // The seed of the first session; each further session uses the next number.
    unsigned seed = 20240611;
    if (const char* env = std::getenv("CALC_FUZZ_SEED"))
        seed = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
    while (done < total) {
        std::ostringstream out;
        std::ostringstream err;
        BatchSession session(out, err);
        session.runLine(":set ShowBtnF=1");
        JsonObject state;
        // Fills the state before the loop, which reads the error flag ahead of its first token.
        readOutput(out.str(), state, true);
        ASSERT_EQ(state.count("RegX"), 1u) << ":set writes the state";
        TokenSource source(seed++);
        // The last session takes what is left: 12000 tokens run as 5000, 5000 and 2000.
        const long count = std::min(kTokensPerSession, total - done);
        std::string history;
        for (long i = 0; i < count; ++i) {
            const std::string token = source.next();
            // Read before the token runs, since readOutput() replaces the state afterwards.
            const bool errorBefore = flag(state, "ErrorFlag");
            out.str("");
            ASSERT_NO_THROW(session.runLine(token)) << token;
            history += token + " | ";
            // Keeps the last 400 bytes for failure messages, so the oldest token shown may be cut.
            if (history.size() > 400)
                history.erase(0, history.size() - 400);
            readOutput(out.str(), state, i % 16 == 0);
            if (HasFatalFailure())
                return;

            const std::string regX = text(state, "RegX");
            const bool error = flag(state, "ErrorFlag");
            // The eight-digit rule applies in the error state only, and not to "0", which a
            // division by zero leaves.
            ASSERT_TRUE(isRegisterText(regX, error && regX != "0")) << "after " << history;
            ASSERT_TRUE(isRegisterText(text(state, "RegY"), false)) << "RegY after " << history;
            ASSERT_TRUE(isRegisterText(text(state, "RegM"), false)) << "RegM after " << history;
            for (const char* sign : {"SignX", "SignY", "SignM"}) {
                const long long value = number(state, sign);
                ASSERT_TRUE(value == 1 || value == -1) << sign << " after " << history;
            }
            ASSERT_GE(number(state, "DigitCount"), 0) << history;
            ASSERT_LE(number(state, "DigitCount"), 8) << history;
            const long long opState = number(state, "OpState");
            const std::string op = text(state, "PendingOp");
            ASSERT_GE(opState, 0) << history;
            ASSERT_LE(opState, 3) << history;
            ASSERT_TRUE(op.empty() || op == "+" || op == "-" || op == "*" || op == "/" || op == "^") << history;
            // In these two states the second operand is still to come, so the operation it belongs
            // to must be known.
            if (opState == 1 || opState == 2) {
                ASSERT_FALSE(op.empty()) << "an operand awaited for no operation after " << history;
            }
            // Once raised, the error flag may be cleared by the two clearing keys alone; a digit,
            // a paste or a setting must leave it on.
            if (errorBefore && !error) {
                ASSERT_TRUE(token == "С" || token == "СК") << "E left by \"" << token << "\" after " << history;
            }
        }
        // Every setting the generator makes is well formed, so a session that is not ok has
        // rejected valid input; its messages are shown.
        EXPECT_TRUE(session.ok()) << err.str();
        done += count;
    }
}

} // namespace
} // namespace calc::test
