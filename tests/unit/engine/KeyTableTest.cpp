// The calculator documented as a table: keys in, indicator (and further fields) out.
// "F" is the F key of the extended functions, "BS" Backspace, "000" Ctrl+0.

#include "EngineTestSupport.h"

namespace calc::test {
namespace {

// Carries no state of its own. The test body builds a new engine for each row, so the rows are
// independent and may be reordered or removed freely.
class KeyTable : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyTable, LeavesTheIndicatorAndFields)
{
    const KeyCase& c = GetParam();
    EngineFixture f;
    // Has to come before the keys: with the setting off, F would be ignored and the next key would
    // act in its plain meaning.
    f.host.config.extendedKeys = true;
    f.press(c.keys);
    EXPECT_EQ(f.shown(), c.shown);
    // The OpState values in the tables follow the course of a calculation: 1 after an operation
    // key, 2 once the second operand has begun, 3 after "=", and 0 when a new number replaces the
    // result or С clears. "2 + 3 = 7" therefore ends at 0, with the 3 still in Y as the constant.
    expectFields(f.engine, c.fields);
}

// Row names become test names, so two rows of one table must not differ in spaces or punctuation
// alone.
std::string caseName(const ::testing::TestParamInfo<KeyCase>& info)
{
    return testNameOf(info.param.name);
}

// Typing numbers: leading zeros, the point, eight digits, the sign, Backspace and "000".
const KeyCase kEntry[] = {
    {"leading zeros vanish", "0 0 5", "5", "DigitCount=1"},
    {"zeros alone stay one zero", "0 0 0", "0", "DigitCount=1"},
    {"point first gives zero point", ". 5", "0.5", "DigitCount=2 PointEntered=1"},
    {"the leading zero counts as a digit", ". 1 2 3 4 5 6 7 8", "0.1234567", "DigitCount=8"},
    {"ninth digit dropped", "1 2 3 4 5 6 7 8 9", "12345678", "DigitCount=8"},
    {"second point ignored", "1 2 . . 3", "12.3", "DigitCount=3"},
    {"new number resets the sign", "С /-/ 5", "5", "SignX=1"},
    {"sign change after typing", "5 /-/", "5-"},
    {"sign change on an empty entry", "С /-/", "0-"},
    {"digit replaces a result", "2 + 3 = 7", "7", "OpState=0 RegY=3 PendingOp=+"},
    {"point replaces a result", "2 + 3 = .", "0.", "OpState=0 DigitCount=1"},
    {"second operand moves X to Y", "1 2 + 3", "3", "RegY=12 OpState=2 PendingOp=+"},
    {"backspace removes a decimal", "1 2 . 5 BS", "12.", "DigitCount=2 PointEntered=1"},
    {"backspace removes the point", "1 2 . 5 BS BS", "12", "DigitCount=2 PointEntered=0"},
    {"point typed again after backspace", "1 2 . 5 BS BS . 3", "12.3"},
    {"backspace to zero point", ". 5 BS", "0.", "DigitCount=1 PointEntered=1"},
    {"digit after zero point", ". 5 BS 7", "0.7"},
    {"backspace on one digit", "7 BS", "0", "DigitCount=0"},
    {"backspace on the last digit of 10", "1 0 BS BS", "0", "DigitCount=0"},
    {"triple zero", "5 000", "5000", "DigitCount=4"},
    {"triple zero to eight digits", "1 2 3 4 5 6 000", "12345600", "DigitCount=8"},
    {"triple zero after an operation key starts the operand", "5 + 000", "0", "RegY=5 OpState=2"},
    {"triple zero on an empty entry", "000", "0", "DigitCount=1"},
    {"triple zero refused at seven digits", "1 2 3 4 5 6 7 000", "12345670", "DigitCount=8"},
    {"recalled memory is not extended", "5 П+ С 1 2 ПХ 3", "3"},
    {"digits refused in the E state", "1 / 0 = 5 . /-/", "0 E"},
};
// A point on an empty entry produces "0." and DigitCount 1, so only seven of the eight digits in
// ". 1 2 3 4 5 6 7 8" fit and the last is dropped. "000" fills just the room that is left: 123456
// takes two zeros, 1234567 takes one. Backspace on 12.5 removes the 5, then the point, and clears
// PointEntered, which is why a point can be typed again. A typed 0 has DigitCount 1, while an
// entry emptied by Backspace shows 0 with DigitCount 0.
INSTANTIATE_TEST_SUITE_P(Entry, KeyTable, ::testing::ValuesIn(kEntry), caseName);

// Eight-digit results: cut, not rounded; the approximate mode; failures.
const KeyCase kResults[] = {
    {"two thirds are cut", "2 / 3 =", "0.6666666"},
    {"one seventh", "1 / 7 =", "0.1428571"},
    {"decimal difference is exact", "1 2 3 4 5 6 7 . 8 - 1 2 3 4 5 6 7 . 7 =", "0.1"},
    {"decimal sum is exact", ". 1 + . 2 =", "0.3"},
    {"one tenth times three", ". 1 * 3 =", "0.3"},
    {"below 9.9e-8 becomes zero", ". 0 0 0 0 0 0 1 / 2 =", "0"},
    {"smallest shown value", ". 0 0 0 0 0 0 3 / 2 =", "0.0000001"},
    {"overflow by one", "9 9 9 9 9 9 9 9 + 1 =", "1.0000000 E", "RegX=1.0000000"},
    {"1e14 in the approximate mode", "1 0 0 0 0 0 0 0 * 1 0 0 0 0 0 0 0 =", "1000000.0 E"},
    {"overflow in a chain", "9 5 1 4 7 8 6 * 7 5 *", "7.1360895 E", "PendingOp=* OpState=1"},
    {"clear entry keeps the approximate value", "9 5 1 4 7 8 6 * 7 5 * СК", "7.1360895", "NumberEntered=0"},
    {"computing on with the approximate value", "9 5 1 4 7 8 6 * 7 5 * СК 6 8 =", "485.25408"},
    {"the small addend loses its decimals", "1 2 3 4 5 6 7 8 + . 5 =", "12345678"},
    {"aligned addends keep what fits", "1 2 3 4 5 6 7 + 1 . 2 3 4 5 6 7 8 =", "1234568.2"},
    {"division by zero", "1 / 0 =", "0 E"},
    {"1e16 or more fails", "1 0 0 F 6 8 =", "0 E"},
    {"just below 1e16 is approximate", "9 9 9 9 9 9 9 9 * =", "99999998 E"},
    {"negative zero shows plus", "5 /-/ * 0 =", "0", "SignX=1"},
    {"negative overflow", "9 9 9 9 9 9 9 9 /-/ - 1 =", "1.0000000- E"},
    {"negative approximate product", "1 2 3 4 5 6 7 8 /-/ * 1 0 =", "1.2345678- E"},
};
// Results keep eight digits, the leading zero included, and the rest is cut: 2 / 3 gives
// 0.6666666. A result too long for that but below 1e16 is divided by 1e8 and marked E: 9514786 *
// 75 = 713608950 becomes 7.1360895. СК then drops the mark but keeps the scaled number, so times
// 68 gives 485.254086, cut to 485.25408. At 1e16 the value is lost and 0 E remains: 100 to the 8th
// power fails, while 99999999 squared just stays below and shows 99999998.
INSTANTIATE_TEST_SUITE_P(Results, KeyTable, ::testing::ValuesIn(kResults), caseName);

// Operations, "=" and the constant mode, with the help text's examples.
const KeyCase kOperations[] = {
    {"chain of plus and minus", "1 5 + 2 0 - 1 0 =", "25", "RegY=10 OpState=3"},
    {"chain of times and divide", "5 * 6 / 2 =", "15"},
    {"negative factor", "3 4 5 * 1 . 2 /-/ / 6 =", "69-"},
    {"constant addend", "2 7 3 + 5 7 2 = 7 6 8 =", "1340", "RegY=572"},
    {"constant subtrahend", "5 9 7 - 1 8 4 = 3 2 3 =", "139"},
    {"constant factor is the first", "2 9 5 * 8 = 6 =", "1770", "RegY=295"},
    {"constant divisor", "1 8 / 2 = 1 2 =", "6", "RegY=2"},
    {"times equals squares", "5 * =", "25", "RegY=5"},
    {"times equals equals cubes", "2 * = =", "8"},
    {"divide equals inverts", "7 / =", "0.1428571"},
    {"divide equals equals divides again", "2 / = =", "0.25"},
    {"plus equals after clear", "С 5 + =", "5"},
    {"plus equals equals", "С 5 + = =", "10"},
    {"minus equals after clear", "С 5 - =", "5-"},
    {"minus equals equals", "С 5 - = =", "10-"},
    {"repeated equals", "2 + 3 = = =", "11", "OpState=3"},
    {"power through F 6", "2 F 6 1 0 =", "1024", "PendingOp=^ RegY=10"},
    {"power beyond 1e16 fails", "2 F 6 1 0 = =", "0 E"},
    {"power of a fraction is rendered to 16 digits", "1 . 1 F 6 2 =", "1.21"},
    {"negative base with a fractional exponent fails", "2 /-/ F 6 . 5 =", "0 E"},
    {"negative base with a whole exponent", "2 /-/ F 6 3 =", "8-"},
    {"zero to a negative power fails", "0 F 6 1 /-/ =", "0 E"},
    {"equals with nothing pending adds zero", "5 =", "5", "PendingOp=+"},
    {"second operation key replaces the first", "2 + * 3 =", "6", "PendingOp=*"},
    {"operation key completes the pending one", "2 + 3 *", "5", "OpState=1 PendingOp=*"},
    {"operation key normalizes the entry", "1 2 . 5 0 +", "12.5"},
    {"operation key turns minus zero to plus", "/-/ +", "0", "SignX=1"},
    {"failed chain keeps the new operation", "1 / 0 +", "0 E", "PendingOp=+ OpState=1"},
};
// After "=" the constant stays in Y. For plus, minus and divide it is the second operand: 273 +
// 572, then 768 =, gives 768 + 572 = 1340. For times it is the first: 295 * 8, then 6 =, gives 295
// * 6 = 1770. An operation key followed directly by "=" starts from 0 for plus and minus and from
// 1 for divide, so "5 - =" gives -5 and "7 / =" gives 1 / 7, while "5 * =" squares. For a power
// the exponent is the constant: a second "=" after 1024 asks for 1024 to the 10th, far beyond
// 1e16.
INSTANTIATE_TEST_SUITE_P(Operations, KeyTable, ::testing::ValuesIn(kOperations), caseName);

// Percent, square root and the memory.
const KeyCase kPercentRootMemory[] = {
    {"percentage of a number", "1 2 0 * 2 5 %", "30", "OpState=3 NumberEntered=0"},
    {"percentage with a constant factor", "2 0 0 * 3 % 7 5 %", "150"},
    {"percentage with a constant factor first step", "2 0 0 * 3 %", "6"},
    {"one number as a percentage of another", "2 5 / 1 2 5 %", "20"},
    {"percentage with a constant divisor", "2 5 / 1 2 5 % 4 0 %", "32"},
    {"markup", "6 0 0 + 1 5 %", "690", "RegY=600"},
    {"discount", "6 0 0 - 1 0 %", "540", "RegY=600"},
    {"percent without an operation shows zero", "5 %", "0"},
    {"percent without a new number only blinks", "2 + %", "2", "OpState=1"},
    {"percent of a division by zero", "5 / 0 %", "0 E"},
    {"percent completes an overflowed product", "1 2 3 4 5 6 7 8 * 1 0 0 %", "12345678", "ErrorFlag=0"},
    {"percent of a small product", "1 * . 0 0 1 %", "0.00001"},
    {"square root of a product", "1 2 * 4 5 = SQRT", "23.2379"},
    {"root added to its number", "9 + SQRT =", "12"},
    {"root of a negative number fails", "4 /-/ SQRT", "0 E"},
    {"root of two", "2 SQRT", "1.4142135", "NumberEntered=1"},
    {"memory plus", "СП 1 2 4 П+", "124", "RegM=124 PendingOp=+"},
    {"memory minus of a difference", "СП 1 2 4 П+ 1 2 5 - 5 9 П-", "66", "RegM=58 OpState=3 RegY=0 PendingOp=none"},
    {"memory plus of a sum", "СП 1 2 4 П+ 1 2 5 - 5 9 П- 7 2 + 8 6 П+", "158", "RegM=216"},
    {"memory recall", "СП 1 2 4 П+ 1 2 5 - 5 9 П- 7 2 + 8 6 П+ ПХ", "216", "NumberEntered=1"},
    {"memory of a product", "СП 1 4 7 * 1 2 П+", "1764", "RegM=1764"},
    {"memory plus a quotient", "СП 1 4 7 * 1 2 П+ 2 5 8 / 4 П+", "64.5", "RegM=1828.5"},
    {"memory minus a product", "СП 1 4 7 * 1 2 П+ 2 5 8 / 4 П+ 3 6 9 * 8 П-", "2952", "RegM=1123.5 SignM=-1"},
    {"negative memory recalled", "СП 1 4 7 * 1 2 П+ 2 5 8 / 4 П+ 3 6 9 * 8 П- ПХ", "1123.5-"},
    {"memory overflow keeps the memory", "СП 1 . 5 П+ 9 9 9 9 9 9 9 9 П+", "0 E", "RegM=1.5"},
    {"memory plus makes plus pending", "С СП 5 П+ =", "5"},
    {"memory clear", "5 П+ СП", "5", "RegM=0 SignM=1"},
    {"memory recall after an operation key", "СП 7 П+ С 2 + ПХ =", "9", "RegY=7"},
    {"memory minus below zero", "СП 3 П-", "3", "RegM=3 SignM=-1"},
    {"memory keeps eight digits", "СП 1 2 3 4 5 6 7 П+ . 9 9 9 9 9 9 9 П+", "0.9999999", "RegM=1234567.9"},
    {"clear keeps the memory", "СП 4 П+ С", "0", "RegM=4 PendingOp=none OpState=0"},
};
// With plus or minus, percent takes its share of the first operand: 600 + 15 % is 600 + 90 = 690.
// With times or divide only the finished result must fit, so 12345678 * 100 % is no overflow. A
// memory key first completes the pending operation and shows that result, not the memory: 125 - 59
// gives 66 on the indicator, and 124 - 66 = 58 in the memory. If the new sum does not fit, as in
// 1.5 + 99999999, the state fails but the memory keeps 1.5.
INSTANTIATE_TEST_SUITE_P(PercentRootMemory, KeyTable, ::testing::ValuesIn(kPercentRootMemory), caseName);

// С, СК and the E state.
const KeyCase kClearing[] = {
    {"clear entry keeps the first operand", "1 2 + 3 СК 4 =", "16"},
    {"clear entry leaves the approximate mode", "9 9 9 9 9 9 9 9 + 1 = СК", "1.0000000", "ErrorFlag=0"},
    {"second clear entry only blinks", "9 9 9 9 9 9 9 9 + 1 = СК СК", "1.0000000"},
    {"clear entry does not leave a failure", "1 / 0 = СК", "0 E"},
    {"clear leaves a failure", "1 / 0 = СК С", "0", "ErrorFlag=0 OpState=0 PendingOp=none RegY=0"},
    {"clear entry on a result changes nothing", "2 + 3 = СК", "5"},
    {"keys refused in the E state", "1 / 0 = + = SQRT % СП ПХ П+ П-", "0 E", "PendingOp=/"},
    {"F refused in the E state", "1 / 0 = F", "0 E", "FMode=0"},
};
// The E state has two forms. An overflow still holds a usable number, so СК leaves it and
// 1.0000000 stays. A failure such as 1 / 0 holds none, so СК changes nothing and С is needed. The
// row with the refused keys expects PendingOp to remain the division, which shows that the later
// plus was not even noted as a pending operation.
INSTANTIATE_TEST_SUITE_P(Clearing, KeyTable, ::testing::ValuesIn(kClearing), caseName);

// The extended functions after F (degrees unless RG switched to radians).
const KeyCase kFunctions[] = {
    {"sine of 90 degrees", "9 0 F 1", "1", "NumberEntered=1 FMode=0"},
    {"sine of 30 degrees is exactly one half", "3 0 F 1", "0.5"},
    {"sine of 180 degrees", "1 8 0 F 1", "0"},
    {"sine of minus 30 degrees", "3 0 /-/ F 1", "0.5-"},
    {"sine of a large angle", "9 9 9 9 9 9 9 0 F 1", "1-"},
    {"sine of a large multiple of 360", "9 9 9 9 9 7 2 0 F 1", "0"},
    {"arcsine of 1", "1 F 0 1", "90", "ArcMode=0"},
    {"arccosine of 1", "1 F 0 2", "0"},
    {"arcsine beyond 1 fails", "1 . 0 0 0 0 0 0 1 F 0 1", "0 E"},
    {"arccosine below minus 1 fails", "1 . 1 /-/ F 0 2", "0 E"},
    {"arctangent in radians", "RG 1 F 0 3", "0.7853981"},
    {"tangent of 45 degrees", "4 5 F 3", "1"},
    {"tangent of 90 degrees fails", "9 0 F 3", "0 E"},
    {"tangent of minus 270 degrees fails", "2 7 0 /-/ F 3", "0 E"},
    {"cosine of 60 degrees", "6 0 F 2", "0.5"},
    {"cosine of 90 degrees", "9 0 F 2", "0"},
    {"cotangent of 0 fails", "0 F /-/", "0 E"},
    {"cotangent of 360 degrees fails", "3 6 0 F /-/", "0 E"},
    {"cotangent of 45 degrees", "4 5 F /-/", "1"},
    {"cotangent of 90 degrees", "9 0 F /-/", "0"},
    {"cotangent in radians", "RG 1 F /-/", "0.6420926"},
    {"arccotangent of 1", "1 F 0 /-/", "45"},
    {"arccotangent of a negative number", "1 /-/ F 0 /-/", "45-"},
    {"reciprocal of 0 fails", "0 F .", "0 E"},
    {"reciprocal of 8", "8 F .", "0.125"},
    {"factorial of 10", "1 0 F 9", "3628800"},
    {"factorial of 12 is approximate", "1 2 F 9", "4.7900160 E", "RegX=4.7900160"},
    {"factorial of 18", "1 8 F 9", "64023737 E"},
    {"factorial of 19 fails", "1 9 F 9", "0 E"},
    {"factorial of a fraction fails", "2 . 5 F 9", "0 E"},
    {"factorial of a negative number fails", "3 /-/ F 9", "0 E"},
    {"factorial of 0", "0 F 9", "1"},
    {"e to the 1", "1 F 4", "2.7182818"},
    {"e to the 40 fails", "4 0 F 4", "0 E"},
    {"e to the 20 is approximate", "2 0 F 4", "4.8516519 E"},
    {"e to a large negative power", "9 9 /-/ F 4", "0"},
    {"ln of 1", "1 F 7", "0"},
    {"ln of 0 fails", "0 F 7", "0 E"},
    {"ln of a negative number fails", "2 /-/ F 7", "0 E"},
    {"lg of 100", "1 0 0 F 8", "2"},
    {"lg of 0.001", ". 0 0 1 F 8", "3-"},
    {"square of a negative number", "5 /-/ F SQRT", "25"},
    {"square added to its number", "2 + F SQRT =", "6"},
    {"pi", "F 5", "3.1415926", "SignX=1 DigitCount=0"},
    {"two pi", "2 * F 5 =", "6.2831852"},
    {"pi as the second operand keeps the first", "7 + F 5", "3.1415926", "RegY=7 OpState=2"},
    {"F 0 0 1 is the sine again", "3 0 F 0 0 1", "0.5"},
    {"F then plus is plus", "2 F + 3 =", "5", "FMode=0"},
    {"F then percent does nothing", "2 + 3 F %", "3", "FMode=0 OpState=2"},
    {"F twice cancels", "9 0 F F 1", "901"},
    {"F 0 sets the arc mode", "F 0", "0", "FMode=1 ArcMode=1"},
    {"F then memory keys act as usual", "С СП 5 F П+", "5", "RegM=5"},
    {"function replaces the entry", "9 0 F 1 5", "5"},
};
// F applies to one following key, except that F 0 keeps the F mode and sets the arc mode; a second
// 0 takes it back, so "3 0 F 0 0 1" is the plain sine. Large angles must be reduced exactly:
// 99999990 = 277777 * 360 + 270, hence -1. Functions obey the same limits as operations: 12! =
// 479001600 shows 4.7900160 E, 18! is about 6.4e15 and still fits, 19! exceeds 1e16 and fails. The
// arccotangent of -1 is expected as -45, not 135.
INSTANTIATE_TEST_SUITE_P(Functions, KeyTable, ::testing::ValuesIn(kFunctions), caseName);

} // namespace
} // namespace calc::test
