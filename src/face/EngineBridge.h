#pragma once

#include "engine/EngineHost.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace calc {
class TCalcEngine;
class LogBuilder;
} // namespace calc

namespace calc::face {

// What the engine's hooks reach on the window's side.
class EngineFace
{
public:
    virtual ~EngineFace() = default;
    virtual void DrawIndicator(const std::string& text) = 0;
    virtual void ShowPressedKey() = 0;
    virtual void setMemoryCaption(const std::string& caption) = 0;
    virtual EngineSettings engineSettings() const = 0;
};

// The engine's host over Qt: the blink timer and the repeat guard are one-shot QTimers of the
// user-interface thread, the clipboard is QClipboard, the log goes to the log builder, and the
// drawing hooks go to the window.
class EngineBridge : public QObject, public EngineHost
{
    Q_OBJECT
public:
    explicit EngineBridge(EngineFace& face, QObject* parent = nullptr);

    // Both must exist before the first key; the bridge does not own them.
    void setEngine(TCalcEngine* engine) { m_engine = engine; }
    void setLogBuilder(LogBuilder* builder) { m_builder = builder; }
    // The key click; nothing plays until a sound is connected.
    void setKeySound(std::function<void()> play) { m_keySound = std::move(play); }

    // TimerNK: restarted after every press on the face.
    void restartRepeatGuard();
    QTimer& repeatGuard() { return m_repeatGuard; }
    QTimer& blinkTimer() { return m_blink; }

    void drawIndicator(const std::string& text) override;
    void addLogEntry(const std::string& event) override;
    void playKeySound() override;
    void showPressedKey() override;
    void setClipboardText(const std::string& text) override;
    std::optional<std::string> clipboardText() override;
    void refreshMemoryLabel(const std::string& caption) override;
    void startBlinkTimer(int milliseconds) override;
    void stopBlinkTimer() override;
    bool blinkTimerRunning() const override;
    bool repeatGuardRunning() const override;
    EngineSettings settings() const override;

    // The repeat guard's length: two presses of one key closer than this count once.
    static constexpr int kRepeatGuardMs = 20;

private:
    EngineFace& m_face;
    TCalcEngine* m_engine = nullptr;
    LogBuilder* m_builder = nullptr;
    std::function<void()> m_keySound;
    QTimer m_blink;
    QTimer m_repeatGuard;
};

} // namespace calc::face
