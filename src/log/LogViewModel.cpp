/*
 * Turns the growing list of log lines into a window of text, set by a top line and by steps that
 * depend on the face size. Scroll requests go through setTopLine, which clamps the line and
 * rebuilds the label when it moves. Log changes arrive by two routes: the memo's notification
 * updates the maximum, and the builder then calls scrollToNewest, unless locked, and refreshView.
 * Callbacks pass new text and the lock state outward.
 */
#include "log/LogViewModel.h"

#include <algorithm>
#include <utility>

namespace calc {

LogScrollSteps logScrollStepsFor(int faceSize, int screenHeight)
{
    switch (faceSize) {
    case 1:
        return {2, 3};
    case 2:
    case 3:
        return {3, 4};
    case 4:
        return screenHeight >= 1024 ? LogScrollSteps{6, 7} : LogScrollSteps{4, 5};
    default:
        return {3, 3};
    }
}

LogViewModel::LogViewModel(MemoLog& memo) : m_memo(memo), m_maximum(memo.lineCount())
{
    m_memo.setChangeNotification([this] { memoLogChanged(); });
}

LogViewModel::~LogViewModel()
{
    // The notification captures this, so it must go before the model does; the observer is cleared
    // only if it is still this model.
    m_memo.setChangeNotification({});
    if (m_builder && m_builder->observer() == this)
        m_builder->setObserver(nullptr);
}

void LogViewModel::attach(LogBuilder& builder)
{
    m_builder = &builder;
    builder.setObserver(this);
}

void LogViewModel::setTopLine(int line)
{
    const int clamped = std::clamp(line, 0, m_maximum);
    if (clamped == m_topLine)
        return;
    m_topLine = clamped;
    refreshLabel();
}

void LogViewModel::memoLogChanged()
{
    m_maximum = m_memo.lineCount();
    // m_maximum is set first because setTopLine clamps to it. The pulled-down top line equals the
    // line count, so the label keeps its text until a later refresh.
    if (m_topLine > m_maximum)
        setTopLine(m_maximum);
}

void LogViewModel::setFaceSize(int faceSize, int screenHeight)
{
    m_steps = logScrollStepsFor(faceSize, screenHeight);
}

void LogViewModel::scrollLineUp()
{
    setTopLine(m_topLine - 1);
}

void LogViewModel::scrollLineDown()
{
    setTopLine(m_topLine + 1);
}

void LogViewModel::scrollPageUp()
{
    setTopLine(m_topLine - m_steps.pageStep);
}

// The lowest page start keeps the last p - 2 lines in view, not a single line; a page down from
// further on therefore moves back to it.
void LogViewModel::scrollPageDown()
{
    const int last = m_memo.lineCount() - m_steps.pageStep + 2;
    setTopLine(std::min(m_topLine + m_steps.pageStep, last));
}

void LogViewModel::scrollHome()
{
    setTopLine(0);
}

void LogViewModel::scrollEnd()
{
    // With 1 line and a page step of 7 this gives -4, which setTopLine raises to 0.
    setTopLine(m_memo.lineCount() - m_steps.pageStep + 2);
}

void LogViewModel::toggleScrollLock()
{
    m_locked = !m_locked;
    if (m_onLockChanged)
        m_onLockChanged(m_locked);
    // The flag is already flipped here, since the builder asks autoScrollLocked before it scrolls.
    if (!m_locked && m_builder)
        m_builder->refreshView();
}

void LogViewModel::firstActivation()
{
    if (m_activated)
        return;
    m_activated = true;
    memoLogChanged();
    refreshLabel();
    if (m_builder)
        m_builder->refreshView();
}

void LogViewModel::scrollToNewest()
{
    setTopLine(std::max(m_memo.lineCount() - m_steps.depth, 0));
}

void LogViewModel::refreshLabel()
{
    const auto& lines = m_memo.lines();
    const auto count = static_cast<int>(lines.size());
    if (m_topLine >= count)
        return;
    std::string text;
    for (int j = 0; j < kMaxShownLines && m_topLine + j < count; ++j) {
        if (j > 0)
            text += '\n';
        text += lines[static_cast<std::size_t>(m_topLine + j)];
    }
    if (text == m_labelText)
        return;
    m_labelText = std::move(text);
    if (m_onLabelText)
        m_onLabelText(m_labelText);
}

void LogViewModel::setLabelTextCallback(std::function<void(const std::string&)> onLabelText)
{
    m_onLabelText = std::move(onLabelText);
}

void LogViewModel::setLockChangedCallback(std::function<void(bool)> onLockChanged)
{
    m_onLockChanged = std::move(onLockChanged);
}

} // namespace calc
