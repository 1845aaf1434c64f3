// The clipboard's text pasted as a number: whatever the text, the registers keep their form and
// the calculator goes on computing with what was pasted.
#include "Check.h"
#include "app/Batch.h"
#include "engine/CalcEngine.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ostringstream out;
    BatchHost host(out);
    CalcEngine engine(host);
    // The first byte chooses what stands before the paste: nothing, a number typed, an
    // operation pending, or the E state.
    const int before = size > 0 ? data[0] % 4 : 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    if (before >= 1)
        engine.pressKey(Key::Digit7);
    if (before >= 2)
        engine.pressKey(Key::Plus);
    if (before == 3) {
        for (int i = 0; i < 9; ++i)
            engine.pressKey(Key::Digit9);
        engine.pressKey(Key::Times);
        engine.pressKey(Key::Digit9);
        engine.pressKey(Key::Equals);
    }
    const bool errorBefore = engine.state().errorFlag;
    const std::string regXBefore = engine.state().regX;

    host.pasteText = text;
    engine.pasteFromClipboard();
    fuzz::checkEngineState(engine.state());
    if (errorBefore)
        fuzz::check(engine.state().regX == regXBefore && engine.state().errorFlag, "no paste in the E state");

    // The pasted number computes like a typed one.
    engine.pressKey(Key::Plus);
    engine.pressKey(Key::Digit1);
    engine.pressKey(Key::Equals);
    fuzz::checkEngineState(engine.state());
    return 0;
}
