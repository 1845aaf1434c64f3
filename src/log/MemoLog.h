#pragma once

#include <functional>
#include <string>
#include <vector>

namespace calc {

// The list of log lines. It always holds at least one line; the last one is the calculation in
// progress. Every change calls the change notification (the log view sets its scroll range).
class MemoLog
{
public:
    MemoLog();

    const std::vector<std::string>& lines() const { return m_lines; }
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    const std::string& lastLine() const { return m_lines.back(); }

    void putLast(const std::string& text);         // replace the content of the last line
    void appendEmpty();                            // a new empty last line
    void deleteFirst();                            // never deletes the only line
    void deleteFirst(int count);                   // the first count lines at once, one notification
    void setLines(std::vector<std::string> lines); // replaces all lines; an empty list becomes one empty line

    void setChangeNotification(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();

    std::vector<std::string> m_lines;
    std::function<void()> m_onChange;
};

} // namespace calc
