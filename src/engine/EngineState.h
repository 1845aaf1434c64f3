#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The 25 keys of the calculator, in the order of their names in keyName().
enum class Key
{
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,
    Sign,
    Plus,
    Minus,
    Times,
    Divide,
    Equals,
    Sqrt,
    Percent,
    Clear,
    ClearEntry,
    MemoryClear,
    MemoryRecall,
    MemoryPlus,
    MemoryMinus,
};

inline constexpr int kKeyCount = 25;

// The key's name: "0".."9", ".", "/-/", "+", "-", "*", "/", "=", "SQRT", "%", and "С", "СК", "СП",
// "ПХ", "П+", "П-" written in Cyrillic capitals (UTF-8), never in Latin look-alikes.
std::string_view keyName(Key key);
// The key of a name, or nothing for any other text (Latin look-alikes included).
std::optional<Key> keyFromName(std::string_view name);
// The digit key of 0..9.
Key digitKey(int digit);

// The operation waiting for its second operand, in the order of their names in operationName().
enum class Operation
{
    None,
    Plus,
    Minus,
    Times,
    Divide,
    Power,
};

// The operation's sign: "" for None, then "+", "-", "*", "/" and "^".
std::string_view operationName(Operation operation);

// Where the calculation stands; the batch protocol shows it as its number 0..3.
enum class OpState
{
    FirstNumber,      // the first number is being typed
    OperationPressed, // an operation key was pressed, the second number has not begun
    SecondNumber,     // the second number is being typed
    Result,           // a result stands: after "=", "%" or a memory key
};

// How long (ms) the indicator stays blank after a key while "Blink" is on.
namespace blink {
inline constexpr int kTyping = 30;    // a digit, the point, the sign
inline constexpr int kNoChange = 40;  // a key that leaves the number as it is
inline constexpr int kPi = 50;        // pi
inline constexpr int kOperation = 60; // an operation key, "СП"
inline constexpr int kNewValue = 200; // a result, a cleared indicator
inline constexpr int kRoot = 300;     // a square root
} // namespace blink

// The calculator's registers and modes. Register texts are unsigned; the signs live apart as
// +1 / -1. Only the engine writes them; everybody else reads them through CalcEngine::state().
struct EngineState
{
    std::string regX = "0";
    int signX = 1;
    std::string regY = "0";
    int signY = 1;
    Operation pendingOp = Operation::None;
    std::string regM = "0";
    int signM = 1;
    OpState opState = OpState::FirstNumber;
    int digitCount = 0;
    bool numberEntered = false;
    bool errorFlag = false;
    bool pointEntered = false;
    std::optional<Key> lastKey; // nothing after "С" and at start
    bool fMode = false;
    bool arcMode = false;
    bool radians = false;
    int blinkInterval = blink::kNoChange; // the blink of "СК" pressed again

    friend bool operator==(const EngineState&, const EngineState&) = default;
};

} // namespace calc
