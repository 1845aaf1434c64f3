#pragma once

#include "engine/CalcEngine.h"
#include "face/FaceSettings.h"
#include "input/ClipboardBridge.h"
#include "log/LogBuilder.h"
#include "log/LogViewModel.h"
#include "log/MemoLog.h"

#include "shell/ProgramFolders.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>

namespace calc {

using face::FunctionState;

// The calculator as the window program runs it: the engine, the log and its builder, and the
// engine's host over Qt (the blink timer, the repeat guard, the clipboard). It draws nothing: what
// the views are to show leaves it as signals, and what the user did reaches it through the
// command router. Built before the window and destroyed after it.
class Calculator : public QObject, private EngineHost
{
    Q_OBJECT
public:
    // folders: where the log file lives.
    explicit Calculator(const ProgramFolders& folders, QObject* parent = nullptr);

    const EngineState& state() const { return m_engine.state(); }
    MemoLog& log() { return m_memo; }
    LogBuilder& logBuilder() { return m_builder; }
    // What the log panel shows of the log: the first line shown, the scrolling and its lock.
    LogViewModel& logView() { return m_logView; }
    const IndicatorValue& indicator() const { return m_indicator; }
    FunctionState functionState() const;
    QString memoryCaption() const;

    // The options the engine reads when it needs them.
    const EngineSettings& engineSettings() const { return m_settings; }
    void setEngineSettings(const EngineSettings& settings) { m_settings = settings; }

    // A key of the face; a second press of the same key within the repeat guard counts once.
    // time: the input event's own time stamp in milliseconds (0: the event carries none).
    void pressKey(Key key, quint64 time = 0);
    // Every press on the face, on a key or beside one, restarts the guard: the contacts of a
    // key bounce.
    void restartRepeatGuard(quint64 time = 0);
    void toggleFMode();
    void toggleAngleUnit();
    // The keyboard's entry commands; each acts only where the engine's state allows it (a digit
    // typed, room for "00", "CBOkr" on for the rounding).
    void deleteLastChar();
    void enterTripleZero();
    void roundCommand();
    void copyToClipboard();
    void pasteFromClipboard();
    // The system clipboard the copy and the paste use.
    input::ClipboardBridge& clipboard() { return m_clipboard; }
    // Shows the number on the indicator again (after a change of how the indicator is drawn).
    void redrawIndicator();
    // The stored memory and angle unit; a memory that is not a number is refused.
    bool setMemory(int sign, std::string_view reg);
    void setRadians(bool radians);
    // The log view follows the newest lines again.
    void refreshLogView();

    std::filesystem::path logFilePath() const;
    bool loadLogFile();
    bool saveLogFile();
    // The program lost the activation: the log is saved when it changed; true when it was.
    bool saveLogOnDeactivation();

    // The one-shot timers of the host, exposed so that tests can run them out. The repeat guard's
    // timer only judges presses of which one carries no time stamp of its own.
    QTimer& blinkTimer() { return m_blink; }
    QTimer& repeatGuard() { return m_repeatGuard; }

    // Two presses of one key closer than this count once.
    static constexpr int kRepeatGuardMs = 20;

signals:
    void indicatorChanged(const calc::IndicatorValue& value);
    void memoryCaptionChanged(const QString& caption);
    void functionStateChanged(const calc::face::FunctionState& state);
    // The key just pressed is to be drawn down (only while "KeyDown" is on).
    void keyShownPressed();
    // The key click (only while "Sound" is on).
    void keySoundRequested();

private:
    // Runs a change of the engine and tells the views whether the extended-key marks changed.
    template <typename Change> void changeFunctions(Change change);

    void drawIndicator(const IndicatorValue& value) override;
    void addLogEntry(LogEvent event) override;
    void playKeySound() override;
    void showPressedKey() override;
    void setClipboardText(const std::string& text) override;
    std::optional<std::string> clipboardText() override;
    void refreshMemoryLabel(const std::string& caption) override;
    void startBlinkTimer(int milliseconds) override;
    void stopBlinkTimer() override;
    bool blinkTimerRunning() const override;
    bool repeatGuardRunning() const override;
    EngineSettings settings() const override { return m_settings; }

    std::filesystem::path m_logFile;
    EngineSettings m_settings;
    QTimer m_blink;
    QTimer m_repeatGuard;
    // The time stamps of the press being handled and of the press that last restarted the guard.
    quint64 m_pressTime = 0;
    quint64 m_guardTime = 0;
    input::ClipboardBridge m_clipboard;
    IndicatorValue m_indicator;
    CalcEngine m_engine;
    MemoLog m_memo;
    LogBuilder m_builder;
    LogViewModel m_logView{m_memo};
};

} // namespace calc
