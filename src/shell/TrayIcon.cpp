#include "shell/TrayIcon.h"

#include "face/art/ReadyIcon.h"
#include "shell/ui/MenuPictures.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>

namespace calc {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent)
{}

// The system tray icon is made when it is first shown: most runs never minimize into the tray, and
// making it asks the desktop for its tray at start.
QSystemTrayIcon* TrayIcon::icon()
{
    if (m_icon)
        return m_icon;
    m_icon = new QSystemTrayIcon(this);
    m_icon->setIcon(face::art::readyIcon({QPixmap::fromImage(menuPicture(MenuPicture::Tray, 32))}));
    m_icon->setToolTip(QString::fromUtf8(kToolTip));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit restoreRequested();
        else if (reason == QSystemTrayIcon::Context)
            requestMenuOnRelease();
    });
    return m_icon;
}

TrayIcon::~TrayIcon() = default;

// The menu opens once the right button is let go, as a tray's menu does on Windows. Some trays
// report the click at the press: a menu opened then would take the release of that same press,
// and Qt now and then closes a menu at once when it sees a release with a button held since before
// it opened.
void TrayIcon::requestMenuOnRelease()
{
    if (!(QGuiApplication::mouseButtons() & Qt::RightButton)) {
        emit menuRequested(QCursor::pos());
        return;
    }
    if (!m_menuOnRelease) {
        m_menuOnRelease = true;
        qApp->installEventFilter(this);
    }
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_menuOnRelease && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // A press means the release was lost (the pointer taken elsewhere): no menu then.
        const bool released =
            type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        m_menuOnRelease = false;
        qApp->removeEventFilter(this);
        // After the release has been delivered, so that the new menu never sees it.
        if (released)
            QMetaObject::invokeMethod(
                this, [this] { emit menuRequested(QCursor::pos()); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::setVisible(bool visible)
{
    if (visible || m_icon)
        icon()->setVisible(visible);
}

bool TrayIcon::isVisible() const
{
    return m_icon && m_icon->isVisible();
}

QString TrayIcon::toolTip() const
{
    return m_icon ? m_icon->toolTip() : QString::fromUtf8(kToolTip);
}

} // namespace calc
