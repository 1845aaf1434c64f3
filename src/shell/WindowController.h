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

// The main window's behaviour on the desktop: its size command and where the window goes when the
// size changes, its place while dragged (snapping to the work area's edges), stay-on-top, the show
// state with the tray icon's visibility, the translucency, the pointer poll that shows the full
// face and the opaque window on hover, the NumLock activation and the activation. The face window
// only paints and reports; this class decides what the window does, and reaches the desktop only
// through the platform layer.
class WindowController : public QObject
{
    Q_OBJECT
public:
    WindowController(face::CalcWindow& window, platform::Platform& platform, QObject* parent = nullptr);
    // The platform outlives the controller: its NumLock watch is stopped here.
    ~WindowController() override;

    // --- Size
    // The checked size 1..4, 0 while none is.
    int checkedSize() const { return m_size; }
    // The size command: lays the face out at the size, checks it and reports sizeChosen.
    void chooseSize(int size);
    void uncheckSize(int size);
    // One size smaller (direction < 0) or larger (> 0) than the checked one.
    void stepSize(int direction);
    // Lays the checked size out again (the face's form may have changed); nothing without one.
    void relayout();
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
    // second copy, a click on the tray icon. The tray icon stays as it is.
    void restore();
    // The menu's minimize item: minimizes a shown window (into the tray with "Tray" on, into the
    // taskbar otherwise), restores a minimized one; either way the tray icon is shown with
    // "Tray" on and hidden with it off.
    void minimizeOrRestore();
    // The "Tray" option as it is now; it decides at each minimize and restore.
    void setTrayOption(bool on) { m_trayOption = on; }
    // Once shown, the tray icon stays until a minimize or restore with "Tray" off hides it.
    bool trayIconVisible() const { return m_trayIconVisible; }
    // The "Min1" option: the window minimizes itself shortly after it was first shown.
    void setMinimizeAfterStart(bool on) { m_minimizeAfterStart = on; }
    const QTimer& minimizeAfterStartTimer() const { return m_minimizeAfterStartTimer; }

    // --- Edges
    // The "Magnet" option: a dragged window snaps to the edges of its monitor's work area.
    void setMagnet(bool on) { m_magnet = on; }
    // Docking to the primary screen's right or left edge (the top stays): to the right edge, or to
    // the left one when the window is there already; to the left edge, or to the right one when
    // the window is there already.
    void dockRight();
    void dockLeft();

    // --- Translucency
    // The "Alpha" and "AlphaValue" options: the window is opaque, or translucent at the level.
    void setTranslucency(bool on, int level);
    // The whole window's opacity for a level 0..100: 38 (barely seen) to 255 (opaque).
    static constexpr int opacityOf(int level) { return level * 217 / 100 + 38; }
    bool hoverOpaque() const { return m_hoverOpaque; }

    // --- Place
    // Until the window is first shown, every layout centres it on the screen while the rule holds
    // (the settings say there is no stored place to open at).
    void setCentredUntilShown(std::function<bool()> rule) { m_centreRule = std::move(rule); }
    // Shows the window the first time (centred once more when the rule holds).
    void showFirstTime();
    // The options the pointer poll serves: the full face on hover, opaque under the pointer. The
    // caller lays the face out again when the first one changed.
    void setPointerOptions(bool fullFaceOnHover, bool opaqueOnHover);
    bool hoverFullFace() const { return m_hoverFullFace; }
    // One poll of the pointer (the timer runs only while an option that uses it is on).
    void pollPointer();
    const QTimer& pointerTimer() const { return m_pointerTimer; }

    // --- NumLock activation
    // While on, NumLock switched off by the user minimizes the active window, brings an inactive
    // one to the front or restores a minimized one, and switches NumLock on again.
    void startNumLockWatch();
    void stopNumLockWatch();
    bool numLockWatchRunning() const { return m_numLockWatch; }
    // Runs once after the start of the watch; the watch listens when it has fired.
    const QTimer& numLockWatchDelay() const { return m_numLockWatchDelay; }
    // The keyboard used NumLock as a calculator key: the changes of its light up to the moment it
    // is lit again are not the user's requests.
    void noteNumLockUsedAsKey() { m_numLockAsKey = true; }
    // How long a change of the NumLock light waits before it is judged: the key event that may
    // explain it comes over another connection and can arrive a moment later.
    static constexpr int kNumLockSettleMs = 30;

    // --- Activation
    // The window became the active window; the first time, the stored place is restored.
    void windowActivated();
    // The application became active or inactive (the activity mark, the log's save).
    void applicationStateChanged(Qt::ApplicationState state);

    static constexpr int kPointerPollMs = 300;
    static constexpr int kMinimizeAfterStartMs = 300;
    // The synthesized presses of the switch-on settle before the watch listens.
    static constexpr int kNumLockWatchDelayMs = 500;

signals:
    // A size command ran: the size keys are to be written.
    void sizeChosen(int size);
    void checkedSizeChanged(int size);
    // The face was laid out again (after a size command or a change of its form).
    void laidOut();
    void stayOnTopChanged(bool on);
    void showStateChanged(calc::ShowState state);
    void trayIconVisibilityChanged(bool visible);
    // The first activation of the window: the stored place is to be restored.
    void firstActivation();
    void applicationActivated();
    void applicationDeactivated();
    // One poll of the pointer ran while the window was shown; inside tells where the pointer was.
    void pointerPolled(bool inside);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutAt(int size);
    void centreBeforeFirstShow();
    void setShowState(ShowState state);
    void windowStateChanged();
    void minimizeWindow();
    void bringToFront();
    void setTrayIconVisible(bool visible);
    void setTaskbarEntryShown(bool shown);
    void moveDragged(const QPoint& offset);
    void applyLook(bool translucent);
    void numLockChanged(bool on);
    void judgeNumLockChange(bool on);
    // The window has the activation, as the desktop says it now.
    bool isActiveNow() const;
    void numLockSwitchedOffByUser();
    quintptr windowId() const;

    face::CalcWindow& m_window;
    platform::Platform& m_platform;
    int m_size = 0;
    std::optional<QRect> m_screenOverride;
    bool m_stayOnTop = false;
    ShowState m_showState = ShowState::Shown;
    bool m_trayIconVisible = false;
    bool m_trayOption = true;
    bool m_taskbarEntryHidden = false;
    bool m_minimizeAfterStart = false;
    QTimer m_minimizeAfterStartTimer;
    bool m_magnet = true;

    bool m_translucent = false;
    int m_translucencyLevel = 50;
    bool m_hoverOpaque = false;
    bool m_lookTranslucent = false;
    int m_lookOpacity = 255;

    bool m_numLockWatch = false;
    bool m_numLockListening = false;
    bool m_numLockWasOn = false;
    bool m_numLockAsKey = false;
    QTimer m_numLockWatchDelay;
    bool m_firstActivationDone = false;
    bool m_appActive = true;

    bool m_fullFaceOnHover = false;
    bool m_opaqueOnHover = false;
    bool m_hoverFullFace = false;
    QTimer m_pointerTimer;

    QPoint m_dragOrigin;
    std::function<bool()> m_centreRule;
    bool m_shownOnce = false;
};

} // namespace calc
