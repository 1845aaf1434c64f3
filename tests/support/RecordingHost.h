#pragma once

#include "engine/CalcEngine.h"
#include "engine/EngineHost.h"
#include "engine/KeyTokens.h"

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    std::function<void(const std::string&)> forwardLogEntry;

    std::vector<std::string> indicator; // every text drawn
    std::vector<std::string> events;    // every log event
    std::vector<std::string> memoryCaptions;
    std::vector<int> blinkStarts;
    std::vector<std::string> copies; // every text put on the clipboard
    int sounds = 0;
    int pressedKeys = 0;
    bool blinkRunning = false;

    void drawIndicator(const std::string& text) override { indicator.push_back(text); }
    void addLogEntry(const std::string& event) override
    {
        events.push_back(event);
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
    void expireBlink(TCalcEngine& engine)
    {
        blinkRunning = false;
        engine.BlinkTimerExpired();
    }

    void clearRecords()
    {
        indicator.clear();
        events.clear();
        memoryCaptions.clear();
        blinkStarts.clear();
        copies.clear();
        sounds = 0;
        pressedKeys = 0;
    }
};

// Presses a blank-separated key sequence as the batch mode and the keyboard do: key names go to
// PressKey; "F" toggles the F mode, "RG" the angle unit, "BS" is Backspace, "000" is Ctrl+0 and
// "O" the rounding key (acting only when "CBOkr" is on).
inline void pressKeys(TCalcEngine& engine, const EngineSettings& settings, const std::string& keys)
{
    std::istringstream in(keys);
    std::string token;
    while (in >> token)
        pressToken(engine, settings.cbOkr, token);
}

// An engine with its recording host, the blink timer off so the indicator always shows RegX.
struct EngineFixture
{
    RecordingHost host;
    TCalcEngine engine{host};

    EngineFixture() { host.blinkTimerEnabled = false; }
    void press(const std::string& keys) { pressKeys(engine, host.config, keys); }
    // The signed indicator as the manual writes it: "69-" for minus 69, "7.1360895 E" with E.
    std::string shown() const { return engine.RegX + (engine.SignX < 0 ? "-" : "") + (engine.ErrorFlag ? " E" : ""); }
};

} // namespace calc::test
