#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>

namespace calc::face {
class CalcWindow;
}

namespace calc::platform {
class Platform;
}

namespace calc {

// How the main window is shown; the menu's "Свернуть"/"Развернуть" item follows it.
enum class ShowState
{
    Shown,
    Minimized, // to the taskbar
    InTray,
};

// The main window on the desktop: the size it is laid out at and where the window goes when the
// size changes, stay-on-top, the show state with the tray icon's visibility and the taskbar entry,
// its place at the first show, docking, and dragging with snapping to the work area's edges. The
// face window only paints and reports; this class decides what the window does, and reaches the
// desktop only through the platform layer.
class WindowController : public QObject
{
    Q_OBJECT
public:
    WindowController(face::CalcWindow& window, platform::Platform& platform, QObject* parent = nullptr);
    ~WindowController() override;

    // --- Size
    // The size 1..4 the face is laid out at, 0 while none is checked.
    int checkedSize() const { return m_size; }
    // Lays the face out at the size and checks it.
    void chooseSize(int size);
    void uncheckSize(int size);
    // Lays the checked size out again (the face's form may have changed); nothing without one.
    void relayout();
    // The pointer came over the window or left it, with the full face on hover: the face is laid
    // out again in its full or its reduced form.
    void showFullFaceOnHover(bool full);
    // The screen the layout measures; tests may pin it.
    QRect screenGeometry() const;
    void setScreenGeometryOverride(std::optional<QRect> geometry) { m_screenOverride = geometry; }

    // --- Stay on top and show state
    bool stayOnTop() const { return m_stayOnTop; }
    // Applies the state; a minimized window comes back first.
    void applyStayOnTop(bool on);
    ShowState showState() const { return m_showState; }
    // The caption of the menu's minimize item for the show state.
    QString minimizeCaption() const;
    // Brings a minimized window back (from the tray too) and to the front: the request of a
    // second copy, a click on the tray icon. The tray icon stays as it is. The show state becomes
    // Shown once the window is on the screen.
    void restore();
    // The menu's minimize item: minimizes a shown window (into the tray with "Tray" on while the
    // desktop has a tray, into the taskbar otherwise), restores a minimized one; either way the
    // tray icon is shown with "Tray" on and a tray there, and hidden otherwise.
    void minimizeOrRestore();
    // The activation key asks for the window: the active window is minimized, an inactive shown
    // one comes to the front, a minimized one is restored.
    void answerActivationKey();
    // The "Tray" option as it is now; it decides at each minimize and restore.
    void setTrayOption(bool on) { m_trayOption = on; }
    // Once shown, the tray icon stays until a minimize or restore with "Tray" off hides it.
    bool trayIconVisible() const { return m_trayIconVisible; }
    // The "Min1" option: the window minimizes itself shortly after it was first shown.
    void setMinimizeAfterStart(bool on) { m_minimizeAfterStart = on; }
    const QTimer& minimizeAfterStartTimer() const { return m_minimizeAfterStartTimer; }
    // While the window is in the tray, the desktop tells when the tray goes away (its panel ended):
    // the window then goes to the taskbar so that it is never out of reach. A desktop that cannot
    // tell has the tray looked for this often instead.
    static constexpr int kTrayWatchMs = 1000;
    const QTimer& trayPollTimer() const { return m_trayWatch; }

    // --- Edges
    // The "Magnet" option: a dragged window snaps to the edges of its monitor's work area.
    void setMagnet(bool on) { m_magnet = on; }
    // Docking to the primary screen's right or left edge (the top stays): to the right edge, or to
    // the left one when the window is there already; to the left edge, or to the right one when
    // the window is there already.
    void dockRight();
    void dockLeft();

    // --- Place
    // Until the window is first shown, every layout centres it on the screen while the rule holds
    // (the settings say there is no stored place to open at).
    void setCentredUntilShown(std::function<bool()> rule) { m_centreRule = std::move(rule); }
    // Shows the window the first time (centred once more when the rule holds).
    void showFirstTime();

    // The window became the active window; the first time, the stored place is restored.
    void windowActivated();

    static constexpr int kMinimizeAfterStartMs = 300;

signals:
    void checkedSizeChanged(int size);
    // The face was laid out again (after a size command or a change of its form).
    void laidOut();
    void stayOnTopChanged(bool on);
    void showStateChanged(calc::ShowState state);
    void trayIconVisibilityChanged(bool visible);
    // The first activation of the window: the stored place is to be restored.
    void firstActivation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutAt(int size);
    void centreBeforeFirstShow();
    void setShowState(ShowState state);
    void windowStateChanged();
    void minimizeWindow();
    void bringToFront();
    void watchNativeWindow();
    // Mapped, exposed and not minimized, as the window system reports it.
    bool onScreen() const;
    void setTrayIconVisible(bool visible);
    void setTaskbarEntryShown(bool shown);
    // "Tray" is on and the desktop has a tray now.
    bool trayUsable() const;
    void checkTrayStillThere();
    void leaveVanishedTray();
    void moveDragged(const QPoint& offset);
    // The window has the activation, as the desktop says it now.
    bool isActiveNow() const;
    quintptr windowId() const;

    face::CalcWindow& m_window;
    platform::Platform& m_platform;
    int m_size = 0;
    bool m_hoverFullFace = false;
    std::optional<QRect> m_screenOverride;
    bool m_stayOnTop = false;
    ShowState m_showState = ShowState::Shown;
    bool m_trayIconVisible = false;
    bool m_trayOption = true;
    bool m_taskbarEntryHidden = false;
    bool m_minimizeAfterStart = false;
    QTimer m_minimizeAfterStartTimer;
    QTimer m_trayWatch;
    bool m_magnet = true;
    bool m_firstActivationDone = false;

    QPoint m_dragOrigin;
    std::function<bool()> m_centreRule;
    bool m_shownOnce = false;
};

} // namespace calc
