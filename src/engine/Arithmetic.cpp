// The computations behind "=", the operation keys, "%", "SQRT", the memory keys and the extended
// functions. Every failure is found by an explicit test of the operands or of the result, never
// through a floating-point exception state that could leak from one key to the next.

#include "engine/CalcEngine.h"
#include "engine/Decimal.h"
#include "engine/NumberText.h"

#include <boost/math/constants/constants.hpp>

#include <cmath>
#include <utility>

namespace calc {

namespace {

using boost::multiprecision::abs;
using numtext::alignOperands;
using numtext::cutToEightDigits;

struct Limits
{
    Decimal zeroBelow{"9.9e-8"};
    Decimal approximateFrom{"1e8"};
    Decimal failFrom{"1e16"};
    Decimal approximateScale{"1e-8"};
    Decimal hundredth{"0.01"};
    Decimal hundred{100};
    Decimal pi = boost::math::constants::pi<Decimal>();
};

const Limits& limits()
{
    static const Limits values;
    return values;
}

bool isFinite(const Decimal& v)
{
    return boost::multiprecision::isfinite(v);
}

std::optional<Decimal> operand(const std::string& text, int sign)
{
    auto value = numberFromText(text);
    if (value && sign < 0)
        *value = -*value;
    return value;
}

std::optional<Decimal> finiteOrNothing(const Decimal& v)
{
    if (!isFinite(v))
        return std::nullopt;
    return v;
}

bool isWhole(const Decimal& v)
{
    return v == boost::multiprecision::trunc(v);
}

// The angle in radians; degrees are first reduced exactly to -360..360 so that 180 degrees and
// its multiples meet the full-precision pi without the error a huge argument would carry.
Decimal toRadians(const Decimal& x, bool radians)
{
    if (radians)
        return x;
    return Decimal(boost::multiprecision::fmod(x, Decimal(360))) * limits().pi / 180;
}

Decimal fromRadians(const Decimal& angle, bool radians)
{
    if (radians)
        return angle;
    return Decimal(angle * 180 / limits().pi);
}

} // namespace

void setResult(EngineState& state, Decimal value)
{
    const Limits& l = limits();
    if (!isFinite(value)) {
        state.errorFlag = true;
        value = 0;
    }
    if ((value > 0 && value <= l.zeroBelow) || (value >= -l.zeroBelow && value < 0))
        value = 0;
    if (value >= l.failFrom || value <= -l.failFrom) {
        state.errorFlag = true;
        value = 0;
    }
    if (value >= l.approximateFrom || value <= -l.approximateFrom) {
        // Approximate mode: the leading eight digits of the value, standing for it times 10^8.
        state.errorFlag = true;
        value *= l.approximateScale;
    }
    state.regX = cutToEightDigits(renderFixed16(value), true);
    state.signX = (state.regX == "0" || value >= 0) ? 1 : -1;
}

std::optional<Decimal> powerInDouble(const Decimal& x, const Decimal& y)
{
    const double base = x.convert_to<double>();
    const double exponent = y.convert_to<double>();
    if (base < 0 && exponent != std::trunc(exponent))
        return std::nullopt; // a negative base with a fractional exponent
    if (base == 0 && exponent < 0)
        return std::nullopt; // division by zero
    const double result = std::pow(base, exponent);
    if (!std::isfinite(result))
        return std::nullopt;
    return Decimal(result);
}

std::optional<Decimal> computeFunction(Function function, const Decimal& x, bool radians)
{
    namespace mp = boost::multiprecision;
    switch (function) {
    case Function::Sqrt:
        if (x < 0)
            return std::nullopt;
        return Decimal(mp::sqrt(x));
    case Function::Square:
        return Decimal(x * x);
    case Function::Reciprocal:
        if (x == 0)
            return std::nullopt;
        return Decimal(1 / x);
    case Function::Ln:
    case Function::Lg:
        if (x <= 0)
            return std::nullopt;
        return finiteOrNothing(function == Function::Ln ? Decimal(mp::log(x)) : Decimal(mp::log10(x)));
    case Function::Exp:
        // e^37 is beyond 1e16, which fails anyway; e^-40 is far below the smallest shown value.
        if (x > 37)
            return std::nullopt;
        if (x < -40)
            return Decimal(0);
        return finiteOrNothing(Decimal(mp::exp(x)));
    case Function::Fact:
        if (x < 0 || x > 18 || !isWhole(x))
            return std::nullopt;
        return Decimal(numtext::factorial(x.convert_to<int>()));
    case Function::Sin:
    case Function::Cos:
    case Function::Tg:
    case Function::Ctg: {
        const Decimal angle = toRadians(x, radians);
        if (!radians) {
            // Where the tangent or the cotangent has no value the computed sine or cosine is only
            // close to zero, so the degrees are tested exactly.
            const Decimal halfTurns = mp::fmod(x, Decimal(180));
            if (function == Function::Tg && abs(halfTurns) == 90)
                return std::nullopt;
            if (function == Function::Ctg && halfTurns == 0)
                return std::nullopt;
        }
        if (function == Function::Sin)
            return Decimal(mp::sin(angle));
        if (function == Function::Cos)
            return Decimal(mp::cos(angle));
        const Decimal s = mp::sin(angle);
        const Decimal c = mp::cos(angle);
        if (function == Function::Tg) {
            if (c == 0)
                return std::nullopt;
            return finiteOrNothing(Decimal(s / c));
        }
        if (s == 0)
            return std::nullopt;
        return finiteOrNothing(Decimal(c / s));
    }
    case Function::Arcsin:
    case Function::Arccos:
        if (x > 1 || x < -1)
            return std::nullopt;
        return fromRadians(function == Function::Arcsin ? Decimal(mp::asin(x)) : Decimal(mp::acos(x)), radians);
    case Function::Arctg:
        return fromRadians(Decimal(mp::atan(x)), radians);
    case Function::Arcctg:
        // The arctangent of 1/x, as the calculator's program computes it: 0 is a division by zero.
        if (x == 0)
            return std::nullopt;
        return fromRadians(Decimal(mp::atan(Decimal(1 / x))), radians);
    }
    return std::nullopt;
}

void CalcEngine::failComputation()
{
    m_state.errorFlag = true;
    m_state.signX = 1;
    setResult(m_state, Decimal(0));
}

namespace {

// The failure rule: a failed computation ends as 0 with E; a value goes through setResult.
void applyResult(EngineState& state, const std::optional<Decimal>& result)
{
    if (result && isFinite(*result)) {
        setResult(state, *result);
    } else {
        state.errorFlag = true;
        state.signX = 1;
        setResult(state, Decimal(0));
    }
}

std::optional<Decimal> binary(Operation operation, const std::optional<Decimal>& a, const std::optional<Decimal>& b)
{
    if (!a || !b)
        return std::nullopt;
    switch (operation) {
    case Operation::Plus:
        return Decimal(*a + *b);
    case Operation::Minus:
        return Decimal(*a - *b);
    case Operation::Times:
        return Decimal(*a * *b);
    case Operation::Divide:
        if (*b == 0)
            return std::nullopt;
        return Decimal(*a / *b);
    case Operation::Power:
        return powerInDouble(*a, *b);
    default:
        return std::nullopt;
    }
}

} // namespace

void CalcEngine::evaluatePending()
{
    if (m_state.pendingOp != Operation::None)
        evaluateBinary(m_state.pendingOp);
}

void CalcEngine::evaluateBinary(Operation operation)
{
    const bool addition = operation == Operation::Plus || operation == Operation::Minus;
    if (m_state.opState != OpState::OperationPressed) {
        // Case A: a second operand was typed, or the constant in RegY meets a new X.
        if (m_state.opState == OpState::SecondNumber && operation != Operation::Times) {
            std::swap(m_state.regX, m_state.regY);
            std::swap(m_state.signX, m_state.signY);
            m_state.opState = OpState::Result;
        }
        const std::string keptY = m_state.regY;
        const int keptSignY = m_state.signY;
        std::pair<std::string, std::string> texts{m_state.regX, m_state.regY};
        if (addition)
            texts = alignOperands(m_state.regX, m_state.regY);
        const auto x = operand(texts.first, m_state.signX);
        const auto y = operand(texts.second, m_state.signY);
        // For "*" nothing was exchanged: y is the first factor, the one kept as the constant.
        applyResult(m_state, operation == Operation::Times ? binary(Operation::Times, y, x) : binary(operation, x, y));
        m_state.regY = keptY;
        m_state.signY = keptSignY;
    } else {
        // Case B: "=" right after the operation key squares, inverts or uses RegY's old content.
        const std::string keptX = m_state.regX;
        const int keptSignX = m_state.signX;
        std::pair<std::string, std::string> texts{m_state.regX, m_state.regY};
        if (addition)
            texts = alignOperands(m_state.regX, m_state.regY);
        const auto x = operand(texts.first, m_state.signX);
        const auto y = operand(texts.second, m_state.signY);
        std::optional<Decimal> r;
        switch (operation) {
        case Operation::Times:
            r = binary(Operation::Times, x, x);
            break;
        case Operation::Divide:
            r = binary(Operation::Divide, Decimal(1), x);
            break;
        default:
            r = binary(operation, y, x);
            break;
        }
        applyResult(m_state, r);
        m_state.regY = keptX;
        m_state.signY = keptSignX;
    }
}

void CalcEngine::evaluatePercent()
{
    const Operation operation = m_state.pendingOp;
    if (operation == Operation::None || operation == Operation::Power)
        return;
    const bool addition = operation == Operation::Plus || operation == Operation::Minus;
    if (!m_state.numberEntered && addition)
        return;
    const std::string keptY = m_state.regY;
    const int keptSignY = m_state.signY;
    if (!addition)
        evaluatePending();

    const Limits& l = limits();
    const Decimal& factor = operation == Operation::Divide ? l.hundred : l.hundredth;
    std::optional<Decimal> p = operand(m_state.regX, m_state.signX);
    if (p) {
        if (m_state.errorFlag && m_state.regX != "0" && !addition) {
            // The product or quotient overflowed: its approximate value times 10^8 is the true one.
            m_state.errorFlag = false;
            p = Decimal(*p * factor * l.approximateFrom);
        } else {
            p = Decimal(*p * factor);
        }
        if (addition)
            p = binary(Operation::Times, operand(m_state.regY, m_state.signY), p);
    }
    applyResult(m_state, p);

    if (!m_state.errorFlag && addition) {
        if (operation == Operation::Minus && m_state.opState == OpState::FirstNumber)
            m_state.opState = OpState::SecondNumber;
        evaluateBinary(operation);
    }
    if (addition) {
        m_state.regY = keptY;
        m_state.signY = keptSignY;
        if (m_state.errorFlag) {
            m_state.regX = "0";
            m_state.signX = 1;
        }
    }
    m_state.opState = OpState::Result;
}

void CalcEngine::evaluateMemory(Operation operation)
{
    const std::string keptX = m_state.regX;
    const int keptSignX = m_state.signX;
    const auto [xText, mText] = alignOperands(m_state.regX, m_state.regM);
    std::optional<Decimal> r = binary(operation, operand(mText, m_state.signM), operand(xText, m_state.signX));
    const Limits& l = limits();
    if (r && ((*r > 0 && *r <= l.zeroBelow) || (*r >= -l.zeroBelow && *r < 0)))
        r = Decimal(0);
    if (!r || *r >= l.approximateFrom || *r <= -l.approximateFrom) {
        // The memory has no approximate mode: it keeps its value and the indicator shows 0 with E.
        m_state.regX = "0";
        m_state.errorFlag = true;
        m_state.signX = 1;
        return;
    }
    m_state.regM = cutToEightDigits(renderFixed16(*r), true);
    m_state.signM = (m_state.regM == "0" || *r >= 0) ? 1 : -1;
    m_state.regX = keptX;
    m_state.signX = keptSignX;
}

void CalcEngine::evaluateFunction(Function function)
{
    const auto x = operand(m_state.regX, m_state.signX);
    if (!x) {
        failComputation();
        return;
    }
    applyResult(m_state, computeFunction(function, *x, m_state.radians));
}

} // namespace calc
