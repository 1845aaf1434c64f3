#pragma once

#include "engine/EngineHost.h"

#include <optional>
#include <string>

namespace calc {

// A host that answers every hook and does nothing, for tests that set the engine's registers by
// hand and feed the log builder directly.
class LogTestHost : public EngineHost
{
public:
    EngineSettings values;

    void drawIndicator(const std::string&) override {}
    void addLogEntry(const std::string&) override {}
    void playKeySound() override {}
    void showPressedKey() override {}
    void setClipboardText(const std::string&) override {}
    std::optional<std::string> clipboardText() override { return std::nullopt; }
    void refreshMemoryLabel(const std::string&) override {}
    void startBlinkTimer(int) override {}
    void stopBlinkTimer() override {}
    bool blinkTimerRunning() const override { return false; }
    bool repeatGuardRunning() const override { return false; }
    EngineSettings settings() const override { return values; }
};

} // namespace calc
