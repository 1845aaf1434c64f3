#pragma once

#include "engine/CalcEngine.h"
#include "engine/EngineHost.h"
#include "engine/KeyTokens.h"

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace calc {

// The unit tests' way to put the engine into a register state no key sequence reaches.
struct EngineTestAccess
{
    static EngineState& state(CalcEngine& engine) { return engine.m_state; }
};

} // namespace calc

namespace calc::test {

// An EngineHost that records everything the engine hands out. Its blink timer "runs" from a
// start until expireBlink() (or never, with blinkTimerEnabled false); the repeat guard and the
// clipboard are plain fields the test sets. Log events can be forwarded, e.g. to a LogBuilder.
class RecordingHost : public EngineHost
{
public:
    EngineSettings config;
    bool blinkTimerEnabled = true; // false: the timer never runs, as in the batch mode
    bool guardRunning = false;
    std::optional<std::string> clipboard;
    std::function<void(LogEvent)> forwardLogEntry;

    std::vector<std::string> indicator;         // every text drawn
    std::vector<IndicatorValue> indicatorMarks; // every indicator drawn, with its marks
    std::vector<std::string> events;            // every log event, by its name
    std::vector<std::string> memoryCaptions;
    std::vector<int> blinkStarts;
    std::vector<std::string> copies; // every text put on the clipboard
    int sounds = 0;
    int pressedKeys = 0;
    bool blinkRunning = false;

    void drawIndicator(const IndicatorValue& value) override
    {
        indicator.push_back(value.text);
        indicatorMarks.push_back(value);
    }
    void addLogEntry(LogEvent event) override
    {
        events.emplace_back(logEventName(event));
        if (forwardLogEntry)
            forwardLogEntry(event);
    }
    void playKeySound() override { ++sounds; }
    void showPressedKey() override { ++pressedKeys; }
    void setClipboardText(const std::string& text) override
    {
        copies.push_back(text);
        clipboard = text;
    }
    std::optional<std::string> clipboardText() override { return clipboard; }
    void refreshMemoryLabel(const std::string& caption) override { memoryCaptions.push_back(caption); }
    void startBlinkTimer(int milliseconds) override
    {
        blinkStarts.push_back(milliseconds);
        blinkRunning = blinkTimerEnabled;
    }
    void stopBlinkTimer() override { blinkRunning = false; }
    bool blinkTimerRunning() const override { return blinkRunning; }
    bool repeatGuardRunning() const override { return guardRunning; }
    EngineSettings settings() const override { return config; }

    // The blink timer's expiry: it stops itself and the engine shows RegX again.
    void expireBlink(CalcEngine& engine)
    {
        blinkRunning = false;
        engine.blinkTimerExpired();
    }

    void clearRecords()
    {
        indicator.clear();
        indicatorMarks.clear();
        events.clear();
        memoryCaptions.clear();
        blinkStarts.clear();
        copies.clear();
        sounds = 0;
        pressedKeys = 0;
    }
};

// Presses a blank-separated key sequence as the batch mode and the keyboard do: key names go to
// pressKey; "F" toggles the F mode, "RG" the angle unit, "BS" is Backspace, "000" is Ctrl+0 and
// "O" the rounding key (acting only when "CBOkr" is on).
inline void pressKeys(CalcEngine& engine, const EngineSettings& settings, const std::string& keys)
{
    std::istringstream in(keys);
    std::string token;
    while (in >> token)
        pressToken(engine, settings.roundKeyEnabled, token);
}

// An engine with its recording host, the blink timer off so the indicator always shows RegX.
struct EngineFixture
{
    RecordingHost host;
    CalcEngine engine{host};

    EngineFixture() { host.blinkTimerEnabled = false; }
    void press(const std::string& keys) { pressKeys(engine, host.config, keys); }
    // The signed indicator as the help text writes it: "69-" for minus 69, "7.1360895 E" with E.
    std::string shown() const
    {
        const EngineState& s = engine.state();
        return s.regX + (s.signX < 0 ? "-" : "") + (s.errorFlag ? " E" : "");
    }
    // Writes into the registers directly, for states no key sequence reaches.
    EngineState& registers() { return EngineTestAccess::state(engine); }
};

} // namespace calc::test
