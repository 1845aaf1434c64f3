#pragma once

#include "engine/EngineState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace calc::fuzz {

// A broken invariant ends the run loudly, so that the fuzzer keeps the input that broke it.
inline void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// A register text: one to eight digits and at most one point, nothing else.
inline bool isRegisterText(const std::string& text)
{
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    return digits + points == static_cast<long>(text.size()) && digits >= 1 && digits <= 8 && points <= 1;
}

inline void checkEngineState(const EngineState& e)
{
    check(isRegisterText(e.regX), "RegX is a register text");
    check(isRegisterText(e.regY), "RegY is a register text");
    check(isRegisterText(e.regM), "RegM is a register text");
    check(e.signX == 1 || e.signX == -1, "SignX is +1 or -1");
    check(e.signY == 1 || e.signY == -1, "SignY is +1 or -1");
    check(e.signM == 1 || e.signM == -1, "SignM is +1 or -1");
    check(e.digitCount >= 0 && e.digitCount <= 8, "DigitCount within 0..8");
    check(e.pendingOp != Operation::None ||
              (e.opState != OpState::OperationPressed && e.opState != OpState::SecondNumber),
          "an operand is awaited only for a pending operation");
}

} // namespace calc::fuzz
