#include "shell/TrayIcon.h"

#include "face/art/ReadyIcon.h"
#include "shell/ui/MenuPictures.h"

#include <QCursor>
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
            emit menuRequested(QCursor::pos());
    });
    return m_icon;
}

TrayIcon::~TrayIcon() = default;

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
