/*
 * Holds the log's lines so that a last one always exists to write to; each edit that is carried
 * out ends in one notification, sent after the list has changed.
 */
#include "log/MemoLog.h"

#include <utility>

namespace calc {

MemoLog::MemoLog() : m_lines(1)
{}

void MemoLog::putLast(const std::string& text)
{
    m_lines.back() = text;
    changed();
}

void MemoLog::appendEmpty()
{
    m_lines.emplace_back();
    changed();
}

void MemoLog::deleteFirst()
{
    if (m_lines.size() <= 1)
        return;
    m_lines.erase(m_lines.begin());
    changed();
}

void MemoLog::deleteFirst(int count)
{
    // One line must remain: with 3 lines and a count of 5, only 2 go.
    const auto removable = static_cast<int>(m_lines.size()) - 1;
    if (count > removable)
        count = removable;
    if (count <= 0)
        return;
    m_lines.erase(m_lines.begin(), m_lines.begin() + count);
    changed();
}

void MemoLog::setLines(std::vector<std::string> lines)
{
    m_lines = std::move(lines);
    if (m_lines.empty())
        m_lines.emplace_back();
    changed();
}

void MemoLog::changed()
{
    if (m_onChange)
        m_onChange();
}

} // namespace calc
