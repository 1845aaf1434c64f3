/*
 * Maps one text token to engine calls: fixed words become keyboard commands, some only after a
 * look at the registers or the rounding flag, and the remaining tokens are looked up as key names.
 */
#include "engine/KeyTokens.h"

namespace calc {

void pressToken(CalcEngine& engine, bool roundKeyEnabled, std::string_view token)
{
    const EngineState& state = engine.state();
    if (token == "F") {
        engine.toggleFMode();
    } else if (token == "RG") {
        engine.toggleAngleUnit();
    } else if (token == "BS") {
        if (state.digitCount > 0)
            engine.deleteLastChar();
    } else if (token == "000") {
        // The digit 0 below is pressed in either case.
        if (state.digitCount < 7 && !state.errorFlag)
            engine.enterTripleZero();
        engine.pressKey(Key::Digit0);
    } else if (token == "O") {
        if (roundKeyEnabled)
            engine.roundCommand();
    } else if (const std::optional<Key> key = keyFromName(token)) {
        engine.pressKey(*key);
    }
}

} // namespace calc
