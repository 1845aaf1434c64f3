// The calculator and its log together: face keys go to the real engine, whose events go to the
// real log builder, and the whole log is compared line by line (no-break spaces included).
#include "log/LogBuilder.h"

#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A macro, because only literals next to each other are joined by the compiler: "15 + 20" SEP "35"
// becomes one string with the no-break space before 35.
#define SEP " =\u00A0"

namespace calc {
namespace {

using Lines = std::vector<std::string>;

// The rows below fill the fields by position, so their order must not change. The last two have
// defaults and can be left out, but a row that sets the memory has to give the angle unit as well,
// as in false, "124".
struct LogCase
{
    const char* name;
    const char* keys; // face keys separated by blanks; F is the F key, O the computer key O,
                      // "refresh" the view's refresh
    Lines lines;      // the whole log after the keys, the line in progress last
    bool radians = false;
    const char* memory = "0"; // the memory register before the keys ("-" in front for negative)
};

// GoogleTest finds this by the type of its argument and uses it in failure messages; without it a
// case would be printed as raw bytes.
void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name << " [" << c.keys << "]";
}

class LogTable : public ::testing::TestWithParam<LogCase>
{
protected:
    // Closes the circuit between the parts: the engine reports to the host, the host passes the
    // event to the builder, and the builder reads the engine's state and writes to the memo. The
    // rounding cases rely on the three decimals set here, which turn 3.1415926 into 3.142.
    LogTable()
    {
        host.forwardLogEntry = [this](LogEvent event) { builder.addLogEntry(event); };
        host.config.extendedKeys = true;
        host.config.roundKeyEnabled = true;
        host.config.roundingDecimals = 3;
        host.config.roundingRule = 0;
    }

    void press(const std::string& keys)
    {
        // Reading by words splits the keys at the blanks, so "1 5 +" is three key presses. A
        // refresh goes straight to the builder, because it is no key of the engine.
        std::istringstream in(keys);
        std::string key;
        while (in >> key) {
            if (key == "refresh")
                builder.refreshView();
            else
                test::pressKeys(engine, host.config, key);
        }
    }

    // The order of the members matters: the engine is built on the host, and the builder on the
    // memo, the engine's state and the host, so each has to come after what it refers to.
    test::RecordingHost host;
    CalcEngine engine{host};
    MemoLog memo;
    LogBuilder builder{memo, engine.state(), host};
};

// "memory add" -> "MemoryAdd", for readable test names.
std::string caseName(const ::testing::TestParamInfo<LogCase>& info)
{
    // GoogleTest takes only letters, digits and underscores in a name and wants no name twice in a
    // table. Other characters are dropped and the next letter is raised, so two case names that
    // differ just in blanks or punctuation would clash.
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p; ++p) {
        const char c = *p;
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name;
}

TEST_P(LogTable, WholeLog)
{
    const LogCase& c = GetParam();
    // The angle unit and the memory are set before the first key, as the log text depends on both:
    // the sine of 30 is logged with a degree sign or without one.
    engine.setRadians(c.radians);
    std::string memory = c.memory;
    // The register takes sign and digits apart, so "-1.5" becomes -1 and "1.5". The text must not
    // be empty, because front() needs a character.
    ASSERT_TRUE(engine.setMemory(memory.front() == '-' ? -1 : 1, memory.front() == '-' ? memory.substr(1) : memory));

    press(c.keys);
    EXPECT_EQ(memo.lines(), c.lines);
}

// The log examples of the help text, in its order, then chains that mix the keys further.
const LogCase kHelpTextCases[] = {
    {"chain", "1 5 + 2 0 - 1 0 =", {"15 + 20" SEP "35", "35 - 10" SEP "25", ""}},
    {"constant factor", "2 * 3 = =", {"2 * 3" SEP "6", "6 * 2" SEP "12", ""}},
    {"square by times equals", "5 * =", {"5 * 5" SEP "25", ""}},
    {"reciprocal by divide equals", "7 / =", {"7 /  =>", "1 / 7" SEP "0.1428571", ""}},
    {"plus equals after clear", "С 5 + =", {"0 + 5" SEP "5", ""}},
    {"repeated equals with the same line", "5 + 0 = =", {"5 + 0" SEP "5", ""}},
    {"memory add", "1 2 4 П+", {"124" SEP "124 =>", "П= П+124" SEP "124", ""}},
    {"memory subtract completes the operation",
     "1 2 5 - 5 9 П-",
     {"125 - 59" SEP "66 =>", "П= П-66" SEP "58", ""},
     false,
     "124"},
    {"memory recall", "ПХ", {"(П=216)"}, false, "216"},
    {"percentage", "1 2 0 * 2 5 %", {"120 * 25%" SEP "30", ""}},
    {"root of a result", "1 2 * 4 5 = SQRT", {"12 * 45" SEP "540", "SQRT(540) =>", "23.2379"}},
    {"function of the second operand", "3 + 5 F 7 =", {"3 + ln(5) =>", "3 + 1.6094379" SEP "4.6094379", ""}},
    {"sine in degrees", "3 0 F 1", {"sin(30\u00B0) =>", "0.5"}},
    {"sine in radians", "3 0 F 1", {"sin(30) =>", "(-0.9880316)"}, true},
    {"arcsine in degrees", "0 . 5 F 0 1", {"arcsin(0.5)\u00B0 =>", "30"}},
    {"square of a negative number", "5 /-/ F SQRT", {"(-5)^2 =>", "25"}},
    {"square right after equals", "2 + 3 = F SQRT", {"2 + 3" SEP "5", "(5)^2 =>", "25"}},
    {"sign change of the first operand", "3 + /-/", {"(-3) + "}},
    {"clear entry and clear", "3 + 5 СК 7 С", {"3 + 5", "3 + 7", ""}},
    {"overflow in a chain", "9 5 1 4 7 8 6 * 7 5 *", {"9514786 * 75" SEP "7.1360895E", "7.1360895E * "}},
    {"rounding by the key O", "3 . 1 4 1 5 9 2 6 O", {"Okr3(3.1415926) =>", "3.142"}},
    {"refresh changes no line", "1 + 2 = 4 refresh", {"1 + 2" SEP "3", "4"}},
};
// The prefix becomes part of the test name, so the same case name may appear in both tables.
INSTANTIATE_TEST_SUITE_P(HelpText, LogTable, ::testing::ValuesIn(kHelpTextCases), caseName);

// Some results show what the engine keeps between keys. In the percentage case 200 stays as the
// factor, so 7 5 % gives 150 without a new operation key. In the markup case 15% of 600 is 90,
// which makes 690. Pressing ПХ twice enters the operand once: 2 + (-1.5) is 0.5.
const LogCase kMoreCases[] = {
    {"constant addend", "2 + 3 = = =", {"2 + 3" SEP "5", "5 + 3" SEP "8", "8 + 3" SEP "11", ""}},
    {"markup", "6 0 0 + 1 5 %", {"600 + 15%" SEP "690", ""}},
    {"percentage with a constant factor", "2 0 0 * 3 % 7 5 %", {"200 * 3%" SEP "6", "200 * 75%" SEP "150", ""}},
    {"second operation key replaces the first", "2 + * 3 =", {"2 * 3" SEP "6", ""}},
    {"operation key after a result", "2 + 3 = * 4 =", {"2 + 3" SEP "5", "5 * 4" SEP "20", ""}},
    {"operation replaced after a result", "2 + 3 = + - 4 =", {"2 + 3" SEP "5", "5 - 4" SEP "1", ""}},
    {"sign of a result before its operator", "2 + 3 = - /-/ 4 =", {"2 + 3" SEP "5", "(-5) - 4" SEP "-9", ""}},
    {"square of a result by times equals", "2 + 3 = * =", {"2 + 3" SEP "5", "5 * 5" SEP "25", ""}},
    {"memory subtract of a negative number", "7 /-/ П-", {"(-7)" SEP "-7 =>", "П= П-(-7)" SEP "7", ""}},
    {"pi as an operand", "2 + F 5 =", {"2 + 3.1415926" SEP "5.1415926", ""}},
    {"rounding by F and equals", "2 . 7 1 8 2 8 F =", {"Okr3(2.71828) =>", "2.718"}},
    {"ninth digit is not logged", "1 2 3 4 5 6 7 8 9", {"12345678"}},
    {"double point", "1 2 . . 3", {"12.3"}},
    {"root of a negative number", "4 /-/ SQRT", {"SQRT((-4)) =>", "0E"}},
    {"division by zero, then clear", "1 / 0 = СК С", {"1 / 0" SEP "0E", ""}},
    {"memory recall as the second operand", "2 + ПХ ПХ =", {"2 + (П=-1.5)" SEP "0.5", ""}, false, "-1.5"},
};
INSTANTIATE_TEST_SUITE_P(Chains, LogTable, ::testing::ValuesIn(kMoreCases), caseName);

} // namespace
} // namespace calc
