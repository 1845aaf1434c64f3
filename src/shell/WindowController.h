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

namespace calc {

// How the main window is shown; the menu's "Свернуть"/"Развернуть" item follows it.
enum class ShowState
{
    Shown,
    Minimized, // to the taskbar
    InTray,
};

// The main window's behaviour on the desktop: its size command and where the window goes when the
// size changes, its place while dragged, stay-on-top, the show state, the pointer poll that shows
// the full face on hover, and the activation. The face window only paints and reports; this class
// decides what the window does.
class WindowController : public QObject
{
    Q_OBJECT
public:
    explicit WindowController(face::CalcWindow& window, QObject* parent = nullptr);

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

    // --- Docking to the left or right edge of the primary screen (the top stays)
    // At the right edge already: to the left edge; otherwise to the right edge.
    void dockRight();
    // Away from the left edge: to it; at it: to the right edge.
    void dockLeft();

    // --- Stay on top and show state
    bool stayOnTop() const { return m_stayOnTop; }
    // Applies the state; a minimized window comes back first.
    void applyStayOnTop(bool on);
    ShowState showState() const { return m_showState; }
    // The caption of the menu's minimize item for the show state.
    QString minimizeCaption() const;
    // Brings a minimized window back and to the front (also the request of a second copy).
    void restore();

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

    // --- Activation
    // The window became the active window; the first time, the stored place is restored.
    void windowActivated();
    // The application became active or inactive (the activity mark, the log's save).
    void applicationStateChanged(Qt::ApplicationState state);

    static constexpr int kPointerPollMs = 300;

signals:
    // A size command ran: the size keys are to be written.
    void sizeChosen(int size);
    void checkedSizeChanged(int size);
    // The face was laid out again (after a size command or a change of its form).
    void laidOut();
    void stayOnTopChanged(bool on);
    void showStateChanged(calc::ShowState state);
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

    face::CalcWindow& m_window;
    int m_size = 0;
    std::optional<QRect> m_screenOverride;
    bool m_stayOnTop = false;
    ShowState m_showState = ShowState::Shown;
    bool m_trayIconVisible = false;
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
