#pragma once

#include <string_view>

namespace calc {

// The events of the computation log the engine emits. Each has the short name the log's tests and
// the recordings use (logEventName).
enum class LogEvent
{
    Digit0, // a typed digit; Digit0 + d for the digit d
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,        // "." also for pi and for a pasted number
    Sign,         // "/-/"
    Clear,        // "С"
    ClearEntry,   // "СК"
    Operation,    // "Op1": an operation key with nothing to complete
    CompleteOpen, // "Op2a": an operation key completes the pending operation...
    CompleteDone, // "Op2b": ...and its result begins the next line
    Equals,       // "="
    ConstEquals,  // "Const=": "=" again with the constant
    PlusEquals,   // "+=": an operation key directly followed by "="
    MinusEquals,  // "-="
    TimesEquals,  // "*="
    DivideEquals, // "/="
    PowerEquals,  // "^="
    SqrtOpen,     // "SQRTa"
    SqrtClose,    // "SQRTb"
    PercentOpen,  // "%a"
    PercentClose, // "%b"
    MemoryRecall, // "ПХ"
    MemoryPlus,   // "П+"
    MemoryMinus,  // "П-"
    RoundOpen,    // "Okr1"
    RoundClose,   // "Okr2"
    LnOpen,       // the extended keys' functions: "ln1" before, "ln2" after the computation
    LnClose,
    LgOpen,
    LgClose,
    ExpOpen,
    ExpClose,
    FactOpen,
    FactClose,
    SquareOpen,
    SquareClose,
    ReciprocalOpen,
    ReciprocalClose,
    SinOpen,
    SinClose,
    CosOpen,
    CosClose,
    TgOpen,
    TgClose,
    CtgOpen,
    CtgClose,
    ArcsinOpen,
    ArcsinClose,
    ArccosOpen,
    ArccosClose,
    ArctgOpen,
    ArctgClose,
    ArcctgOpen,
    ArcctgClose,
};

inline constexpr int kLogEventCount = static_cast<int>(LogEvent::ArcctgClose) + 1;

// "5", ".", "/-/", "С", "СК", "Op1", "Op2a", "Op2b", "=", "Const=", "+=", ..., "ln1", "ln2", ...
std::string_view logEventName(LogEvent event);

// The event of a typed digit 0..9.
constexpr LogEvent digitEvent(int digit)
{
    return static_cast<LogEvent>(static_cast<int>(LogEvent::Digit0) + digit);
}

} // namespace calc
