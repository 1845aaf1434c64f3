#pragma once

#include "engine/CalcEngine.h"

#include <string>

namespace calc {

// One token of the key vocabulary shared by the batch mode and the tests: a key name goes to
// PressKey; "F" toggles the F mode, "RG" the angle unit, "BS" is Backspace, "000" is Ctrl+0 and
// "O" the rounding key, which acts only when "CBOkr" is on. The keyboard commands bypass
// PressKey, so they leave FMode, ArcMode and LastKey alone, as the computer keys do.
void pressToken(TCalcEngine& engine, bool cbOkr, const std::string& token);

} // namespace calc
