// The computations behind "=", the operation keys, "%", "SQRT", the memory keys and the extended
// functions. Every failure is found by an explicit test of the operands or of the result, never
// through a floating-point exception state that could leak from one key to the next.

#include "engine/CalcEngine.h"
#include "engine/Decimal.h"

#include <boost/math/constants/constants.hpp>

#include <cmath>
#include <utility>

namespace calc {

namespace {

using boost::multiprecision::abs;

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
    auto value = NumberFromText(text);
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

void SetResult(TCalcEngine& engine, Decimal value)
{
    const Limits& l = limits();
    if (!isFinite(value)) {
        engine.ErrorFlag = true;
        value = 0;
    }
    if ((value > 0 && value <= l.zeroBelow) || (value >= -l.zeroBelow && value < 0))
        value = 0;
    if (value >= l.failFrom || value <= -l.failFrom) {
        engine.ErrorFlag = true;
        value = 0;
    }
    if (value >= l.approximateFrom || value <= -l.approximateFrom) {
        // Approximate mode: the leading eight digits of the value, standing for it times 10^8.
        engine.ErrorFlag = true;
        value *= l.approximateScale;
    }
    engine.RegX = TCalcEngine::CutToEightDigits(RenderFixed16(value), true);
    engine.SignX = (engine.RegX == "0" || value >= 0) ? 1 : -1;
}

std::optional<Decimal> PowerInDouble(const Decimal& x, const Decimal& y)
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

std::optional<Decimal> ComputeFunction(std::string_view name, const Decimal& x, bool radians)
{
    namespace mp = boost::multiprecision;
    if (name == "SQRT") {
        if (x < 0)
            return std::nullopt;
        return Decimal(mp::sqrt(x));
    }
    if (name == "x*x")
        return Decimal(x * x);
    if (name == "1/x") {
        if (x == 0)
            return std::nullopt;
        return Decimal(1 / x);
    }
    if (name == "ln" || name == "lg") {
        if (x <= 0)
            return std::nullopt;
        return finiteOrNothing(name == "ln" ? Decimal(mp::log(x)) : Decimal(mp::log10(x)));
    }
    if (name == "ex") {
        // e^37 is beyond 1e16, which fails anyway; e^-40 is far below the smallest shown value.
        if (x > 37)
            return std::nullopt;
        if (x < -40)
            return Decimal(0);
        return finiteOrNothing(Decimal(mp::exp(x)));
    }
    if (name == "fact") {
        if (x < 0 || x > 18 || !isWhole(x))
            return std::nullopt;
        return Decimal(TCalcEngine::Factorial(x.convert_to<int>()));
    }
    if (name == "sin" || name == "cos" || name == "tg" || name == "ctg") {
        const Decimal angle = toRadians(x, radians);
        if (!radians) {
            // Where the tangent or the cotangent has no value the computed sine or cosine is only
            // close to zero, so the degrees are tested exactly.
            const Decimal halfTurns = mp::fmod(x, Decimal(180));
            if (name == "tg" && abs(halfTurns) == 90)
                return std::nullopt;
            if (name == "ctg" && halfTurns == 0)
                return std::nullopt;
        }
        if (name == "sin")
            return Decimal(mp::sin(angle));
        if (name == "cos")
            return Decimal(mp::cos(angle));
        const Decimal s = mp::sin(angle);
        const Decimal c = mp::cos(angle);
        if (name == "tg") {
            if (c == 0)
                return std::nullopt;
            return finiteOrNothing(Decimal(s / c));
        }
        if (s == 0)
            return std::nullopt;
        return finiteOrNothing(Decimal(c / s));
    }
    if (name == "arcsin" || name == "arccos") {
        if (x > 1 || x < -1)
            return std::nullopt;
        return fromRadians(name == "arcsin" ? Decimal(mp::asin(x)) : Decimal(mp::acos(x)), radians);
    }
    if (name == "arctg")
        return fromRadians(Decimal(mp::atan(x)), radians);
    if (name == "arcctg") {
        // The arctangent of 1/x, as the calculator's program computes it: 0 is a division by zero.
        if (x == 0)
            return std::nullopt;
        return fromRadians(Decimal(mp::atan(Decimal(1 / x))), radians);
    }
    return std::nullopt;
}

void TCalcEngine::FailComputation()
{
    ErrorFlag = true;
    SignX = 1;
    SetResult(*this, Decimal(0));
}

namespace {

// The failure rule: a failed computation ends as 0 with E; a value goes through SetResult.
void applyResult(TCalcEngine& engine, const std::optional<Decimal>& result)
{
    if (result && isFinite(*result)) {
        SetResult(engine, *result);
    } else {
        engine.ErrorFlag = true;
        engine.SignX = 1;
        SetResult(engine, Decimal(0));
    }
}

std::optional<Decimal> binary(char operation, const std::optional<Decimal>& a, const std::optional<Decimal>& b)
{
    if (!a || !b)
        return std::nullopt;
    switch (operation) {
    case '+':
        return Decimal(*a + *b);
    case '-':
        return Decimal(*a - *b);
    case '*':
        return Decimal(*a * *b);
    case '/':
        if (*b == 0)
            return std::nullopt;
        return Decimal(*a / *b);
    case '^':
        return PowerInDouble(*a, *b);
    default:
        return std::nullopt;
    }
}

} // namespace

void TCalcEngine::Evaluate(const std::string& operation)
{
    if (operation.empty())
        return;
    if (operation == "=") {
        Evaluate(PendingOp);
        return;
    }
    if (operation.size() == 1 && std::string_view("+-*/^").find(operation[0]) != std::string_view::npos) {
        EvaluateBinary(operation[0]);
        return;
    }
    if (operation == "%") {
        EvaluatePercent();
        return;
    }
    if (operation == "П+" || operation == "П-") {
        EvaluateMemory(operation == "П+" ? '+' : '-');
        return;
    }
    static constexpr std::string_view kFunctions[] = {"SQRT",   "x*x",    "ln",    "lg",     "fact",
                                                      "ex",     "sin",    "cos",   "tg",     "ctg",
                                                      "arcsin", "arccos", "arctg", "arcctg", "1/x"};
    for (std::string_view name : kFunctions) {
        if (operation == name) {
            EvaluateFunction(name);
            return;
        }
    }
}

void TCalcEngine::EvaluateBinary(char operation)
{
    const bool addition = operation == '+' || operation == '-';
    if (OpState != 1) {
        // Case A: a second operand was typed, or the constant in RegY meets a new X.
        if (OpState == 2 && operation != '*') {
            std::swap(RegX, RegY);
            std::swap(SignX, SignY);
            OpState = 3;
        }
        const std::string keptY = RegY;
        const int keptSignY = SignY;
        std::pair<std::string, std::string> texts{RegX, RegY};
        if (addition)
            texts = AlignOperands(RegX, RegY);
        const auto x = operand(texts.first, SignX);
        const auto y = operand(texts.second, SignY);
        // For "*" nothing was exchanged: y is the first factor, the one kept as the constant.
        applyResult(*this, operation == '*' ? binary('*', y, x) : binary(operation, x, y));
        RegY = keptY;
        SignY = keptSignY;
    } else {
        // Case B: "=" right after the operation key squares, inverts or uses RegY's old content.
        const std::string keptX = RegX;
        const int keptSignX = SignX;
        std::pair<std::string, std::string> texts{RegX, RegY};
        if (addition)
            texts = AlignOperands(RegX, RegY);
        const auto x = operand(texts.first, SignX);
        const auto y = operand(texts.second, SignY);
        std::optional<Decimal> r;
        switch (operation) {
        case '*':
            r = binary('*', x, x);
            break;
        case '/':
            r = binary('/', Decimal(1), x);
            break;
        default:
            r = binary(operation, y, x);
            break;
        }
        applyResult(*this, r);
        RegY = keptX;
        SignY = keptSignX;
    }
}

void TCalcEngine::EvaluatePercent()
{
    if (PendingOp != "+" && PendingOp != "-" && PendingOp != "*" && PendingOp != "/")
        return;
    const char operation = PendingOp[0];
    const bool addition = operation == '+' || operation == '-';
    if (!NumberEntered && addition)
        return;
    const std::string keptY = RegY;
    const int keptSignY = SignY;
    if (!addition)
        Evaluate("=");

    const Limits& l = limits();
    const Decimal& factor = operation == '/' ? l.hundred : l.hundredth;
    std::optional<Decimal> p = operand(RegX, SignX);
    if (p) {
        if (ErrorFlag && RegX != "0" && !addition) {
            // The product or quotient overflowed: its approximate value times 10^8 is the true one.
            ErrorFlag = false;
            p = Decimal(*p * factor * l.approximateFrom);
        } else {
            p = Decimal(*p * factor);
        }
        if (addition)
            p = binary('*', operand(RegY, SignY), p);
    }
    applyResult(*this, p);

    if (!ErrorFlag && addition) {
        if (operation == '-' && OpState == 0)
            OpState = 2;
        Evaluate(PendingOp);
    }
    if (addition) {
        RegY = keptY;
        SignY = keptSignY;
        if (ErrorFlag) {
            RegX = "0";
            SignX = 1;
        }
    }
    OpState = 3;
}

void TCalcEngine::EvaluateMemory(char operation)
{
    const std::string keptX = RegX;
    const int keptSignX = SignX;
    const auto [xText, mText] = AlignOperands(RegX, RegM);
    std::optional<Decimal> r = binary(operation, operand(mText, SignM), operand(xText, SignX));
    const Limits& l = limits();
    if (r && ((*r > 0 && *r <= l.zeroBelow) || (*r >= -l.zeroBelow && *r < 0)))
        r = Decimal(0);
    if (!r || *r >= l.approximateFrom || *r <= -l.approximateFrom) {
        // The memory has no approximate mode: it keeps its value and the indicator shows 0 with E.
        RegX = "0";
        ErrorFlag = true;
        SignX = 1;
        return;
    }
    RegM = CutToEightDigits(RenderFixed16(*r), true);
    SignM = (RegM == "0" || *r >= 0) ? 1 : -1;
    RegX = keptX;
    SignX = keptSignX;
}

void TCalcEngine::EvaluateFunction(std::string_view name)
{
    const auto x = operand(RegX, SignX);
    if (!x) {
        FailComputation();
        return;
    }
    applyResult(*this, ComputeFunction(name, *x, Radians));
}

} // namespace calc
