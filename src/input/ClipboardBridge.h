#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace calc::platform {
class Platform;
}

namespace calc::input {

// The system clipboard as the calculator uses it: the number's text goes in, a text comes out for
// the engine's strict number check. Putting the text in is tried three times, with pauses, while
// another program holds the clipboard. Taking a text out never waits long for another program and
// refuses a text far longer than any number (megabytes, or binary data) before reading it all.
class ClipboardBridge
{
public:
    // platform: reads another program's clipboard with a time limit; nullptr: Qt's clipboard only.
    explicit ClipboardBridge(platform::Platform* platform = nullptr);

    // The window that gets the focus between two attempts.
    void setFocusWindow(std::function<void()> focus) { m_focus = std::move(focus); }

    // For the tests: how one attempt sets the text (true: done) and how the pause waits.
    void setTextSetter(std::function<bool(const QString&)> set) { m_set = std::move(set); }
    void setPause(std::function<void(int ms)> pause) { m_pause = std::move(pause); }

    // At most three attempts; a last failure is dropped. True when the text went in.
    bool copy(const std::string& text);
    // The clipboard's text, or nothing: no text, too long, binary, no answer in time.
    std::optional<std::string> paste();

    static constexpr int kAttempts = 3;
    static constexpr int kPausesMs[kAttempts - 1] = {150, 250};
    // Far more than any number's text, with room for spaces and line ends around it.
    static constexpr std::size_t kMaxPasteBytes = 4096;
    // How long another program may take to answer.
    static constexpr int kAnswerTimeoutMs = 500;

private:
    std::optional<std::string> acceptable(std::string text) const;

    platform::Platform* m_platform;
    std::function<void()> m_focus;
    std::function<bool(const QString&)> m_set;
    std::function<void(int)> m_pause;
};

} // namespace calc::input
