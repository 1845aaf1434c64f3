#pragma once

#include "engine/EngineHost.h"
#include "engine/EngineState.h"
#include "engine/LogEvent.h"

#include <string>
#include <string_view>

namespace calc {

struct EngineTestAccess;

// The one-operand functions: "SQRT" and the extended keys' functions.
enum class Function
{
    Sqrt,
    Square,
    Reciprocal,
    Ln,
    Lg,
    Exp,
    Fact,
    Sin,
    Cos,
    Tg,
    Ctg,
    Arcsin,
    Arccos,
    Arctg,
    Arcctg,
};

// The emulated eight-digit desk calculator: registers held as decimal texts, a pending
// operation, constant mode, memory and the E state. It never draws, logs or waits itself:
// everything outside reaches it through the EngineHost it is given. Its registers are read
// through state(); only the keys, the commands below and the two checked setters change them.
class CalcEngine
{
public:
    explicit CalcEngine(EngineHost& host);

    const EngineState& state() const { return m_state; }

    // One key of the face.
    void pressKey(Key key);

    // Shows RegX again as the number on the indicator (the window repaints with it).
    void redrawIndicator();
    // Blanks the indicator for the given time when "Blink" is on.
    void startBlink(int milliseconds);
    // The host calls this when the blink timer expires: the number shows again.
    void blinkTimerExpired();

    void toggleFMode();
    void toggleAngleUnit();
    std::string memoryCaption() const;

    // Keyboard commands.
    void deleteLastChar();
    void enterTripleZero();
    // The computer key O: round, show, log, and copy when "BuffObm" is on. The caller checks "CBOkr".
    void roundCommand();
    void roundIndicator();

    // Clipboard.
    std::string clipboardText() const; // the signed number on the indicator, "." as the point
    void copyToClipboard();
    void pasteFromClipboard();

    // Puts a number into the memory (sign +1 or -1, unsigned digits as a pasted number has them);
    // the caller refreshes the memory label. A text that is not a number, or a sign other than +1 and -1,
    // is refused: nothing changes and the answer is false.
    bool setMemory(int sign, std::string_view reg);
    void setRadians(bool radians);

private:
    friend struct EngineTestAccess; // the unit tests set up register states no key sequence reaches

    // Makes a text the number on the indicator (pads it to eight digits in the E state).
    void showNumber(const std::string& text);
    void drawNumber(); // hands the indicator as the registers give it to the host
    void dispatch(Key key);
    void dispatchExtended(Key key);
    void clearAll();
    void clearEntry();
    void beginEntry();
    void digitKey(char digit);
    void pointKey();
    void signKey();
    void operationKey(Operation operation);
    void equalsKey();
    void sqrtKey();
    void percentKey();
    void memoryClearKey();
    void memoryRecallKey();
    void memoryAddKey(Key key);
    void functionKey(Function function, LogEvent openEvent, LogEvent closeEvent);
    void piKey();
    void roundKey();
    void endEntry();               // DigitCount 0, no point typed
    void takeOperandForFunction(); // OperationPressed -> SecondNumber without clearing RegX
    void fixNegativeZero();
    void refreshMemoryLabel();
    void log(LogEvent event) { m_host.addLogEntry(event); }

    // The computations: the pending operation (nothing when there is none), a given one, "%",
    // the memory's "+" or "-", a one-operand function.
    void evaluatePending();
    void evaluateBinary(Operation operation);
    void evaluatePercent();
    void evaluateMemory(Operation operation);
    void evaluateFunction(Function function);
    void failComputation();

    EngineHost& m_host;
    EngineState m_state;
};

} // namespace calc
