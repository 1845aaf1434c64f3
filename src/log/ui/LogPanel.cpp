/*
 * Ties a label and the frame's colour to the model through two callbacks, so text and lock changes
 * flow from the model to the widgets. A double click goes the other way as a signal only: the
 * panel does not touch the lock itself, and its colour follows when the model calls back.
 */
#include "log/ui/LogPanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace calc {

LogPanel::LogPanel(LogViewModel& model, QWidget* parent) : QFrame(parent), m_model(model), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("PanelLog"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackground(freeColour());

    m_label->setObjectName(QStringLiteral("LabelLog"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->installEventFilter(this);

    m_model.setLabelTextCallback([this](const std::string& text) { m_label->setText(QString::fromStdString(text)); });
    m_model.setLockChangedCallback([this](bool locked) { setBackground(locked ? lockedColour() : freeColour()); });
    // The present lock and text are read once here, so the panel starts out right without waiting
    // for a change.
    setBackground(m_model.scrollLocked() ? lockedColour() : freeColour());
    m_label->setText(QString::fromStdString(m_model.labelText()));
}

// The model outlives the panel: it must not call into a panel that is gone.
LogPanel::~LogPanel()
{
    m_model.setLabelTextCallback({});
    m_model.setLockChangedCallback({});
}

void LogPanel::setLabelFontPixelSize(int pixels)
{
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(true);
    m_label->setFont(font);
}

QColor LogPanel::background() const
{
    return palette().color(QPalette::Window);
}

void LogPanel::setBackground(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void LogPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A panel 100 pixels wide gives a label 94 wide at x = 3; below 6 pixels the size stops at 0
    // instead of going negative.
    m_label->setGeometry(kLabelInset, kLabelInset, std::max(0, width() - 2 * kLabelInset),
                         std::max(0, height() - 2 * kLabelInset));
}

bool LogPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, which is valid only for a mouse event.
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit scrollLockToggleRequested();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace calc
