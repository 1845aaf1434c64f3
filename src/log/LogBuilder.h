#pragma once

#include "engine/EngineHost.h"
#include "engine/EngineState.h"
#include "engine/LogEvent.h"
#include "log/MemoLog.h"

#include <string>

namespace calc {

// What the log builder asks of the log view at the end of every entry. The face's log panel
// implements it; without a view (batch mode, tests) nothing is scrolled.
class LogViewObserver
{
public:
    virtual ~LogViewObserver() = default;
    virtual bool autoScrollLocked() const = 0;
    virtual void scrollToNewest() = 0;
    virtual void refreshView() = 0;
};

// Turns the engine's event stream into log lines written as on paper: "15 + 20 = 35".
// The last line is rewritten after every event; a finished calculation leaves its line.
class LogBuilder
{
public:
    // Reads the engine's registers and the "EOkr" setting (through the host) at each event.
    LogBuilder(MemoLog& memo, const EngineState& state, const EngineHost& host);

    // Processes one event of the engine (or of the paste). Never fails.
    void addLogEntry(LogEvent event);
    // Rewrites the line in progress and refreshes the view, as every event does at its end; the
    // log counts as changed.
    void refreshView();
    void setObserver(LogViewObserver* observer) { m_observer = observer; }
    LogViewObserver* observer() const { return m_observer; }

    // The line in progress: the finished part (head) and the term being written (tail).
    std::string head;
    std::string tail;
    // The log changed since the last save.
    bool dirty = false;

    // The result separator: space, "=", NO-BREAK SPACE (U+00A0, UTF-8 C2 A0).
    static constexpr const char* kResultSeparator = " =\u00A0";
    static constexpr const char* kArrow = " =>";

private:
    // The number forms, read from the engine at the moment of the event.
    std::string signedX() const;
    std::string signedXWithE() const;
    std::string bracketedXWithE() const; // (-5) or (-5E) when negative
    std::string signedY() const;
    std::string signedM() const;
    std::string pendingPiece() const; // " + " for PendingOp "+"
    // Finishes the line in progress with the arrow; head and tail go on into the new line.
    void finishWithArrow();

    // The handlers of the event families.
    void keepClearedCalculation();
    void keepLineWithClearedEntry();
    void writeFunctionTerm(LogEvent openEvent);
    void writeRoundingTerm();
    void writeRootTerm();
    void writePercentHead();
    void finishPercent();
    void finishCompletedOperation();
    void writeOperation();
    void writeMemoryRecall();
    void followTypedNumber(LogEvent event);
    void writeOperationEquals(LogEvent event);
    void writeConstantEquals();
    void writeMemoryAdd(LogEvent event);
    void finishCalculation();
    void showLineInProgress();

    MemoLog& m_memo;
    const EngineState& m_state;
    const EngineHost& m_host;
    LogViewObserver* m_observer = nullptr;
};

} // namespace calc
