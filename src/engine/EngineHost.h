#pragma once

#include "engine/LogEvent.h"

#include <optional>
#include <string>

namespace calc {

// Settings the engine reads at the moment it needs them.
struct EngineSettings
{
    bool blink = true;                  // "Blink": blank the indicator briefly at each key
    bool keyDown = true;                // "KeyDown": show the pressed key on the face
    bool sound = false;                 // "Sound": the key click
    bool copyResultToClipboard = false; // "BuffObm": results to the clipboard
    bool extendedKeys = false;          // "ShowBtnF": the extended keys exist
    bool roundKeyEnabled = false;       // "CBOkr": the computer key O rounds
    int roundingDecimals = 3;           // "EOkr": decimals kept by the rounding, -7..7
    int roundingRule = -1;              // "TypeOkr": rounding rule 0..4, -1 when none is chosen

    friend bool operator==(const EngineSettings&, const EngineSettings&) = default;
};

// What the indicator shows: the text (RegX as stored, or the empty text while a blink runs), the
// minus bar, the memory mark "П" (the memory holds anything but 0) and the "E" mark.
struct IndicatorValue
{
    std::string text;
    bool negative = false;
    bool memory = false;
    bool error = false;

    friend bool operator==(const IndicatorValue&, const IndicatorValue&) = default;
};

// Everything outside the engine: the indicator, the log, the sound, the face, the clipboard,
// the memory label, the two timers and the settings. One pure virtual per hook, so that every
// host (the window, the batch mode, the test recorder) must answer every one of them.
class EngineHost
{
public:
    virtual ~EngineHost() = default;

    // The indicator as it is to be drawn now.
    virtual void drawIndicator(const IndicatorValue& value) = 0;
    // One event of the computation log.
    virtual void addLogEntry(LogEvent event) = 0;
    // The key click; the host plays it only when "Sound" is on.
    virtual void playKeySound() = 0;
    // Draw the key last hit on the face as pressed.
    virtual void showPressedKey() = 0;
    // Put a text on the system clipboard.
    virtual void setClipboardText(const std::string& text) = 0;
    // The clipboard's text, or nothing when it holds no text.
    virtual std::optional<std::string> clipboardText() = 0;
    // The memory label's new caption ("П= -1123.5").
    virtual void refreshMemoryLabel(const std::string& caption) = 0;

    // The one-shot blink timer: while it runs the indicator is drawn blank; on expiry the host
    // calls CalcEngine::blinkTimerExpired().
    virtual void startBlinkTimer(int milliseconds) = 0;
    virtual void stopBlinkTimer() = 0;
    virtual bool blinkTimerRunning() const = 0;

    // The 20 ms repeat guard of the face's keys (restarted by the face after every press).
    virtual bool repeatGuardRunning() const = 0;

    virtual EngineSettings settings() const = 0;
};

} // namespace calc
