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

// The calculator's registers and modes. Register texts are unsigned; the signs live apart as
// +1 / -1. Only the engine writes them; everybody else reads them through CalcEngine::state().
struct EngineState
{
    std::string regX = "0";
    int signX = 1;
    std::string regY = "0";
    int signY = 1;
    std::string pendingOp; // "", "+", "-", "*", "/" or "^"
    std::string regM = "0";
    int signM = 1;
    int opState = 0; // 0 first number, 1 operation key pressed, 2 second number, 3 after "="
    int digitCount = 0;
    bool numberEntered = false;
    bool errorFlag = false;
    bool pointEntered = false;
    std::optional<Key> lastKey; // nothing after "С" and at start
    bool fMode = false;
    bool arcMode = false;
    bool radians = false;
    int blinkInterval = 40;

    friend bool operator==(const EngineState&, const EngineState&) = default;
};

} // namespace calc
