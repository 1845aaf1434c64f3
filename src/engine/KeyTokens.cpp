#include "engine/KeyTokens.h"

namespace calc {

void pressToken(TCalcEngine& engine, bool cbOkr, const std::string& token)
{
    if (token == "F") {
        engine.ToggleFMode();
    } else if (token == "RG") {
        engine.ToggleAngleUnit();
    } else if (token == "BS") {
        if (engine.DigitCount > 0)
            engine.DeleteLastChar();
    } else if (token == "000") {
        if (engine.DigitCount < 7 && !engine.ErrorFlag)
            engine.EnterTripleZero();
        engine.PressKey("0");
    } else if (token == "O") {
        if (cbOkr)
            engine.RoundCommand();
    } else {
        engine.PressKey(token);
    }
}

} // namespace calc
