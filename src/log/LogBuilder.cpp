#include "log/LogBuilder.h"

#include <array>
#include <string_view>

namespace calc {

namespace {

constexpr const char* kDegree = "\u00B0";

bool isNegative(int sign)
{
    return sign < 1;
}

// Trimmed of the characters with codes up to 32 at both ends, as the "is the line blank" tests want.
// UTF-8 bytes of non-ASCII characters are all above 127, so a byte-wise trim is exact.
std::string_view trimmed(std::string_view text)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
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
    std::string_view event;
    std::string_view prefix;
    bool innerDegree; // the mark inside the brackets: the argument is an angle
    bool outerDegree; // the mark after the brackets: the result is an angle
    std::string_view outer;
    bool bareOperand; // the operand may stand without brackets
};

constexpr std::array<FunctionTerm, 14> kFunctionTerms = {{
    {"ln1", "ln", false, false, "", false},
    {"lg1", "lg", false, false, "", false},
    {"ex1", "e^", false, false, "", true},
    {"fact1", "", false, false, "!", true},
    {"x21", "", false, false, "^2", true},
    {"x1m1", "1/", false, false, "", true},
    {"sin1", "sin", true, false, "", false},
    {"cos1", "cos", true, false, "", false},
    {"tg1", "tg", true, false, "", false},
    {"ctg1", "ctg", true, false, "", false},
    {"arcsin1", "arcsin", false, true, "", false},
    {"arccos1", "arccos", false, true, "", false},
    {"arctg1", "arctg", false, true, "", false},
    {"arcctg1", "arcctg", false, true, "", false},
}};

constexpr std::array<std::string_view, 14> kFunctionClosers = {
    "ln2",     "lg2", "fact2",  "ex2",  "sin2",    "arcsin2", "cos2",
    "arccos2", "tg2", "arctg2", "ctg2", "arcctg2", "x22",     "x1m2",
};

const FunctionTerm* findFunctionTerm(std::string_view event)
{
    for (const auto& term : kFunctionTerms) {
        if (term.event == event)
            return &term;
    }
    return nullptr;
}

bool isFunctionCloser(std::string_view event)
{
    for (auto closer : kFunctionClosers) {
        if (closer == event)
            return true;
    }
    return false;
}

bool isEntryEvent(std::string_view event)
{
    return (event.size() == 1 && event[0] >= '0' && event[0] <= '9') || event == "." || event == "СК" || event == "/-/";
}

} // namespace

LogBuilder::LogBuilder(MemoLog& memo, const TCalcEngine& engine, const EngineHost& host)
    : m_memo(memo), m_engine(engine), m_host(host)
{}

std::string LogBuilder::signedX() const
{
    return (isNegative(m_engine.SignX) ? "-" : "") + m_engine.RegX;
}

std::string LogBuilder::signedXWithE() const
{
    return signedX() + (m_engine.ErrorFlag ? "E" : "");
}

std::string LogBuilder::bracketedXWithE() const
{
    if (isNegative(m_engine.SignX))
        return "(-" + m_engine.RegX + (m_engine.ErrorFlag ? "E)" : ")");
    return m_engine.RegX + (m_engine.ErrorFlag ? "E" : "");
}

std::string LogBuilder::signedY() const
{
    return (isNegative(m_engine.SignY) ? "-" : "") + m_engine.RegY;
}

std::string LogBuilder::signedM() const
{
    return (isNegative(m_engine.SignM) ? "-" : "") + m_engine.RegM;
}

std::string LogBuilder::pendingPiece() const
{
    return " " + m_engine.PendingOp + " ";
}

void LogBuilder::finishWithArrow()
{
    m_memo.putLast(LogHead + LogTail + kArrow);
    m_memo.appendEmpty();
}

void LogBuilder::AddLogEntry(const std::string& event)
{
    // The steps run in this order; steps 5, 6, 7 and 9 rewrite the event for the steps after them.
    std::string e = event;

    // 1. Whatever the event, the file is due for a save.
    LogDirty = true;

    // 2. A cleared calculation stays in the log as it was.
    if (e == "С") {
        LogHead.clear();
        LogTail.clear();
        if (!trimmed(m_memo.lastLine()).empty())
            m_memo.appendEmpty();
    }

    // 3. A cleared entry keeps the line with the wrong operand; the retyped one goes below it.
    if (e == "СК") {
        const auto last = trimmed(m_memo.lastLine());
        if (!last.empty() && last != "0")
            m_memo.appendEmpty();
    }

    // 4. A function is written around its operand and the line is finished with the arrow; the
    //    closing event later puts the value in place of the term on the next line.
    if (const FunctionTerm* term = findFunctionTerm(e)) {
        const std::string p(term->prefix);
        const std::string i(term->innerDegree && !m_engine.Radians ? kDegree : "");
        const std::string o = std::string(term->outer) + (term->outerDegree && !m_engine.Radians ? kDegree : "");
        if (isOperatorPiece(LogTail)) {
            LogHead += LogTail;
            if (isNegative(m_engine.SignX))
                LogTail = p + "(-" + m_engine.RegX + i + ")" + o;
            else if (term->bareOperand)
                LogTail = p + m_engine.RegX + i + o;
            else
                LogTail = p + "(" + m_engine.RegX + i + ")" + o;
        } else if (!LogTail.empty()) {
            if (term->bareOperand || LogTail.front() == '(')
                LogTail = p + LogTail + i + o;
            else
                LogTail = p + "(" + LogTail + i + ")" + o;
        } else {
            LogTail = p + "(" + signedX() + i + ")" + o;
        }
        finishWithArrow();
    }

    // 5. A function's value is taken up like a typed number (step 11).
    if (isFunctionCloser(e))
        e = ".";

    // 6. Rounding; brackets even around a term that has its own.
    if (e == "Okr1") {
        const std::string okr = "Okr" + std::to_string(m_host.settings().eOkr);
        if (isOperatorPiece(LogTail)) {
            LogHead += LogTail;
            LogTail = okr + (isNegative(m_engine.SignX) ? "(-" : "(") + m_engine.RegX + ")";
        } else if (!LogTail.empty()) {
            LogTail = okr + "(" + LogTail + ")";
        } else {
            LogTail = okr + "(" + signedX() + ")";
        }
        finishWithArrow();
    } else if (e == "Okr2") {
        e = ".";
    }

    // 7. Square root, written like a function term.
    if (e == "SQRTa") {
        if (isOperatorPiece(LogTail)) {
            LogHead += LogTail;
            LogTail = (isNegative(m_engine.SignX) ? "SQRT(-" : "SQRT(") + m_engine.RegX + ")";
        } else if (!LogTail.empty()) {
            LogTail = "SQRT(" + LogTail + ")";
        } else {
            LogTail = "SQRT(" + signedX() + ")";
        }
        finishWithArrow();
    } else if (e == "SQRTb") {
        e = ".";
    }

    // 8. Percent: the left operand and the operation come from the registers when the line has
    //    no head yet, as in the constant mode.
    if (e == "%a") {
        if (LogHead.empty())
            LogHead = signedY() + " " + m_engine.PendingOp + " " + LogTail + "%" + kResultSeparator;
        else
            LogHead = LogHead + LogTail + "%" + kResultSeparator;
        LogTail.clear();
    } else if (e == "%b") {
        m_memo.putLast(LogHead + signedXWithE());
        m_memo.appendEmpty();
        LogHead.clear();
        LogTail.clear();
    }

    // 9. An operation key that completes a pending operation finishes the line; the result and
    //    the new operation begin the next one.
    if (e == "Op2a") {
        LogHead = LogHead + LogTail + kResultSeparator;
        LogTail.clear();
    } else if (e == "Op2b") {
        LogTail = signedXWithE();
        m_memo.putLast(LogHead + LogTail);
        m_memo.appendEmpty();
        LogHead.clear();
        e = "Op1";
    }
    if (e == "Op1") {
        if (LogHead.empty() && !LogTail.empty()) {
            LogHead = LogTail;
            LogTail = pendingPiece();
        } else if (LogHead.empty()) {
            // Nothing on the line (after "=", "С" or a memory key): the register starts it. The
            // operator goes into the tail, not the head, so that a second operation key replaces
            // it instead of adding a second one ("5 +  - 3"), "*" "=" writes "5 * 5" and a sign
            // change of the operand keeps it.
            LogHead = signedX();
            LogTail = pendingPiece();
        } else {
            LogTail = pendingPiece();
        }
    }

    // 10. Memory recall, written as a term that shows where the number came from.
    if (e == "ПХ") {
        if (!LogHead.empty() && isOperatorPiece(LogTail))
            LogHead += LogTail;
        LogTail = (isNegative(m_engine.SignX) ? "(П=-" : "(П=") + m_engine.RegX + ")";
    }

    // 11. The line follows the number while it is typed; a value after a function, a root or a
    //     rounding replaces the term.
    if (isEntryEvent(e)) {
        if (e == "/-/" && m_engine.OpState == 1) {
            // The sign change applies to the first operand still on the indicator.
            LogHead = bracketedXWithE();
        } else {
            if (!LogHead.empty() && isOperatorPiece(LogTail))
                LogHead += LogTail;
            LogTail = bracketedXWithE();
        }
    }

    // 12. An operation key directly followed by "=".
    if (e == "/=") {
        finishWithArrow();
        LogHead = "1 / " + signedX();
        LogTail.clear();
    } else if (e == "*=") {
        LogHead = LogHead + LogTail + LogHead; // the operand twice: 5 * 5
        LogTail.clear();
    } else if (e == "+=" || e == "-=") {
        LogHead = signedY() + " " + e.front() + " " + signedX();
        LogTail.clear();
    }

    // 13. The engine sends "Const=" only with an operation pending.
    if (e == "Const=" && !m_engine.PendingOp.empty()) {
        LogHead = signedX() + " " + m_engine.PendingOp.front() + " " + signedY();
        LogTail.clear();
    }

    // 14. Memory add and subtract: the computation, then the memory's new value.
    if (e == "П+" || e == "П-") {
        const std::string s = e == "П+" ? "+" : "-";
        m_memo.putLast(LogHead + LogTail + kResultSeparator + signedXWithE() + kArrow);
        m_memo.appendEmpty();
        if (isNegative(m_engine.SignX))
            m_memo.putLast("П= П" + s + "(" + signedXWithE() + ")" + kResultSeparator + signedM());
        else
            m_memo.putLast("П= П" + s + signedXWithE() + kResultSeparator + signedM());
        m_memo.appendEmpty();
        LogHead.clear();
        LogTail.clear();
    }

    // 15. A repeated "=" that gives the same line is logged once.
    if (e == "=" && !m_engine.PendingOp.empty()) {
        const std::string line = LogHead + LogTail + kResultSeparator + signedXWithE();
        const auto& lines = m_memo.lines();
        if (lines.size() < 2 || lines[lines.size() - 2] != line) {
            m_memo.putLast(line);
            m_memo.appendEmpty();
        }
        LogHead.clear();
        LogTail.clear();
    }

    // 16. Every event, known or not.
    m_memo.putLast(LogHead + LogTail);
    if (m_observer) {
        if (!m_observer->autoScrollLocked())
            m_observer->scrollToNewest();
        m_observer->refreshView();
    }
}

} // namespace calc
