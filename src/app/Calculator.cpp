/*
 * Stands between the calculating engine and the Qt program. Public calls pass the user's actions
 * to the engine, and the engine reaches back through the private host overrides, which turn its
 * requests into signals, log entries, timer starts and clipboard calls. Such a request can arrive
 * while a public call is still running, so what the overrides read, like the press time, has to be
 * set before the engine is called.
 */
#include "app/Calculator.h"

#include "log/LogFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace calc {

// The engine and the builder receive this object while it is still being built. The settings,
// timers and clipboard are declared before the engine, and the log before the builder, so each
// exists by the time it can be needed.
Calculator::Calculator(const ProgramFolders& folders, QObject* parent)
    : QObject(parent), m_logFile(folders.logFile), m_engine(*this), m_builder(m_memo, m_engine.state(), *this)
{
    m_blink.setSingleShot(true);
    // Only a default: startBlinkTimer() passes its own length, which replaces it.
    m_blink.setInterval(200);
    connect(&m_blink, &QTimer::timeout, this, [this] { m_engine.blinkTimerExpired(); });
    m_repeatGuard.setSingleShot(true);
    m_repeatGuard.setInterval(kRepeatGuardMs);
    m_logView.attach(m_builder);
}

FunctionState Calculator::functionState() const
{
    const EngineState& s = m_engine.state();
    return {s.fMode, s.arcMode, s.radians};
}

QString Calculator::memoryCaption() const
{
    return QString::fromStdString(m_engine.memoryCaption());
}

// Compares the marks before and after, so a change that leaves fMode, arcMode and radians as they
// were emits nothing, and one that alters several of them emits once.
template <typename Change> void Calculator::changeFunctions(Change change)
{
    const FunctionState before = functionState();
    change();
    const FunctionState after = functionState();
    if (after != before)
        emit functionStateChanged(after);
}

void Calculator::pressKey(Key key, quint64 time)
{
    // Valid only while the engine handles this press; repeatGuardRunning() reads it from inside
    // the call.
    m_pressTime = time;
    changeFunctions([&] { m_engine.pressKey(key); });
    m_pressTime = 0;
}

void Calculator::restartRepeatGuard(quint64 time)
{
    m_guardTime = time;
    m_repeatGuard.start(kRepeatGuardMs);
}

void Calculator::toggleFMode()
{
    changeFunctions([&] { m_engine.toggleFMode(); });
}

void Calculator::toggleAngleUnit()
{
    changeFunctions([&] { m_engine.toggleAngleUnit(); });
}

void Calculator::deleteLastChar()
{
    if (state().digitCount > 0)
        m_engine.deleteLastChar();
}

void Calculator::enterTripleZero()
{
    if (state().digitCount < 7 && !state().errorFlag)
        m_engine.enterTripleZero();
}

void Calculator::roundCommand()
{
    if (m_settings.roundKeyEnabled)
        m_engine.roundCommand();
}

void Calculator::copyToClipboard()
{
    m_engine.copyToClipboard();
}

void Calculator::pasteFromClipboard()
{
    m_engine.pasteFromClipboard();
}

void Calculator::redrawIndicator()
{
    m_engine.redrawIndicator();
}

bool Calculator::setMemory(int sign, std::string_view reg)
{
    if (!m_engine.setMemory(sign, reg))
        return false;
    m_engine.redrawIndicator();
    emit memoryCaptionChanged(memoryCaption());
    return true;
}

void Calculator::setRadians(bool radians)
{
    changeFunctions([&] { m_engine.setRadians(radians); });
}

void Calculator::refreshLogView()
{
    m_builder.refreshView();
}

std::filesystem::path Calculator::logFilePath() const
{
    return m_logFile;
}

bool Calculator::loadLogFile()
{
    // The calc:: prefix is needed because the member of the same name hides the free function.
    return calc::loadLogFile(logFilePath(), m_memo);
}

bool Calculator::saveLogFile()
{
    return calc::saveLogFile(logFilePath(), m_memo);
}

bool Calculator::saveLogOnDeactivation()
{
    return calc::saveLogOnDeactivation(logFilePath(), m_memo, m_builder);
}

void Calculator::drawIndicator(const IndicatorValue& value)
{
    m_indicator = value;
    emit indicatorChanged(value);
}

void Calculator::addLogEntry(LogEvent event)
{
    m_builder.addLogEntry(event);
}

void Calculator::playKeySound()
{
    if (m_settings.sound)
        emit keySoundRequested();
}

void Calculator::showPressedKey()
{
    emit keyShownPressed();
}

void Calculator::setClipboardText(const std::string& text)
{
    m_clipboard.copy(text);
}

std::optional<std::string> Calculator::clipboardText()
{
    return m_clipboard.paste();
}

void Calculator::refreshMemoryLabel(const std::string& caption)
{
    emit memoryCaptionChanged(QString::fromStdString(caption));
}

void Calculator::startBlinkTimer(int milliseconds)
{
    m_blink.start(milliseconds);
}

void Calculator::stopBlinkTimer()
{
    m_blink.stop();
}

bool Calculator::blinkTimerRunning() const
{
    return m_blink.isActive();
}

// The guard measures the time between the two input events as the window system stamped them:
// presses queued while the program was busy and handled back to back are still as far apart as
// the user made them. Only when one of them carries no time stamp (a synthesized event) does the
// time of handling decide.
bool Calculator::repeatGuardRunning() const
{
    // With the guard restarted at 1000, a press stamped 1015 is 15 ms later and still guarded,
    // while one at 1020 is not. A press stamped earlier than the guard fails the first test,
    // before the unsigned subtraction could wrap.
    if (m_pressTime != 0 && m_guardTime != 0)
        return m_pressTime >= m_guardTime && m_pressTime - m_guardTime < quint64{kRepeatGuardMs};
    return m_repeatGuard.isActive();
}

} // namespace calc
