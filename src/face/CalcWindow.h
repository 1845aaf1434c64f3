#pragma once

#include "engine/CalcEngine.h"
#include "face/FaceAccessibility.h"
#include "face/FaceOverlay.h"
#include "face/FacePicture.h"
#include "face/FaceSettings.h"
#include "face/HeldKey.h"
#include "face/art/IndicatorRenderer.h"
#include "face/geometry/FaceGeometry.h"
#include "face/geometry/HitMap.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace calc {
class LogBuilder;
class LogPanel;
class LogViewModel;
class MemoLog;
} // namespace calc

namespace calc::face {

// The calculator's one window: a frameless picture of the calculator, see-through wherever the
// face is white, with the indicator and the overlay's controls laid over it. It shows what it is
// given, lays the face out, hit-tests and says what the user did; it owns no model and decides
// nothing.
class CalcWindow : public QWidget
{
    Q_OBJECT
public:
    // The log panel on the face shows this view of the log, which outlives the window. Faces drawn at
    // run time are kept in drawnFaces between runs (see DrawnFaceStore; empty: none are kept).
    explicit CalcWindow(LogViewModel& logView, const std::filesystem::path& drawnFaces = {}, QWidget* parent = nullptr);

    // --- What the window shows
    void showIndicator(const IndicatorValue& value);
    void showMemoryCaption(const QString& caption);
    void showFunctionState(const FunctionState& state);
    // Draws the key last hit as pressed (it comes up at the release).
    void showPressedKey();
    // A computer key holds a face key down: it is the key showPressedKey() draws, until
    // showKeyLetGo() draws it up, as for a click.
    void showKeyHeld(Key key);
    void showKeyLetGo();
    void showStayOnTop(bool on);
    void showActive(bool active);
    // The options of the face; the controls they concern are shown again.
    void applySettings(const FaceSettings& settings);
    // With the shape on (the default) the face's white margin is see-through; off, the whole
    // rectangle is shown (a translucent window shows its margin translucent with the rest).
    void setShapeMaskEnabled(bool enabled);
    bool shapeMaskEnabled() const { return m_shapeMaskEnabled; }

    // --- Layout
    // Lays the face out at a size (1..4) for a screen, in the form the options and the pointer
    // give (hoverFullFace: the pointer is over a window that shows the full face on hover). The
    // window keeps its place; where it goes is its controller's business.
    void layOut(int size, const QRect& screen, bool hoverFullFace);
    int currentSize() const { return m_layout.size; }
    const FaceLayout& layout() const { return m_layout; }
    FaceForm faceForm() const { return m_form; }
    LogPanel* logPanel() const { return m_overlay.logPanel(); }

    // --- What an assistive technology reads and does
    const IndicatorValue& indicatorValue() const { return m_indicatorValue; }
    // Where a key and the indicator lie in the window; a key the face form cuts off has no area.
    QRect keyArea(Key key) const;
    QRect indicatorArea() const { return indicatorRect(); }
    // A press of a key as a click on it: pressed, and let go a moment later.
    void pressKeyAsClick(Key key);
    // Whether a control over the face does something when clicked, and that click.
    bool actsOnClick(const QWidget* control) const;
    void pressControlAsClick(const QWidget* control);
    // The face's accessible interface, told of what changes; null until a technology asks for it.
    void attachAccessibleFace(AccessibleFace* face) { m_accessibleFace = face; }

signals:
    // A press on the face beside the indicator: the key under a left press, if any, and the
    // press's time stamp.
    void facePressed(Qt::MouseButton button, std::optional<calc::Key> key, quint64 time);
    // The release of a press on the face.
    void faceReleased(Qt::MouseButton button);
    void fButtonPressed();
    void angleSwitchPressed();
    void stayOnTopClicked();
    void minimizeClicked();
    // The user drags the window: the pointer's offset from where the drag began.
    void dragStarted();
    void draggedBy(const QPoint& offset);
    void dragFinished();
    void menuRequested(const QPoint& globalPos);
    void closeRequested();
    // On a screen whose device pixels are finer than the window's, the window's shape in device
    // pixels (window-relative), to be set over the one set in window pixels.
    void deviceShapeChanged(const QRegion& devicePixels);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct CalcWindowTestAccess; // the widget tests read the pictures they check

    OverlayState overlayState() const;
    void refreshOverlay();
    void renderIndicator();
    void updateMask();
    void drawPressedKey(bool pressed);
    // The pictures follow the window's device pixel ratio (a screen of another ratio).
    void followDevicePixelRatio();
    qreal screenRatio() const { return devicePixelRatioF(); }
    QRect indicatorRect() const { return QRect(m_indicatorPos, m_indicator.deviceIndependentSize().toSize()); }
    QSize faceSize() const { return QSize(m_layout.width, m_layout.height); }

    void beginDrag(const QPoint& globalPos);
    void dragTo(const QPoint& globalPos);
    void endDrag();
    bool controlMouseEvent(QWidget* control, QMouseEvent* event);
    // The click of a control that acts on its click (FaceOverlay::actsOnClick).
    void emitControlClick(FaceOverlay::Role role);
    void finishPressAsClick();

    LogViewModel& m_logView;
    FaceSettings m_settings;
    FunctionState m_functions;
    IndicatorValue m_indicatorValue;
    bool m_stayOnTop = false;
    bool m_active = true;
    bool m_shapeMaskEnabled = true;

    IndicatorRenderer m_indicatorRenderer;
    FaceOverlay m_overlay;

    FaceLayout m_layout;
    QRect m_screen;
    FaceForm m_form = FaceForm::Full;
    int m_faceTop = 0;
    bool m_hoverFullFace = false;

    FacePicture m_picture; // null until laid out
    QRegion m_deviceShape; // the shape in device pixels where the ratio is not 1
    QImage m_indicator;
    QPoint m_indicatorPos;
    HeldKey m_heldKey;

    bool m_dragging = false;
    QPoint m_dragStart;

    QPointer<AccessibleFace> m_accessibleFace;
    QTimer m_clickRelease; // lets go of a key pressed by an assistive technology
};

} // namespace calc::face
