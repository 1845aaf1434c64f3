#pragma once

#include "log/LogBuilder.h"
#include "log/MemoLog.h"

#include <functional>
#include <string>

namespace calc {

// How far the log view stays behind the newest line and how far a page moves, per face size.
struct LogScrollSteps
{
    int depth;    // auto-scroll: the first shown line is line count - depth
    int pageStep; // Page Up / Page Down
};

// faceSize: the checked size action 1..4, 0 when none is checked. Size 4 fills the screen's
// height, so its steps grow with screenHeight (pixels).
LogScrollSteps logScrollStepsFor(int faceSize, int screenHeight);

// The log panel without its widget: which line is shown first (topLine), the automatic scrolling
// and its lock, the paging operations, and the text of the panel's label. The Qt panel wraps it:
// it shows labelText() (callback onLabelText), colours itself by scrollLocked() (callback
// onLockChanged), and forwards double clicks, keys and the wheel to the operations below.
//
// Wiring: construct it on the MemoLog (it takes the log's change notification for memoLogChanged),
// then attach(builder) so that every log entry scrolls and refreshes the view. The log and the
// builder must outlive the model (construct them first); its destructor unhooks itself from both.
// One model per log at a time: destroy an old model before making a new one on the same log.
class LogViewModel : public LogViewObserver
{
public:
    explicit LogViewModel(MemoLog& memo);
    ~LogViewModel() override;
    LogViewModel(const LogViewModel&) = delete;
    LogViewModel& operator=(const LogViewModel&) = delete;

    // Becomes the builder's view; the builder also refreshes the line on unlocking.
    void attach(LogBuilder& builder);

    // The first shown line, 0..lineCount() (both included). A value outside is held at the nearer
    // limit; a change refreshes the view.
    int topLine() const { return m_topLine; }
    void setTopLine(int line);
    int maximum() const { return m_maximum; }

    // The log's line count changed: the maximum follows it (and pulls topLine down if above).
    void memoLogChanged();

    // The face size decides the auto-scroll depth and the page step (see logScrollStepsFor).
    void setFaceSize(int faceSize, int screenHeight);
    LogScrollSteps steps() const { return m_steps; }

    // Arrow keys and the mouse wheel.
    void scrollLineUp();
    void scrollLineDown();
    // Page keys, Home and End.
    void scrollPageUp();
    void scrollPageDown();
    void scrollHome();
    void scrollEnd();

    // A double click on the label (or Scroll Lock) locks or frees the automatic scrolling; freeing
    // it brings the view to the newest lines at once. The panel's colour is the widget's business.
    bool scrollLocked() const { return m_locked; }
    void toggleScrollLock();

    // Once per run, when the calculator window is first activated: the view shows the newest lines.
    void firstActivation();

    // Refresh: up to ten lines from topLine, joined by LF. When topLine equals the line count
    // there is nothing to show and the label keeps its old text.
    void refreshLabel();
    const std::string& labelText() const { return m_labelText; }

    // Called when the label's text changes / when the lock changes.
    void setLabelTextCallback(std::function<void(const std::string&)> onLabelText);
    void setLockChangedCallback(std::function<void(bool locked)> onLockChanged);

    // LogViewObserver: the end of every log entry.
    bool autoScrollLocked() const override { return m_locked; }
    void scrollToNewest() override;
    void refreshView() override { refreshLabel(); }

    static constexpr int kMaxShownLines = 10;

private:
    MemoLog& m_memo;
    LogBuilder* m_builder = nullptr;
    int m_topLine = 0;
    int m_maximum = 0;
    LogScrollSteps m_steps{3, 3};
    bool m_locked = false;
    bool m_activated = false;
    std::string m_labelText;
    std::function<void(const std::string&)> m_onLabelText;
    std::function<void(bool)> m_onLockChanged;
};

} // namespace calc
