// Key dispatch and the handlers of the calculator's keys.

#include "engine/CalcEngine.h"
#include "engine/Decimal.h"
#include "engine/NumberText.h"
#include "util/Text.h"

#include <algorithm>

namespace calc {

using numtext::cutToEightDigits;
using numtext::isNumberText;
using numtext::normalizeNumber;
using numtext::roundDigits;
using text::isPoint;

namespace {

bool hasPoint(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), isPoint);
}

bool isDigitKey(Key key)
{
    // Holds only while the ten digit keys come first in the Key enumeration; digitOf() also needs
    // them to be consecutive, from 0 to 9.
    return key <= Key::Digit9;
}

int digitOf(Key key)
{
    return static_cast<int>(key) - static_cast<int>(Key::Digit0);
}

// The event that logs "=" right after an operation key.
LogEvent operationEqualsEvent(Operation operation)
{
    switch (operation) {
    case Operation::Minus:
        return LogEvent::MinusEquals;
    case Operation::Times:
        return LogEvent::TimesEquals;
    case Operation::Divide:
        return LogEvent::DivideEquals;
    case Operation::Power:
        return LogEvent::PowerEquals;
    // None would land here as well, but equalsKey() has already turned it into Plus.
    default:
        return LogEvent::PlusEquals;
    }
}

// The operation of the keys "+", "-", "*" and "/".
Operation operationOfKey(Key key)
{
    switch (key) {
    case Key::Minus:
        return Operation::Minus;
    case Key::Times:
        return Operation::Times;
    case Key::Divide:
        return Operation::Divide;
    default:
        return Operation::Plus;
    }
}

} // namespace

CalcEngine::CalcEngine(EngineHost& host) : m_host(host)
{}

// Runs one key from start to finish: bounce guard, visual and sound feedback, the handler, then
// the F and arc modes. The handler must run before those modes and lastKey are updated, since it
// reads the modes to choose its meaning and compares lastKey with the key before it, as
// clearEntry() and memoryRecallKey() do.
void CalcEngine::pressKey(Key key)
{
    // The same key twice within the face's 20 ms guard is one press bouncing, not two presses.
    if (m_host.repeatGuardRunning() && m_state.lastKey == key)
        return;
    if (m_host.settings().keyDown)
        m_host.showPressedKey();
    m_host.playKeySound();
    dispatch(key);
    // F lasts for one key, except that "0" keeps it and flips the arc mode. F, "0", "1" therefore
    // computes an arcsine, and after the "1" both modes are off; a second "0" would have gone back
    // to the plain sine.
    if (m_state.fMode && key == Key::Digit0) {
        m_state.arcMode = !m_state.arcMode;
    } else {
        m_state.fMode = false;
        m_state.arcMode = false;
    }
    m_state.lastKey = key;
}

// The digit keys' second meanings while F is on; "0" only switches ArcMode, after the handler.
void CalcEngine::dispatchExtended(Key key)
{
    const bool arc = m_state.arcMode;
    switch (key) {
    case Key::Digit1:
        functionKey(arc ? Function::Arcsin : Function::Sin, arc ? LogEvent::ArcsinOpen : LogEvent::SinOpen,
                    arc ? LogEvent::ArcsinClose : LogEvent::SinClose);
        break;
    case Key::Digit2:
        functionKey(arc ? Function::Arccos : Function::Cos, arc ? LogEvent::ArccosOpen : LogEvent::CosOpen,
                    arc ? LogEvent::ArccosClose : LogEvent::CosClose);
        break;
    case Key::Digit3:
        functionKey(arc ? Function::Arctg : Function::Tg, arc ? LogEvent::ArctgOpen : LogEvent::TgOpen,
                    arc ? LogEvent::ArctgClose : LogEvent::TgClose);
        break;
    case Key::Digit4:
        functionKey(Function::Exp, LogEvent::ExpOpen, LogEvent::ExpClose);
        break;
    case Key::Digit5:
        piKey();
        break;
    case Key::Digit6:
        operationKey(Operation::Power);
        break;
    case Key::Digit7:
        functionKey(Function::Ln, LogEvent::LnOpen, LogEvent::LnClose);
        break;
    case Key::Digit8:
        functionKey(Function::Lg, LogEvent::LgOpen, LogEvent::LgClose);
        break;
    case Key::Digit9:
        functionKey(Function::Fact, LogEvent::FactOpen, LogEvent::FactClose);
        break;
    default:
        break;
    }
}

void CalcEngine::dispatch(Key key)
{
    if (isDigitKey(key)) {
        if (m_state.fMode)
            dispatchExtended(key);
        else
            digitKey(static_cast<char>('0' + digitOf(key)));
        return;
    }
    switch (key) {
    case Key::Point:
        if (m_state.fMode)
            functionKey(Function::Reciprocal, LogEvent::ReciprocalOpen, LogEvent::ReciprocalClose);
        else
            pointKey();
        break;
    case Key::Sign:
        if (m_state.fMode) {
            const bool arc = m_state.arcMode;
            functionKey(arc ? Function::Arcctg : Function::Ctg, arc ? LogEvent::ArcctgOpen : LogEvent::CtgOpen,
                        arc ? LogEvent::ArcctgClose : LogEvent::CtgClose);
        } else {
            signKey();
        }
        break;
    case Key::Plus:
    case Key::Minus:
    case Key::Times:
    case Key::Divide:
        operationKey(operationOfKey(key));
        break;
    case Key::Equals:
        if (m_state.fMode)
            roundKey();
        else
            equalsKey();
        break;
    case Key::Sqrt:
        if (m_state.fMode)
            functionKey(Function::Square, LogEvent::SquareOpen, LogEvent::SquareClose);
        else
            sqrtKey();
        break;
    case Key::Percent:
        // With F on, "%" has no meaning and does nothing, yet pressKey() still switches F off
        // afterwards.
        if (!m_state.fMode)
            percentKey();
        break;
    case Key::Clear:
        clearAll();
        break;
    case Key::ClearEntry:
        clearEntry();
        break;
    case Key::MemoryClear:
        memoryClearKey();
        break;
    case Key::MemoryRecall:
        memoryRecallKey();
        break;
    case Key::MemoryPlus:
    case Key::MemoryMinus:
        memoryAddKey(key);
        break;
    default:
        break;
    }
}

// Stores the text as RegX as well as drawing it, so callers use it to change the number, not just
// to show it. Surrounding spaces are removed, and a text of spaces alone becomes empty. In the E
// state the padded form is what stays in RegX, while a bare "0" is left as it is.
void CalcEngine::showNumber(const std::string& text)
{
    std::string t = text;
    if (m_state.errorFlag && t != "0") {
        // The E state shows all eight digits: 1 becomes 1.0000000, 485.254 becomes 485.25400.
        const std::size_t full = hasPoint(t) ? 9 : 8;
        // Nine characters are eight digits and a point. For "1" the point is added and then 8 - 1
        // = 7 zeros; for "485.254" it is 9 - 7 = 2 zeros. The count uses the original text,
        // because t may have just grown by the point.
        if (t.size() < full) {
            if (full == 8)
                t += '.';
            t.append(full - text.size(), '0');
        }
    }
    const auto first = t.find_first_not_of(' ');
    const auto last = t.find_last_not_of(' ');
    m_state.regX = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    drawNumber();
}

void CalcEngine::redrawIndicator()
{
    showNumber(m_state.regX);
}

void CalcEngine::drawNumber()
{
    IndicatorValue value;
    // While the blink timer runs only the digits go blank; the sign, memory and error marks are
    // still passed on. RegX itself is not touched, so blinkTimerExpired() can bring the number
    // back.
    value.text = m_host.blinkTimerRunning() ? std::string() : m_state.regX;
    value.negative = m_state.signX < 0;
    value.memory = m_state.regM != "0";
    value.error = m_state.errorFlag;
    m_host.drawIndicator(value);
}

// Only starts the timer and draws nothing. The blank phase becomes visible through the
// showNumber() call that follows it in the key handlers, so the order "startBlink, showNumber"
// matters. With blinking switched off that same call simply shows the number. A running timer is
// stopped first, so the new interval counts from now.
void CalcEngine::startBlink(int milliseconds)
{
    if (!m_host.settings().blink)
        return;
    m_host.stopBlinkTimer();
    m_host.startBlinkTimer(milliseconds);
}

void CalcEngine::blinkTimerExpired()
{
    // Shows the digits again, provided the host no longer reports the timer as running at this
    // point; drawNumber() asks it anew.
    showNumber(m_state.regX);
}

void CalcEngine::toggleFMode()
{
    if (!m_host.settings().extendedKeys || m_state.errorFlag)
        return;
    m_host.playKeySound();
    m_state.fMode = !m_state.fMode;
    // The arc mode is reset on both edges, so each F starts with the direct functions.
    m_state.arcMode = false;
}

void CalcEngine::toggleAngleUnit()
{
    m_host.playKeySound();
    m_state.radians = !m_state.radians;
}

std::string CalcEngine::memoryCaption() const
{
    // A sign of -1 with the register "5" gives "П= -5"; the register itself holds no minus.
    return std::string("П= ") + (m_state.signM < 1 ? "-" : "") + m_state.regM;
}

// Takes the sign and the unsigned digits separately. If either is refused, both registers keep
// their old values. Neither the indicator nor the label is redrawn here.
bool CalcEngine::setMemory(int sign, std::string_view reg)
{
    if ((sign != 1 && sign != -1) || !isNumberText(reg))
        return false;
    m_state.signM = sign;
    m_state.regM = std::string(reg);
    return true;
}

void CalcEngine::setRadians(bool radians)
{
    m_state.radians = radians;
}

void CalcEngine::refreshMemoryLabel()
{
    m_host.refreshMemoryLabel(memoryCaption());
}

// Zero has one form, "0" with sign 1. Without this, changing the sign of 0 could leave a minus in
// front of it. The test matches the exact text "0", so a "0." still being typed keeps its sign.
void CalcEngine::fixNegativeZero()
{
    if (m_state.regX == "0" && m_state.signX == -1)
        m_state.signX = 1;
}

// "С": everything but the memory, the angle unit and the blink interval.
void CalcEngine::clearAll()
{
    m_state.regX = "0";
    m_state.regY = "0";
    m_state.pendingOp = Operation::None;
    m_state.opState = OpState::FirstNumber;
    m_state.signX = 1;
    m_state.signY = 1;
    m_state.errorFlag = false;
    endEntry();
    // Forgetting the last key matters when this is called outside pressKey(), which would
    // otherwise overwrite it with Clear right after. The F and arc modes are not touched here;
    // pressKey() ends them.
    m_state.lastKey.reset();
    m_state.numberEntered = false;
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
    log(LogEvent::Clear);
}

// "СК" clears a mistyped operand but keeps RegY and the pending operation. In the E state it keeps
// the approximate value, so the computation can go on with it (it stands for the value * 10^8).
void CalcEngine::clearEntry()
{
    // A repeated press changes no register. It only blinks again, with the interval the first
    // press left in blinkInterval, and in the E state it does nothing.
    if (m_state.lastKey == Key::ClearEntry) {
        if (!m_state.errorFlag) {
            startBlink(m_state.blinkInterval);
            showNumber(m_state.regX);
        }
        return;
    }
    if (!m_state.errorFlag) {
        // Only a number entered as an operand is cleared. A result, or the first operand still
        // shown after an operation key, stays and merely blinks.
        if (m_state.numberEntered) {
            m_state.digitCount = 0;
            m_state.regX = "0";
            m_state.signX = 1;
            m_state.pointEntered = false;
            m_state.blinkInterval = blink::kNewValue;
            startBlink(blink::kNewValue);
            showNumber(m_state.regX);
            log(LogEvent::ClearEntry);
        } else {
            m_state.blinkInterval = blink::kNoChange;
            startBlink(blink::kNoChange);
            showNumber(m_state.regX);
        }
        return;
    }
    // E with "0" marks a failed computation that has no value to continue with, so this key leaves
    // the E state on. With 50000000 * 4 the indicator holds 2.0000000 and E: the flag goes, the 2
    // stays, and it can be used as an operand.
    if (m_state.regX != "0") {
        endEntry();
        m_state.errorFlag = false;
        m_state.blinkInterval = blink::kNoChange;
        startBlink(blink::kNoChange);
        showNumber(m_state.regX);
        log(LogEvent::ClearEntry);
        m_state.numberEntered = false;
    }
}

// Prepares the registers for the first character of a number. Right after an operation key the
// shown number is the first operand, so it moves to RegY with its sign and RegX starts from a
// positive zero. In "2" "+" "3" this happens when the "3" arrives. During the rest of the entry
// the state is SecondNumber and the call changes nothing.
void CalcEngine::beginEntry()
{
    if (m_state.opState == OpState::Result)
        m_state.opState = OpState::FirstNumber;
    if (m_state.opState == OpState::OperationPressed) {
        m_state.opState = OpState::SecondNumber;
        m_state.regY = m_state.regX;
        m_state.signY = m_state.signX;
        m_state.regX = "0";
        m_state.signX = 1;
        endEntry();
    }
}

// Either appends the digit to the running entry or starts a new number with it. digitCount tells
// how many digits the entry has, and it is 0 after any key that called endEntry(). RegX may still
// show a result then, which is why the text and numberEntered are examined too.
void CalcEngine::digitKey(char digit)
{
    if (m_state.errorFlag)
        return;
    beginEntry();
    if (m_state.regX == "0" && !m_state.pointEntered) {
        // Leading zeros are never kept: the entry starts again from the empty text.
        m_state.digitCount = 0;
        showNumber(std::string());
    }
    // A ninth digit is neither stored nor logged, but the indicator still blinks as for an
    // accepted one.
    if (m_state.digitCount < 8) {
        const bool freshEntry =
            m_state.regX.empty() || m_state.regX == "." || m_state.regX == "0" || m_state.regX == "0.";
        // An empty text with numberEntered set goes to the append branch and so keeps the sign:
        // "0", sign, "5" gives -5. After "=" numberEntered is false, and after a function the text
        // is normally not a fresh zero, so both lead to replacement.
        if (m_state.digitCount == 0 && (!m_state.numberEntered || !freshEntry)) {
            // A new number replaces a result, a recalled memory or a function value.
            m_state.signX = 1;
            showNumber(std::string(1, digit));
        } else {
            showNumber(m_state.regX + digit);
        }
        log(digitEvent(digit - '0'));
        ++m_state.digitCount;
    }
    m_state.numberEntered = true;
    startBlink(blink::kTyping);
    showNumber(m_state.regX);
}

void CalcEngine::pointKey()
{
    if (m_state.errorFlag)
        return;
    beginEntry();
    if (!m_state.pointEntered) {
        if (m_state.digitCount > 0) {
            showNumber(m_state.regX + ".");
        } else {
            // The zero written before the point counts as one of the eight digits, which leaves
            // seven decimals, as in 0.1234567. The sign is reset because this is a new number, not
            // a continuation.
            showNumber("0.");
            ++m_state.digitCount;
            m_state.signX = 1;
        }
        // A second point in the same number leaves the text alone, though it is still logged and
        // blinks.
        m_state.pointEntered = true;
    }
    m_state.numberEntered = true;
    startBlink(blink::kTyping);
    showNumber(m_state.regX);
    log(LogEvent::Point);
}

void CalcEngine::signKey()
{
    if (m_state.errorFlag)
        return;
    // Works on RegX in place and does not end the entry, so in "1" "2" sign "3" the digits go on
    // to -123. It does not call beginEntry() either: right after an operation key it changes the
    // sign of the first operand.
    m_state.signX = -m_state.signX;
    startBlink(blink::kTyping);
    showNumber(m_state.regX);
    log(LogEvent::Sign);
}

// Removes one character and keeps digitCount and pointEntered in step with the text, because
// digitKey() and pointKey() trust those two rather than counting again. The sign is left as it
// was.
void CalcEngine::deleteLastChar()
{
    if (m_state.regX.empty() || m_state.regX == "0" || m_state.regX == "0." || m_state.regX == "0,")
        return;
    if (m_state.regX.size() == 1) {
        m_state.regX = "0";
        endEntry();
    } else {
        const char removed = m_state.regX.back();
        m_state.regX.pop_back();
        if (isPoint(removed))
            m_state.pointEntered = false;
        else
            m_state.digitCount = std::max(0, m_state.digitCount - 1);
        if (m_state.regX == "0") {
            endEntry();
        } else if (m_state.regX == "0." || m_state.regX == "0,") {
            // The leading zero counts as a digit, as in pointKey(). Setting both fields also
            // reopens a number whose entry had ended: "0.5" shown as a result becomes "0." and the
            // next digit is appended.
            m_state.digitCount = 1;
            m_state.pointEntered = true;
        }
    }
    showNumber(m_state.regX);
}

void CalcEngine::enterTripleZero()
{
    // Two zeros are added below, so six digits may become eight, but seven would become nine.
    if (m_state.digitCount >= 7 || m_state.errorFlag || m_state.opState == OpState::OperationPressed)
        return;
    if (m_state.digitCount > 0) {
        showNumber(m_state.regX + "00");
        m_state.digitCount += 2;
    } else {
        m_state.signX = 1;
        showNumber("0");
    }
}

// Remembers the operation and waits for the second operand. If that operand is already there the
// pending operation is computed first: "2" "+" "3" "*" shows 5 and 5 becomes the first factor.
// Pressed right after another operation key, it just replaces the pending operation, since the
// state is then OperationPressed and not SecondNumber.
void CalcEngine::operationKey(Operation operation)
{
    if (m_state.errorFlag)
        return;
    m_state.numberEntered = false;
    m_state.regX = normalizeNumber(m_state.regX);
    startBlink(blink::kOperation);
    showNumber(m_state.regX);
    if (m_state.opState == OpState::SecondNumber) {
        // No precedence: the operation key first completes the pending operation.
        log(LogEvent::CompleteOpen);
        evaluatePending();
        startBlink(blink::kNewValue);
        showNumber(m_state.regX);
        m_state.pendingOp = operation;
        log(LogEvent::CompleteDone);
        endEntry();
    } else {
        m_state.pendingOp = operation;
        log(LogEvent::Operation);
    }
    // Set even if the evaluation above ended in E. When clearEntry() then accepts an approximate
    // value, that value is already in place as the first operand of the new operation.
    m_state.opState = OpState::OperationPressed;
    m_state.pendingOp = operation;
    fixNegativeZero();
    showNumber(m_state.regX);
}

// Completes the pending operation and leaves the second operand as a constant for the next "=".
// "2" "+" "3" "=" "=" gives 5 and then 8. For "*" the first factor is the constant, so "2" "*" "3"
// "=" "=" gives 6 and then 12.
void CalcEngine::equalsKey()
{
    if (m_state.errorFlag)
        return;
    m_state.numberEntered = false;
    // With nothing pending, the number is added to RegY; after a clear that is 0, so "5" "=" stays
    // 5.
    if (m_state.pendingOp == Operation::None)
        m_state.pendingOp = Operation::Plus;
    m_state.regX = normalizeNumber(m_state.regX);
    // The power operation is entered with F and "6", so lastKey shows a digit; only opState
    // reveals that an operation was just chosen.
    const bool operationJustPressed = m_state.lastKey == Key::Plus || m_state.lastKey == Key::Minus ||
                                      m_state.lastKey == Key::Times || m_state.lastKey == Key::Divide ||
                                      m_state.opState == OpState::OperationPressed;
    if (m_state.opState != OpState::Result && operationJustPressed)
        log(operationEqualsEvent(m_state.pendingOp));
    else if (m_state.opState == OpState::Result)
        log(LogEvent::ConstEquals);
    // opState may become Result only after this call. evaluateBinary() reads it to tell "5" "*"
    // "=", which squares to 25, from an "=" with a second operand.
    evaluatePending();
    log(LogEvent::Equals);
    m_state.opState = OpState::Result;
    endEntry();
    fixNegativeZero();
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
}

// The keys that end an entry: the next digit or point starts a new number.
void CalcEngine::endEntry()
{
    m_state.digitCount = 0;
    m_state.pointEntered = false;
}

// Lets a function work on the first operand when no second one was typed. Unlike beginEntry() it
// copies RegX to RegY without clearing it: "9" "+" "SQRT" keeps 9 in RegY, puts 3 in RegX, and "="
// gives 12.
void CalcEngine::takeOperandForFunction()
{
    if (m_state.opState == OpState::OperationPressed) {
        // RegX stays: "2" "+" "SQRT" "=" adds the number's own root to it.
        m_state.opState = OpState::SecondNumber;
        m_state.regY = m_state.regX;
        m_state.signY = m_state.signX;
        endEntry();
    }
}

void CalcEngine::sqrtKey()
{
    if (m_state.errorFlag)
        return;
    takeOperandForFunction();
    log(LogEvent::SqrtOpen);
    evaluateFunction(Function::Sqrt);
    log(LogEvent::SqrtClose);
    // The root counts as an entered operand, so a following "%" accepts it. endEntry() below still
    // makes the next digit start a new number.
    m_state.numberEntered = true;
    fixNegativeZero();
    endEntry();
    startBlink(m_state.errorFlag ? blink::kNewValue : blink::kRoot);
    showNumber(m_state.regX);
}

// For "+" and "-" the percentage is taken of the first operand: 200 + 10 % gives 20 and then 220.
// For "*" and "/" the operation is completed first and then scaled: 200 * 10 % goes through 2000
// to 20. An entered number with no operation pending becomes 0.
void CalcEngine::percentKey()
{
    if (m_state.errorFlag)
        return;
    // Without a second operand "+" and "-" have nothing to take a percentage of, so the number
    // stays and only blinks.
    if (!m_state.numberEntered && m_state.pendingOp != Operation::Times && m_state.pendingOp != Operation::Divide) {
        startBlink(blink::kNoChange);
        showNumber(m_state.regX);
        return;
    }
    if (m_state.pendingOp == Operation::None) {
        m_state.regX = "0";
        m_state.signX = 1;
    } else {
        log(LogEvent::PercentOpen);
        evaluatePercent();
        log(LogEvent::PercentClose);
        static constexpr std::string_view kZeroForms[] = {"0.",     "0.0",     "0.00",     "0.000",
                                                          "0.0000", "0.00000", "0.000000", "0.0000000"};
        // The checks for zero elsewhere, such as fixNegativeZero(), compare with the text "0", so
        // other spellings of zero are reduced to it first.
        if (std::find(std::begin(kZeroForms), std::end(kZeroForms), m_state.regX) != std::end(kZeroForms))
            m_state.regX = "0";
        fixNegativeZero();
    }
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
    endEntry();
    m_state.numberEntered = false;
}

void CalcEngine::memoryClearKey()
{
    if (m_state.errorFlag)
        return;
    // The text "0" is what marks the memory as empty; drawNumber() shows the memory mark for
    // anything else. The entry is not ended, so a number being typed can be continued.
    m_state.regM = "0";
    m_state.signM = 1;
    refreshMemoryLabel();
    startBlink(blink::kOperation);
    showNumber(m_state.regX);
}

void CalcEngine::memoryRecallKey()
{
    if (m_state.errorFlag)
        return;
    m_state.numberEntered = true;
    // The first operand has to be saved in RegY before RegX is overwritten with the memory below.
    if (m_state.opState == OpState::OperationPressed) {
        m_state.opState = OpState::SecondNumber;
        m_state.regY = m_state.regX;
        m_state.signY = m_state.signX;
    }
    // The recalled number ends the entry: the next digit starts a new number.
    endEntry();
    m_state.regX = m_state.regM;
    m_state.signX = m_state.signM;
    fixNegativeZero();
    showNumber(m_state.regX);
    // Repeated presses recall the same value again but are logged once.
    if (m_state.lastKey != Key::MemoryRecall)
        log(LogEvent::MemoryRecall);
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
}

// Finishes a pending computation before adding to or subtracting from the memory: "2" "*" "3"
// followed by this key changes the memory by 6 and shows 6. The computation is then closed, with
// RegY at 0 and no operation pending. Without one to finish, the shown number is used directly and
// the pending operation and RegY are kept.
void CalcEngine::memoryAddKey(Key key)
{
    const Operation operation = key == Key::MemoryPlus ? Operation::Plus : Operation::Minus;
    if (m_state.errorFlag)
        return;
    fixNegativeZero();
    m_state.numberEntered = false;
    m_state.regX = normalizeNumber(m_state.regX);
    if (m_state.opState == OpState::OperationPressed || m_state.opState == OpState::SecondNumber) {
        evaluatePending();
        // A failed or approximate result must not enter the memory. With RegX set to 0 the memory
        // step below leaves the stored value unchanged, and E stays on.
        if (m_state.errorFlag) {
            m_state.regX = "0";
            m_state.signX = 1;
        }
        evaluateMemory(operation);
        m_state.regY = "0";
        m_state.signY = 1;
        m_state.pendingOp = Operation::None;
        m_state.opState = OpState::Result;
    } else {
        evaluateMemory(operation);
        if (m_state.errorFlag) {
            m_state.regX = "0";
            m_state.signX = 1;
        } else if (m_state.pendingOp == Operation::None) {
            m_state.pendingOp = operation;
        }
    }
    endEntry();
    showNumber(m_state.regX);
    log(key == Key::MemoryPlus ? LogEvent::MemoryPlus : LogEvent::MemoryMinus);
    refreshMemoryLabel();
    fixNegativeZero();
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
}

// Common path of the extended functions. The open and close events surround the evaluation, so the
// first is logged with the argument still in RegX and the second with the result there. Even a
// failing function logs both.
void CalcEngine::functionKey(Function function, LogEvent openEvent, LogEvent closeEvent)
{
    if (m_state.errorFlag)
        return;
    m_state.numberEntered = true;
    takeOperandForFunction();
    log(openEvent);
    if (function == Function::Fact) {
        // Only a whole number from 0 to 18 has a factorial the calculator can show.
        const auto x = numberFromText(m_state.regX);
        // RegX has no sign of its own, so signX is tested separately. The limit follows from the
        // size of the result: 18! is about 6.4 * 10^15, still below the 10^16 at which setResult()
        // fails, while 19! is about 1.2 * 10^17.
        if (m_state.signX == -1 || !x || *x != boost::multiprecision::trunc(*x) || *x > 18) {
            m_state.errorFlag = true;
            m_state.signX = 1;
            showNumber("0");
        } else {
            evaluateFunction(function);
        }
    } else {
        evaluateFunction(function);
    }
    log(closeEvent);
    endEntry();
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
}

void CalcEngine::piKey()
{
    if (m_state.errorFlag)
        return;
    m_state.numberEntered = true;
    takeOperandForFunction();
    m_state.signX = 1;
    // Pi cut to eight digits, not rounded. endEntry() below makes a following digit replace it
    // instead of becoming a ninth one.
    showNumber("3.1415926");
    log(LogEvent::Point);
    endEntry();
    startBlink(blink::kPi);
    showNumber(m_state.regX);
}

void CalcEngine::roundKey()
{
    if (m_state.errorFlag)
        return;
    m_state.numberEntered = true;
    takeOperandForFunction();
    roundCommand();
}

void CalcEngine::roundCommand()
{
    log(LogEvent::RoundOpen);
    roundIndicator();
    if (m_state.regX == "." || m_state.regX == "0." || m_state.regX == "0.0") {
        // The rounding leaves these zeros alone but ends the entry; kept as they are, the next
        // digits would be appended to "0." with a fresh count and reach nine digits.
        m_state.regX = "0";
        m_state.signX = 1;
    }
    startBlink(blink::kNewValue);
    showNumber(m_state.regX);
    log(LogEvent::RoundClose);
    // Copied only after the rounding, so the clipboard gets the rounded number with its sign.
    if (m_host.settings().copyResultToClipboard)
        copyToClipboard();
    endEntry();
}

// Rounds RegX as text, with no conversion to a number. The point is taken out, the bare digit
// string is rounded to a count of leading digits, and then the point is put back and superfluous
// zeros are dropped.
void CalcEngine::roundIndicator()
{
    if (m_state.regX.empty() || m_state.regX == "0" || m_state.regX == "." || m_state.regX == "0." ||
        m_state.regX == "0.0")
        return;
    const EngineSettings settings = m_host.settings();
    const int decimals = std::clamp(settings.roundingDecimals, -7, 7);
    int rule = std::max(settings.roundingRule, 0);

    std::string t;
    for (char c : m_state.regX) {
        if (c != ' ')
            t += c == ',' ? '.' : c;
    }
    const auto pointAt = t.find('.');
    const bool hadPoint = pointAt != std::string::npos;
    int p = 0; // 1-based position of the point, or one past the last digit
    if (hadPoint) {
        p = static_cast<int>(pointAt) + 1;
        t.erase(pointAt, 1);
    } else {
        p = static_cast<int>(t.size()) + 1;
    }
    // The number of leading digits that survive. "12.345" with 2 decimals has p = 3, so 2 + 3 - 1
    // = 4 digits stay. Negative decimals round before the point: "1234" with -2 has p = 5 and
    // keeps 2. The value can drop to zero or below, as for "12" with -3, which gives -1.
    const int keep = decimals + p - 1;
    // For a negative number "up" and "down" swap their digit procedures: both stay directed
    // toward plus and minus infinity.
    if (m_state.signX == -1 && (rule == 1 || rule == 2))
        rule = 3 - rule;
    std::string s = roundDigits(t, keep, rule);
    // One digit more than went in means a carry out of the first position, so the point moves
    // right. "9.96" with 1 decimal enters as "996"; if it returns as "1000", p goes from 2 to 3
    // and the text becomes "10".
    if (s.size() == t.size() + 1)
        ++p;
    if (hadPoint) {
        const auto integerDigits = static_cast<std::size_t>(p - 1);
        std::string fraction = integerDigits < s.size() ? s.substr(integerDigits) : std::string();
        // Only zeros after the point are dropped, and the point goes with them when none of the
        // fraction is left. Whole numbers skip this block, so "100" keeps its zeros.
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        s = s.substr(0, integerDigits) + (fraction.empty() ? "" : "." + fraction);
    }
    std::size_t zeros = 0;
    // Stops at the last digit and at a zero before the point, so "007" becomes "7" while "0.5"
    // stays.
    while (s.size() - zeros >= 2 && s[zeros] == '0' && s[zeros + 1] != '.')
        ++zeros;
    s.erase(0, zeros);
    if (s.empty())
        s = "0";
    m_state.regX = s;
    if (m_state.regX == "0")
        m_state.signX = 1;
    // Counted without the point. 99999999 rounded up to tens becomes 100000000, nine digits, and
    // ends as 1 with E; the sign is kept.
    const auto digits = std::count_if(m_state.regX.begin(), m_state.regX.end(), text::isDigit);
    if (digits > 8) {
        // The rounding carried beyond eight positions: 10^8 in the approximate form.
        m_state.errorFlag = true;
        m_state.regX = "1";
    }
}

std::string CalcEngine::clipboardText() const
{
    std::string text = (m_state.signX < 0 ? "-" : "") + m_state.regX;
    // The copied text uses "." whichever point RegX contains, which is also the form
    // pasteFromClipboard() stores.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

void CalcEngine::copyToClipboard()
{
    m_host.setClipboardText(clipboardText());
}

void CalcEngine::pasteFromClipboard()
{
    // Like typed digits, a pasted number is refused in the E state: kept there, it would be padded
    // to eight digits and read as the approximate value of a number 10^8 times larger.
    if (m_state.errorFlag)
        return;
    const std::optional<std::string> clipboard = m_host.clipboardText();
    if (!clipboard)
        return;
    // A number copied with its line end pastes; otherwise only the strict number form with one
    // optional leading "-" is taken, so no register ever receives "1e5" or "+5".
    std::string_view t =
        text::trimIf(*clipboard, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    const bool negative = !t.empty() && t.front() == '-';
    if (negative)
        t.remove_prefix(1);
    // Nothing has been changed up to here, so a refused text leaves the number and its sign alone.
    // The text.front() call below depends on empty text, such as a lone "-", being refused here.
    if (!isNumberText(t))
        return;

    m_state.signX = negative ? -1 : 1;
    std::string text(t);
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.front() == '.')
        text.insert(text.begin(), '0'); // ".5" takes the form typing gives it, "0.5"
    const bool point = hasPoint(text);
    if (!point && text.size() > 8)
        text.resize(8);
    // Nine characters hold eight digits and the point: "1234.56789" is cut to "1234.5678", without
    // rounding.
    if (point && text.size() > 9)
        text.resize(9);
    if (point && text.size() == 9 && text.find('.') == std::string::npos)
        text.resize(8); // the point lay beyond the eighth digit: keep eight digits, not nine
    const bool keptPoint = hasPoint(text);
    m_state.regX = text;
    // A digit stands in as the last key, so the next "СК" is not taken for a repeated one.
    m_state.lastKey = Key::Digit0;
    // The counters are set as if the number had been typed, so further digits can be appended up
    // to eight. "0.5" counts as 2, its leading zero included.
    m_state.digitCount = static_cast<int>(text.size()) - (keptPoint ? 1 : 0);
    m_state.pointEntered = keptPoint;
    showNumber(m_state.regX);
    log(LogEvent::Point);
}

} // namespace calc
