#include "input/ClipboardBridge.h"

#include "platform/Platform.h"
#include "platform/System.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <algorithm>

namespace calc::input {

namespace {

// Sets the text and tells whether the program now holds the clipboard: where the clipboard does
// not read back at once, a failure shows only as not owning it.
bool setWithQt(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    if (clipboard->ownsClipboard())
        return true;
    return platform::clipboardReadsBackAtOnce(QGuiApplication::platformName().toStdString()) &&
           clipboard->text() == text;
}

} // namespace

ClipboardBridge::ClipboardBridge(platform::Platform* platform)
    : m_platform(platform), m_set(setWithQt), m_pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{}

bool ClipboardBridge::copy(const std::string& text)
{
    const QString q = QString::fromStdString(text);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            // Another program holds the clipboard: give it a moment, and the calculator the focus.
            m_pause(kPausesMs[attempt - 1]);
            if (m_focus)
                m_focus();
        }
        if (m_set(q))
            return true;
    }
    return false;
}

std::optional<std::string> ClipboardBridge::paste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Our own text is read in-process; another program's through the platform with a time limit.
    if (m_platform && clipboard && !clipboard->ownsClipboard()) {
        if (const auto foreign = m_platform->readForeignClipboard(kMaxPasteBytes, kAnswerTimeoutMs)) {
            if (foreign->result != platform::ForeignClipboard::Result::Text)
                return std::nullopt;
            return acceptable(foreign->text);
        }
    }
    if (!clipboard)
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    const QString text = data->text();
    if (static_cast<std::size_t>(text.size()) > kMaxPasteBytes)
        return std::nullopt;
    return acceptable(text.toStdString());
}

// A text with a NUL in it is binary data, never a number.
std::optional<std::string> ClipboardBridge::acceptable(std::string text) const
{
    if (text.size() > kMaxPasteBytes || std::find(text.begin(), text.end(), '\0') != text.end())
        return std::nullopt;
    return text;
}

} // namespace calc::input
