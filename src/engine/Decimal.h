#pragma once

// The engine's arithmetic, kept out of the public header so that no caller depends on Boost.

#include "engine/CalcEngine.h"

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// A decimal type: every sum, difference and product of eight-digit operands is exact, so the
// binary artefacts of a binary float (1234567.8 - 1234567.7 = 0.0999999) never appear.
using Decimal = boost::multiprecision::cpp_dec_float_50;

// The value of a register text: digits with at most one "." or ",", nothing else (no sign, no
// exponent, no blanks). Anything else is a conversion failure.
std::optional<Decimal> numberFromText(std::string_view text);

// The magnitude in fixed-point notation, rounded to 16 significant digits but to no more than
// 16 decimals, padded to 16 decimals: 2/3 gives "0.6666666666666667".
std::string renderFixed16(const Decimal& value);

// Writes a computed value to RegX and SignX with the eight-digit cut and the E rules. Never
// clears ErrorFlag and never draws.
void setResult(EngineState& state, Decimal value);

// A one-operand function, or nothing when the argument is outside the function's domain. Angles
// are in radians when `radians` is true, else in degrees.
std::optional<Decimal> computeFunction(Function function, const Decimal& x, bool radians);

// x to the power y, computed in double precision as the calculator did.
std::optional<Decimal> powerInDouble(const Decimal& x, const Decimal& y);

} // namespace calc
