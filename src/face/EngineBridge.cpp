/*
 * Links the engine and Qt in both directions: engine calls go out to the window, clipboard, log
 * builder and timers, and the blink timer's expiry comes back as BlinkTimerExpired(). The engine
 * and the log builder are set after construction, so their uses here test for null and do nothing
 * until then.
 */
#include "face/EngineBridge.h"

#include "engine/CalcEngine.h"
#include "log/LogBuilder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace calc::face {

EngineBridge::EngineBridge(EngineFace& face, QObject* parent) : QObject(parent), m_face(face)
{
    m_blink.setSingleShot(true);
    m_blink.setInterval(200);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        if (m_engine)
            m_engine->BlinkTimerExpired();
    });
    m_repeatGuard.setSingleShot(true);
    m_repeatGuard.setInterval(kRepeatGuardMs);
}

// Each call begins the full span again: restarted at 0 and 15 ms, the guard runs until 35, not 20.
void EngineBridge::restartRepeatGuard()
{
    m_repeatGuard.stop();
    m_repeatGuard.start(kRepeatGuardMs);
}

void EngineBridge::drawIndicator(const std::string& text)
{
    m_face.DrawIndicator(text);
}

void EngineBridge::addLogEntry(const std::string& event)
{
    if (m_builder)
        m_builder->AddLogEntry(event);
}

void EngineBridge::playKeySound()
{
    if (m_keySound && m_face.engineSettings().sound)
        m_keySound();
}

void EngineBridge::showPressedKey()
{
    m_face.ShowPressedKey();
}

void EngineBridge::setClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::optional<std::string> EngineBridge::clipboardText()
{
    // No text at all gives nullopt, which callers can tell from an empty string.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text().toStdString();
}

void EngineBridge::refreshMemoryLabel(const std::string& caption)
{
    m_face.setMemoryCaption(caption);
}

void EngineBridge::startBlinkTimer(int milliseconds)
{
    m_blink.stop();
    // The given length also replaces the interval set in the constructor.
    m_blink.start(milliseconds);
}

void EngineBridge::stopBlinkTimer()
{
    m_blink.stop();
}

bool EngineBridge::blinkTimerRunning() const
{
    return m_blink.isActive();
}

bool EngineBridge::repeatGuardRunning() const
{
    return m_repeatGuard.isActive();
}

EngineSettings EngineBridge::settings() const
{
    return m_face.engineSettings();
}

} // namespace calc::face
