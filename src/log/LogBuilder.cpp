#include "log/LogBuilder.h"

#include "util/Text.h"

#include <array>
#include <string_view>

namespace calc {

namespace {

constexpr const char* kDegree = "\u00B0";

bool isNegative(int sign)
{
    return sign < 1;
}

bool isOperatorPiece(std::string_view text)
{
    static constexpr std::array<std::string_view, 5> kPieces = {" + ", " - ", " * ", " / ", " ^ "};
    for (auto piece : kPieces) {
        if (text == piece)
            return true;
    }
    return false;
}

// An opening event of a one-operand function and how its term is written.
struct FunctionTerm
{
    LogEvent event;
    std::string_view prefix;
    bool innerDegree; // the mark inside the brackets: the argument is an angle
    bool outerDegree; // the mark after the brackets: the result is an angle
    std::string_view outer;
    bool bareOperand; // the operand may stand without brackets
};

constexpr std::array<FunctionTerm, 14> kFunctionTerms = {{
    {LogEvent::LnOpen, "ln", false, false, "", false},
    {LogEvent::LgOpen, "lg", false, false, "", false},
    {LogEvent::ExpOpen, "e^", false, false, "", true},
    {LogEvent::FactOpen, "", false, false, "!", true},
    {LogEvent::SquareOpen, "", false, false, "^2", true},
    {LogEvent::ReciprocalOpen, "1/", false, false, "", true},
    {LogEvent::SinOpen, "sin", true, false, "", false},
    {LogEvent::CosOpen, "cos", true, false, "", false},
    {LogEvent::TgOpen, "tg", true, false, "", false},
    {LogEvent::CtgOpen, "ctg", true, false, "", false},
    {LogEvent::ArcsinOpen, "arcsin", false, true, "", false},
    {LogEvent::ArccosOpen, "arccos", false, true, "", false},
    {LogEvent::ArctgOpen, "arctg", false, true, "", false},
    {LogEvent::ArcctgOpen, "arcctg", false, true, "", false},
}};

const FunctionTerm& functionTermOf(LogEvent event)
{
    for (const auto& term : kFunctionTerms) {
        if (term.event == event)
            return term;
    }
    return kFunctionTerms.front(); // unreachable: every opening event has its row
}

} // namespace

LogBuilder::LogBuilder(MemoLog& memo, const EngineState& state, const EngineHost& host)
    : m_memo(memo), m_state(state), m_host(host)
{}

std::string LogBuilder::signedX() const
{
    return (isNegative(m_state.signX) ? "-" : "") + m_state.regX;
}

std::string LogBuilder::signedXWithE() const
{
    return signedX() + (m_state.errorFlag ? "E" : "");
}

std::string LogBuilder::bracketedXWithE() const
{
    if (isNegative(m_state.signX))
        return "(-" + m_state.regX + (m_state.errorFlag ? "E)" : ")");
    return m_state.regX + (m_state.errorFlag ? "E" : "");
}

std::string LogBuilder::signedY() const
{
    return (isNegative(m_state.signY) ? "-" : "") + m_state.regY;
}

std::string LogBuilder::signedM() const
{
    return (isNegative(m_state.signM) ? "-" : "") + m_state.regM;
}

std::string LogBuilder::pendingPiece() const
{
    return " " + std::string(operationName(m_state.pendingOp)) + " ";
}

void LogBuilder::finishWithArrow()
{
    m_memo.putLast(head + tail + kArrow);
    m_memo.appendEmpty();
}

void LogBuilder::addLogEntry(LogEvent event)
{
    // Whatever the event, the file is due for a save.
    dirty = true;
    switch (event) {
    case LogEvent::Clear:
        keepClearedCalculation();
        break;
    case LogEvent::ClearEntry:
        keepLineWithClearedEntry();
        followTypedNumber(event);
        break;
    case LogEvent::Digit0:
    case LogEvent::Digit1:
    case LogEvent::Digit2:
    case LogEvent::Digit3:
    case LogEvent::Digit4:
    case LogEvent::Digit5:
    case LogEvent::Digit6:
    case LogEvent::Digit7:
    case LogEvent::Digit8:
    case LogEvent::Digit9:
    case LogEvent::Point:
    case LogEvent::Sign:
        followTypedNumber(event);
        break;
    case LogEvent::LnOpen:
    case LogEvent::LgOpen:
    case LogEvent::ExpOpen:
    case LogEvent::FactOpen:
    case LogEvent::SquareOpen:
    case LogEvent::ReciprocalOpen:
    case LogEvent::SinOpen:
    case LogEvent::CosOpen:
    case LogEvent::TgOpen:
    case LogEvent::CtgOpen:
    case LogEvent::ArcsinOpen:
    case LogEvent::ArccosOpen:
    case LogEvent::ArctgOpen:
    case LogEvent::ArcctgOpen:
        writeFunctionTerm(event);
        break;
    case LogEvent::RoundOpen:
        writeRoundingTerm();
        break;
    case LogEvent::SqrtOpen:
        writeRootTerm();
        break;
    // A value after a function, a root or a rounding is taken up like a typed number: it
    // replaces the term.
    case LogEvent::LnClose:
    case LogEvent::LgClose:
    case LogEvent::ExpClose:
    case LogEvent::FactClose:
    case LogEvent::SquareClose:
    case LogEvent::ReciprocalClose:
    case LogEvent::SinClose:
    case LogEvent::CosClose:
    case LogEvent::TgClose:
    case LogEvent::CtgClose:
    case LogEvent::ArcsinClose:
    case LogEvent::ArccosClose:
    case LogEvent::ArctgClose:
    case LogEvent::ArcctgClose:
    case LogEvent::RoundClose:
    case LogEvent::SqrtClose:
        followTypedNumber(LogEvent::Point);
        break;
    case LogEvent::PercentOpen:
        writePercentHead();
        break;
    case LogEvent::PercentClose:
        finishPercent();
        break;
    case LogEvent::CompleteOpen:
        // The operation key completes the pending operation: the line gets its result next.
        head = head + tail + kResultSeparator;
        tail.clear();
        break;
    case LogEvent::CompleteDone:
        finishCompletedOperation();
        writeOperation();
        break;
    case LogEvent::Operation:
        writeOperation();
        break;
    case LogEvent::MemoryRecall:
        writeMemoryRecall();
        break;
    case LogEvent::PlusEquals:
    case LogEvent::MinusEquals:
    case LogEvent::TimesEquals:
    case LogEvent::DivideEquals:
        writeOperationEquals(event);
        break;
    case LogEvent::PowerEquals:
        break; // the power's line is written by "=" alone
    case LogEvent::ConstEquals:
        writeConstantEquals();
        break;
    case LogEvent::MemoryPlus:
    case LogEvent::MemoryMinus:
        writeMemoryAdd(event);
        break;
    case LogEvent::Equals:
        finishCalculation();
        break;
    }
    showLineInProgress();
}

void LogBuilder::refreshView()
{
    dirty = true;
    showLineInProgress();
}

// A cleared calculation stays in the log as it was.
void LogBuilder::keepClearedCalculation()
{
    head.clear();
    tail.clear();
    if (!text::trimControls(m_memo.lastLine()).empty())
        m_memo.appendEmpty();
}

// A cleared entry keeps the line with the wrong operand; the retyped one goes below it.
void LogBuilder::keepLineWithClearedEntry()
{
    const auto last = text::trimControls(m_memo.lastLine());
    if (!last.empty() && last != "0")
        m_memo.appendEmpty();
}

// A function is written around its operand and the line is finished with the arrow; the closing
// event later puts the value in place of the term on the next line.
void LogBuilder::writeFunctionTerm(LogEvent openEvent)
{
    const FunctionTerm& term = functionTermOf(openEvent);
    const std::string p(term.prefix);
    const std::string i(term.innerDegree && !m_state.radians ? kDegree : "");
    const std::string o = std::string(term.outer) + (term.outerDegree && !m_state.radians ? kDegree : "");
    if (isOperatorPiece(tail)) {
        head += tail;
        if (isNegative(m_state.signX))
            tail = p + "(-" + m_state.regX + i + ")" + o;
        else if (term.bareOperand)
            tail = p + m_state.regX + i + o;
        else
            tail = p + "(" + m_state.regX + i + ")" + o;
    } else if (!tail.empty()) {
        if (term.bareOperand || tail.front() == '(')
            tail = p + tail + i + o;
        else
            tail = p + "(" + tail + i + ")" + o;
    } else {
        tail = p + "(" + signedX() + i + ")" + o;
    }
    finishWithArrow();
}

// Rounding; brackets even around a term that has its own.
void LogBuilder::writeRoundingTerm()
{
    const std::string okr = "Okr" + std::to_string(m_host.settings().roundingDecimals);
    if (isOperatorPiece(tail)) {
        head += tail;
        tail = okr + (isNegative(m_state.signX) ? "(-" : "(") + m_state.regX + ")";
    } else if (!tail.empty()) {
        tail = okr + "(" + tail + ")";
    } else {
        tail = okr + "(" + signedX() + ")";
    }
    finishWithArrow();
}

// Square root, written like a function term.
void LogBuilder::writeRootTerm()
{
    if (isOperatorPiece(tail)) {
        head += tail;
        tail = (isNegative(m_state.signX) ? "SQRT(-" : "SQRT(") + m_state.regX + ")";
    } else if (!tail.empty()) {
        tail = "SQRT(" + tail + ")";
    } else {
        tail = "SQRT(" + signedX() + ")";
    }
    finishWithArrow();
}

// Percent: the left operand and the operation come from the registers when the line has no head
// yet, as in the constant mode.
void LogBuilder::writePercentHead()
{
    if (head.empty())
        head = signedY() + " " + std::string(operationName(m_state.pendingOp)) + " " + tail + "%" + kResultSeparator;
    else
        head = head + tail + "%" + kResultSeparator;
    tail.clear();
}

void LogBuilder::finishPercent()
{
    m_memo.putLast(head + signedXWithE());
    m_memo.appendEmpty();
    head.clear();
    tail.clear();
}

// An operation key that completed a pending operation finishes the line; the result and the new
// operation begin the next one.
void LogBuilder::finishCompletedOperation()
{
    tail = signedXWithE();
    m_memo.putLast(head + tail);
    m_memo.appendEmpty();
    head.clear();
}

void LogBuilder::writeOperation()
{
    if (head.empty() && !tail.empty()) {
        head = tail;
        tail = pendingPiece();
    } else if (head.empty()) {
        // Nothing on the line (after "=", "С" or a memory key): the register starts it. The
        // operator goes into the tail, not the head, so that a second operation key replaces
        // it instead of adding a second one ("5 +  - 3"), "*" "=" writes "5 * 5" and a sign
        // change of the operand keeps it.
        head = signedX();
        tail = pendingPiece();
    } else {
        tail = pendingPiece();
    }
}

// Memory recall, written as a term that shows where the number came from.
void LogBuilder::writeMemoryRecall()
{
    if (!head.empty() && isOperatorPiece(tail))
        head += tail;
    tail = (isNegative(m_state.signX) ? "(П=-" : "(П=") + m_state.regX + ")";
}

// The line follows the number while it is typed.
void LogBuilder::followTypedNumber(LogEvent event)
{
    if (event == LogEvent::Sign && m_state.opState == OpState::OperationPressed) {
        // The sign change applies to the first operand still on the indicator.
        head = bracketedXWithE();
        return;
    }
    if (!head.empty() && isOperatorPiece(tail))
        head += tail;
    tail = bracketedXWithE();
}

// An operation key directly followed by "=".
void LogBuilder::writeOperationEquals(LogEvent event)
{
    if (event == LogEvent::DivideEquals) {
        finishWithArrow();
        head = "1 / " + signedX();
    } else if (event == LogEvent::TimesEquals) {
        head = head + tail + head; // the operand twice: 5 * 5
    } else {
        head = signedY() + (event == LogEvent::PlusEquals ? " + " : " - ") + signedX();
    }
    tail.clear();
}

// The engine sends "Const=" only with an operation pending.
void LogBuilder::writeConstantEquals()
{
    if (m_state.pendingOp == Operation::None)
        return;
    head = signedX() + " " + std::string(operationName(m_state.pendingOp)) + " " + signedY();
    tail.clear();
}

// Memory add and subtract: the computation, then the memory's new value.
void LogBuilder::writeMemoryAdd(LogEvent event)
{
    const std::string s = event == LogEvent::MemoryPlus ? "+" : "-";
    m_memo.putLast(head + tail + kResultSeparator + signedXWithE() + kArrow);
    m_memo.appendEmpty();
    if (isNegative(m_state.signX))
        m_memo.putLast("П= П" + s + "(" + signedXWithE() + ")" + kResultSeparator + signedM());
    else
        m_memo.putLast("П= П" + s + signedXWithE() + kResultSeparator + signedM());
    m_memo.appendEmpty();
    head.clear();
    tail.clear();
}

// A repeated "=" that gives the same line is logged once.
void LogBuilder::finishCalculation()
{
    if (m_state.pendingOp == Operation::None)
        return;
    const std::string line = head + tail + kResultSeparator + signedXWithE();
    const auto& lines = m_memo.lines();
    if (lines.size() < 2 || lines[lines.size() - 2] != line) {
        m_memo.putLast(line);
        m_memo.appendEmpty();
    }
    head.clear();
    tail.clear();
}

// The end of every event: the line in progress as it stands, and the view follows it.
void LogBuilder::showLineInProgress()
{
    m_memo.putLast(head + tail);
    if (m_observer) {
        if (!m_observer->autoScrollLocked())
            m_observer->scrollToNewest();
        m_observer->refreshView();
    }
}

} // namespace calc
