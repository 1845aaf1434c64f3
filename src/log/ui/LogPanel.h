#pragma once

#include "log/LogViewModel.h"

#include <QColor>
#include <QFrame>

class QLabel;

namespace calc {

// The log view on the face (PanelLog with LabelLog inside): a bordered panel over the solar cells
// whose label shows up to ten log lines from topLine, wrapped at word boundaries. The scrolling
// arithmetic lives in the LogViewModel the calculator owns; the panel shows its text and its lock
// and reports a double click on its text.
class LogPanel : public QFrame
{
    Q_OBJECT
public:
    // The model must outlive the panel.
    explicit LogPanel(LogViewModel& model, QWidget* parent = nullptr);
    ~LogPanel() override;

    const LogViewModel& model() const { return m_model; }
    QLabel* label() const { return m_label; }

    // The label's bold font, in pixels (the face's point sizes are converted by the caller).
    void setLabelFontPixelSize(int pixels);

    // The colour of the face's liquid-crystal window while the automatic scrolling is free;
    // silver while it is locked.
    static QColor freeColour() { return QColor(150, 166, 136); }
    static QColor lockedColour() { return QColor(192, 192, 192); }
    QColor background() const;

    // The inner label keeps three pixels from each edge.
    static constexpr int kLabelInset = 3;

signals:
    // A double click on the text: the automatic scrolling is to be locked or freed.
    void scrollLockToggleRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBackground(const QColor& colour);

    LogViewModel& m_model;
    QLabel* m_label;
};

} // namespace calc
