// The name tables of the keys, the operations and the log events.

#include "engine/EngineState.h"
#include "engine/LogEvent.h"

#include <array>

namespace calc {

namespace {

// Position is meaning: keyName indexes this table with the enumerator and keyFromName casts the
// index back, so the order must match Key. Too few entries would still compile and leave empty
// names at the end.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "0", "1", "2", "3", "4",    "5", "6", "7",  "8",  "9",  ".",  "/-/", "+",
    "-", "*", "/", "=", "SQRT", "%", "С", "СК", "СП", "ПХ", "П+", "П-",
};

constexpr std::array<std::string_view, 6> kOperationNames = {"", "+", "-", "*", "/", "^"};

// Indexed by LogEvent, so a new event needs its name at the same position; the function events
// come as pairs, before and after the computation.
constexpr std::array<std::string_view, kLogEventCount> kLogEventNames = {
    "0",       "1",       "2",      "3",      "4",       "5",       "6",     "7",      "8",    "9",       ".",
    "/-/",     "С",       "СК",     "Op1",    "Op2a",    "Op2b",    "=",     "Const=", "+=",   "-=",      "*=",
    "/=",      "^=",      "SQRTa",  "SQRTb",  "%a",      "%b",      "ПХ",    "П+",     "П-",   "Okr1",    "Okr2",
    "ln1",     "ln2",     "lg1",    "lg2",    "ex1",     "ex2",     "fact1", "fact2",  "x21",  "x22",     "x1m1",
    "x1m2",    "sin1",    "sin2",   "cos1",   "cos2",    "tg1",     "tg2",   "ctg1",   "ctg2", "arcsin1", "arcsin2",
    "arccos1", "arccos2", "arctg1", "arctg2", "arcctg1", "arcctg2",
};

} // namespace

std::string_view keyName(Key key)
{
    return kKeyNames[static_cast<std::size_t>(key)];
}

// Compares whole names byte for byte. The empty text finds nothing because no key name is empty.
std::optional<Key> keyFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name)
            return static_cast<Key>(i);
    }
    return std::nullopt;
}

// Relies on Digit0 to Digit9 being consecutive. The range is not checked: 10 would give
// Key::Point.
Key digitKey(int digit)
{
    return static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
}

std::string_view operationName(Operation operation)
{
    return kOperationNames[static_cast<std::size_t>(operation)];
}

// The index is unchecked, so the event must be one of the enumerators.
std::string_view logEventName(LogEvent event)
{
    return kLogEventNames[static_cast<std::size_t>(event)];
}

} // namespace calc
