#pragma once

#include "engine/CalcEngine.h"
#include "engine/EngineHost.h"
#include "log/LogBuilder.h"
#include "log/MemoLog.h"
#include "shell/Settings.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The batch mode's host: no display, no timers, no files. Settings start at their initial values;
// a clipboard copy is written out at once as {"clipboard": ...}.
class BatchHost : public EngineHost
{
public:
    explicit BatchHost(std::ostream& out) : m_out(out) {}

    EngineSettings config;
    std::optional<std::string> pasteText; // the clipboard's text for the paste in progress
    LogBuilder* log = nullptr;

    void drawIndicator(const IndicatorValue&) override {}
    void addLogEntry(LogEvent event) override;
    void playKeySound() override {}
    void showPressedKey() override {}
    void setClipboardText(const std::string& text) override;
    std::optional<std::string> clipboardText() override { return pasteText; }
    void refreshMemoryLabel(const std::string&) override {}
    // No timer runs: every key is handled and the indicator is never blank.
    void startBlinkTimer(int) override {}
    void stopBlinkTimer() override {}
    bool blinkTimerRunning() const override { return false; }
    bool repeatGuardRunning() const override { return false; }
    EngineSettings settings() const override { return config; }

private:
    std::ostream& m_out;
};

// One run of `calc_tr48 --batch`: commands in, JSON Lines out. The same engine and log builder as
// the window, driven the way the keyboard drives them.
class BatchSession
{
public:
    BatchSession(std::ostream& out, std::ostream& err);

    void runLine(std::string_view line);
    // False once a malformed :set was seen; the exit status is then 1.
    bool ok() const { return m_ok; }

private:
    void runToken(std::string_view token);
    void runPaste(std::optional<std::string> text);
    bool applySetting(std::string_view assignment);
    bool applyEngineSetting(Setting setting, int value);
    void writeState(std::string_view in);

    std::ostream& m_out;
    std::ostream& m_err;
    BatchHost m_host;
    CalcEngine m_engine;
    MemoLog m_memo;
    LogBuilder m_builder;
    bool m_ok = true;
};

// Reads every line of `in`; returns the exit status.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err);

// A JSON string literal of a UTF-8 text (bytes that are not UTF-8 become U+FFFD).
std::string jsonString(std::string_view text);

} // namespace calc
