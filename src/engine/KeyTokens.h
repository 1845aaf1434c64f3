#pragma once

#include "engine/CalcEngine.h"

#include <string_view>

namespace calc {

// One token of the key vocabulary shared by the batch mode and the tests: a key name goes to
// pressKey; "F" toggles the F mode, "RG" the angle unit, "BS" is Backspace, "000" is Ctrl+0 and
// "O" the rounding key, which acts only when "CBOkr" is on. The keyboard commands bypass
// pressKey, so they leave FMode, ArcMode and LastKey alone, as the computer keys do. Any other
// text does nothing.
void pressToken(CalcEngine& engine, bool roundKeyEnabled, std::string_view token);

} // namespace calc
