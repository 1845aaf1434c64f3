// The batch protocol's details, run in-process.

#include "JsonLine.h"
#include "app/Batch.h"

#include <gtest/gtest.h>

#include <sstream>

namespace calc::test {
namespace {

// Feeds text to a batch session inside the test process and checks the JSON lines it writes, so
// that its success state and messages can be read between steps. The Session helper keeps one
// session with its two streams: run() returns the lines of the newest input, and last() parses the
// final one. Calculator state carries over from call to call within a Session, so the steps of a
// test build on each other. The JSON string writer is tested directly at the end.
struct Session
{
    std::ostringstream out;
    std::ostringstream err;
    // Declared after the two streams because members are constructed in this order and the session
    // is given both.
    BatchSession session{out, err};

    // Runs the lines and returns the output lines they wrote.
    std::vector<std::string> run(const std::string& input)
    {
        // Drops what earlier calls wrote, so the result covers this input alone. The messages in
        // err are not cleared and add up over the Session's life.
        out.str("");
        std::istringstream in(input);
        std::string line;
        // std::getline removes the line feed but leaves a carriage return, which the session has
        // to deal with itself. Empty input runs no line at all.
        while (std::getline(in, line))
            session.runLine(line);
        std::vector<std::string> lines;
        std::istringstream written(out.str());
        while (std::getline(written, line))
            lines.push_back(line);
        return lines;
    }
    JsonObject last(const std::string& input)
    {
        const auto lines = run(input);
        // back() on an empty vector would be undefined, so input that writes nothing ends the test
        // with an exception naming it.
        if (lines.empty())
            throw std::runtime_error("no output for " + input);
        return parseJsonLine(lines.back());
    }
};

TEST(BatchSession, StartsFromTheInitialState)
{
    Session s;
    // A token that presses no key still writes a state line, which makes the untouched initial
    // state visible.
    const JsonObject o = s.last("x");
    EXPECT_EQ(text(o, "in"), "x");
    EXPECT_EQ(text(o, "RegX"), "0");
    EXPECT_EQ(text(o, "PendingOp"), "");
    EXPECT_EQ(number(o, "OpState"), 0);
    EXPECT_EQ(text(o, "LastKey"), "") << "an unknown token is ignored";
    EXPECT_FALSE(flag(o, "Radians"));
    EXPECT_EQ(text(o, "LogLine"), "");
}

TEST(BatchSession, SetAcceptsEveryKeyWithoutRegardToCase)
{
    Session s;
    // Four settings and the two tokens ":SET" and "x" make six lines. Only the name of a setting
    // ignores case, not the command word.
    const auto lines = s.run(":set eokr=-2 :SET x\n:set TYPEOKR=+4 :set CbOkr=5\n:set rad_gr=1");
    EXPECT_TRUE(s.session.ok()) << "\":SET\" is not \":set\" but a token that presses no key";
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(text(parseJsonLine(lines[0]), "in"), "eokr=-2");
    EXPECT_EQ(text(parseJsonLine(lines[1]), "in"), ":SET");
    EXPECT_TRUE(flag(parseJsonLine(lines[5]), "Radians"));
}

// Out-of-range values are accepted without an error. With EOkr at 3, TypeOkr=1 takes 2.71828 up to
// 2.719 and TypeOkr=7 gives 2.718, as does a number too long for an integer. CBOkr=0 makes the O
// token leave the number alone, while -1 counts as on.
TEST(BatchSession, SetValuesAreHeldInTheirRanges)
{
    struct Case
    {
        const char* input;
        const char* keys;
        const char* regX;
    };
    // Rounding 2.71828 shows which "EOkr" and "TypeOkr" the session holds.
    const Case cases[] = {
        {":set CBOkr=1 :set EOkr=99", "2 . 7 1 8 2 8 O", "2.71828"},
        {":set CBOkr=1 :set EOkr=-99", "2 . 7 1 8 2 8 O", "0"},
        {":set CBOkr=1 :set EOkr=3 :set TypeOkr=1", "2 . 7 1 8 2 8 O", "2.719"},
        {":set CBOkr=1 :set EOkr=3 :set TypeOkr=7", "2 . 7 1 8 2 8 O", "2.718"},
        {":set CBOkr=1 :set EOkr=3 :set TypeOkr=99999999999999999999", "2 . 7 1 8 2 8 O", "2.718"},
        {":set CBOkr=0", "2 . 7 1 8 2 8 O", "2.71828"},
        {":set CBOkr=-1", "2 . 7 1 8 2 8 O", "2.718"},
    };
    for (const Case& c : cases) {
        // A new session for each row, as settings made by one would otherwise stay in force for
        // the next.
        Session s;
        s.run(c.input);
        EXPECT_EQ(text(s.last(c.keys), "RegX"), c.regX) << c.input;
        EXPECT_TRUE(s.session.ok()) << c.input;
    }
}

TEST(BatchSession, MalformedSetWritesAMessageAndNoStateLine)
{
    // The inputs lack a name, an equals sign or a value, give a value that is not a whole number,
    // or name an unknown setting. The last one puts a valid command first.
    for (const char* input : {":set", ":set Blink", ":set Blink=", ":set Blink=on", ":set Blink=1.5", ":set =1",
                              ":set Blinky=1", ":set Blink=+", ":set Blink=1 :set"}) {
        Session s;
        const auto lines = s.run(input);
        EXPECT_FALSE(s.session.ok()) << input;
        EXPECT_FALSE(s.err.str().empty()) << input;
        // Commands on a line run one by one, so the valid setting has written its state line
        // before the bare ":set" fails.
        const bool validFirst = std::string(input) == ":set Blink=1 :set";
        EXPECT_EQ(lines.size(), validFirst ? 1u : 0u) << input;
    }
}

TEST(BatchSession, KeyboardCommandsBypassPressKey)
{
    Session s;
    s.run(":set ShowBtnF=1\n1 2 . 5 F");
    JsonObject o = s.last("BS");
    // The 5 is deleted but the point stays. LastKey still says "5" because a keyboard command is
    // not recorded as a key.
    EXPECT_EQ(text(o, "RegX"), "12.");
    EXPECT_TRUE(flag(o, "FMode")) << "BS leaves the F mode on";
    EXPECT_EQ(text(o, "LastKey"), "5");
    o = s.last("RG");
    EXPECT_TRUE(flag(o, "Radians"));
    EXPECT_TRUE(flag(o, "FMode"));
    EXPECT_EQ(text(o, "LastKey"), "5");
    // The first RG switched radians on, so this one must switch them off again.
    o = s.last("F F 0 RG");
    EXPECT_TRUE(flag(o, "ArcMode")) << "RG keeps the arc mode";
    EXPECT_FALSE(flag(o, "Radians"));
}

TEST(BatchSession, BackspaceNeedsTypedDigits)
{
    Session s;
    // The 5 is the result of 2 + 3, so there is no typed digit for BS to remove.
    EXPECT_EQ(text(s.last("2 + 3 = BS"), "RegX"), "5") << "a result is not edited";
    EXPECT_EQ(text(s.last("4 2 BS"), "RegX"), "4");
}

TEST(BatchSession, TripleZeroIsTheCommandThenTheZeroKey)
{
    Session s;
    JsonObject o = s.last("5 000");
    EXPECT_EQ(text(o, "RegX"), "5000");
    EXPECT_EQ(text(o, "LastKey"), "0");
    EXPECT_EQ(text(o, "LogLine"), "5000");
    // Seven digits leave room for one more, so only one of the three zeros is taken: 1234567
    // becomes 12345670. In the error state after 1 / 0 none is, and the error stays.
    o = s.last("С 1 2 3 4 5 6 7 000");
    EXPECT_EQ(text(o, "RegX"), "12345670");
    o = s.last("С 1 / 0 = 000");
    EXPECT_EQ(text(o, "RegX"), "0");
    EXPECT_TRUE(flag(o, "ErrorFlag"));
}

TEST(BatchSession, RoundCommandLogsAndCopiesWithBuffObm)
{
    Session s;
    // CBOkr lets the O token round, and BuffObm makes rounding copy its result as well.
    s.run(":set CBOkr=1\n:set BuffObm=1");
    const auto lines = s.run("3 . 1 4 1 5 9 2 6 O");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "{\"clipboard\":\"3.142\"}") << "the copy comes before the state line";
    const JsonObject o = parseJsonLine(lines.back());
    EXPECT_EQ(text(o, "in"), "O");
    EXPECT_EQ(text(o, "RegX"), "3.142");
    // The rounded number no longer counts as typed: digit count and point are reset. LastKey stays
    // at the final digit, 6, since O is a command.
    EXPECT_EQ(number(o, "DigitCount"), 0);
    EXPECT_FALSE(flag(o, "PointEntered"));
    EXPECT_EQ(text(o, "LastKey"), "6");
    EXPECT_EQ(text(o, "LogLine"), "3.142");
    const auto log = s.run(":log");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "{\"log\":[\"Okr3(3.1415926) =>\",\"3.142\"]}");
}

TEST(BatchSession, RoundKeyAfterFCopiesToo)
{
    Session s;
    s.run(":set ShowBtnF=1\n:set BuffObm=1\n2 . 7 1 8 2 8");
    const auto lines = s.run("F =");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"clipboard\":\"2.718\"}");
}

TEST(BatchSession, CopyWritesOnlyTheClipboard)
{
    Session s;
    s.run("1 2 . 5 /-/");
    // The sign is kept apart from the digits in the state and is put in front of them for the
    // clipboard. Comparing the whole list also shows that no state line is written.
    EXPECT_EQ(s.run(":copy"), std::vector<std::string>{"{\"clipboard\":\"-12.5\"}"});
}

TEST(BatchSession, PasteTakesTheRestOfTheLine)
{
    Session s;
    s.run("7 +");
    // One separator after ":paste" is dropped and the rest is reported unchanged in "in". For the
    // number the outer blanks are ignored, the comma becomes a point and the minus goes to SignX.
    JsonObject o = s.last(":paste  -3,75 ");
    EXPECT_EQ(text(o, "in"), " -3,75 ");
    EXPECT_EQ(text(o, "RegX"), "3.75");
    EXPECT_EQ(number(o, "SignX"), -1);
    EXPECT_EQ(text(o, "LastKey"), "0");
    EXPECT_EQ(text(o, "LogLine"), "7 + (-3.75)");
    EXPECT_EQ(number(o, "OpState"), 1) << "the paste changes no other field";

    o = s.last(":paste 1 2 3");
    EXPECT_EQ(text(o, "in"), "1 2 3");
    EXPECT_EQ(text(o, "RegX"), "3.75") << "not a number: nothing changes";

    o = s.last(":paste");
    EXPECT_EQ(text(o, "in"), "");
    EXPECT_EQ(text(o, "RegX"), "3.75");

    // A tab separates as well as a blank does, and the carriage return is removed before the text
    // is taken.
    o = s.last(":paste\t42\r");
    EXPECT_EQ(text(o, "in"), "42");
    EXPECT_EQ(text(o, "RegX"), "42");
}

TEST(BatchSession, PasteInsideALineIsAClipboardWithoutText)
{
    Session s;
    // Only at the start of a line does ":paste" take text. Here the 6 stays a key of its own and
    // joins the 5 to make 56.
    const auto lines = s.run("5 :paste 6");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(text(parseJsonLine(lines[1]), "in"), "");
    EXPECT_EQ(text(parseJsonLine(lines[2]), "RegX"), "56");
}

TEST(BatchSession, TabsSeparateAndACarriageReturnIsDropped)
{
    Session s;
    // Five tokens give five lines; the empty and blank lines give none. The sum 12 + 3 spans
    // several lines, as the state lasts beyond a line end.
    const auto lines = s.run("1\t2  +\r\n\r\n   \n3 =\r");
    ASSERT_EQ(lines.size(), 5u);
    const JsonObject o = parseJsonLine(lines.back());
    EXPECT_EQ(text(o, "in"), "=");
    EXPECT_EQ(text(o, "RegX"), "15");
}

TEST(BatchSession, LogLinesKeepTheNoBreakSpace)
{
    Session s;
    s.run("1 5 + 2 0 - 1 0 =");
    // Going on from a result opens a new log line, so 35 - 10 stands apart from 15 + 20.
    EXPECT_EQ(s.run(":log"), std::vector<std::string>{"{\"log\":[\"15 + 20 =\u00A035\",\"35 - 10 =\u00A025\",\"\"]}"});
}

TEST(BatchSession, FIsRefusedWithoutShowBtnF)
{
    Session s;
    JsonObject o = s.last("F");
    EXPECT_FALSE(flag(o, "FMode"));
    o = s.last(":set ShowBtnF=1 F");
    EXPECT_TRUE(flag(o, "FMode"));
}

TEST(JsonString, EscapesWhatJsonRequires)
{
    EXPECT_EQ(jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(jsonString("\n\t\r\x01\x1f"), "\"\\n\\t\\r\\u0001\\u001f\"");
    EXPECT_EQ(jsonString("П= \u00A0"), "\"П= \u00A0\"");
    // Invalid input is replaced byte by byte: one mark for the lone lead byte, two for the
    // overlong pair, three for the surrogate. The valid four-byte sequence at the end passes
    // unchanged.
    EXPECT_EQ(jsonString("\xC3"), "\"\uFFFD\"") << "a cut sequence";
    EXPECT_EQ(jsonString("\xC0\x80"), "\"\uFFFD\uFFFD\"") << "an overlong form";
    EXPECT_EQ(jsonString("\xED\xA0\x80"), "\"\uFFFD\uFFFD\uFFFD\"") << "a surrogate";
    EXPECT_EQ(jsonString("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\"");
}

} // namespace
} // namespace calc::test
