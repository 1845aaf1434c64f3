#pragma once

#include <QObject>
#include <QPoint>

class QSystemTrayIcon;

namespace calc {

// The calculator's icon in the desktop's tray. It shows itself when told and reports the user's
// clicks: the left button asks for the window back, the right button for the pop-up menu (once the
// button is let go). What a click does is decided elsewhere.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void setVisible(bool visible);
    bool isVisible() const;
    QString toolTip() const;

    static constexpr const char* kToolTip = "Calc_TR48 - Эмулятор калькулятора";

signals:
    void restoreRequested();
    void menuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSystemTrayIcon* icon();
    void requestMenuOnRelease();

    QSystemTrayIcon* m_icon = nullptr;
    bool m_menuOnRelease = false;
};

} // namespace calc
