#pragma once

#include "engine/CalcEngine.h"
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
    LogBuilder(MemoLog& memo, const TCalcEngine& engine, const EngineHost& host);

    // Processes one event of the engine ("5", "Op1", "=", "ln1", ...), of the paste (".") or of the
    // view ("Обновить"). Never fails; an unknown name only rewrites the line in progress.
    void AddLogEntry(const std::string& event);
    void setObserver(LogViewObserver* observer) { m_observer = observer; }
    LogViewObserver* observer() const { return m_observer; }

    std::string LogHead;
    std::string LogTail;
    bool LogDirty = false;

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

    MemoLog& m_memo;
    const TCalcEngine& m_engine;
    const EngineHost& m_host;
    LogViewObserver* m_observer = nullptr;
};

} // namespace calc
