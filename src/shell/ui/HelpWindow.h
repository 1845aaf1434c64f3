#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace calc {

// The help window: the fixed help text (hot keys and worked examples) in one read-only, word-wrapped
// text in a fixed-pitch font. Made once, hidden, at the start and kept for the whole run, so that it
// keeps its size and scroll position between showings; it never stops the calculator being used.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The help text, line by line, as kept in the program's resources.
    static QStringList textLines();
    // "Courier New CYR" where it is installed; otherwise Qt substitutes "Liberation Mono", which has
    // the same metrics and Cyrillic letters.
    static QFont textFont();

    // The text control, made at the first showing (nothing before).
    QPlainTextEdit* text() const { return m_text; }

    // Shows the window (centred on the screen the first time) and brings it forward; a shown window
    // is only brought forward, there is never a second one.
    void showHelp();
    bool isShown() const { return isVisible(); }
    // For Escape: hides the window when it, or its text, has the keyboard focus; true when it did.
    bool closeIfActive();

private:
    void createText();

    QPlainTextEdit* m_text = nullptr;
    bool m_placed = false;
};

} // namespace calc
