/*
 * Paints the calculator's face, indicator and overlay controls from state handed in by its owner,
 * and turns mouse input on them into signals. layOut() sets the geometry that painting,
 * hit-testing and the mask share; until it has run once, m_picture is null and nothing is painted
 * or masked. Presses arrive by three routes: the face's own mouse events, control events passed
 * through eventFilter(), and clicks imitated for assistive technologies. m_heldKey links a press
 * to the later drawing and release of its key. Setters store their value before refreshing,
 * because overlayState() reads the members.
 */
#include "face/CalcWindow.h"

#include "face/art/SmallArt.h"
#include "log/ui/LogPanel.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace calc::face {

namespace {

// How long a key pressed by an assistive technology stays down, as under a quick click.
constexpr int kClickPressMs = 100;

// Without a primary screen a fixed size stands in, so computeLayout() still gets a usable height.
QRect primaryScreenGeometry()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1280, 1024);
}

} // namespace

CalcWindow::CalcWindow(LogViewModel& logView, const std::filesystem::path& drawnFaces, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_logView(logView), m_overlay(*this, logView)
{
    m_picture.keepDrawnFacesIn(drawnFaces);
    setObjectName(QStringLiteral("calculatorWindow"));
    setWindowTitle(QStringLiteral("Calc_TR48"));
    setWindowIcon(art::appIcon());
    // Qt no longer clears the background before paintEvent(), so the painted picture has to cover
    // the exposed region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // Sized for the normal face from the start; its pictures wait for the first layout, which the
    // settings normally ask for before the window shows (the first show lays it out otherwise).
    m_screen = primaryScreenGeometry();
    // Geometry only: m_picture stays null, which is how showEvent() knows that layOut() has not
    // run yet.
    m_layout = computeLayout(2, m_screen.height());
    setFixedSize(faceSize());
    m_overlay.place(m_layout);

    m_clickRelease.setSingleShot(true);
    m_clickRelease.setInterval(kClickPressMs);
    // The same order as in mouseReleaseEvent(): the release is reported first, then the key is
    // drawn up.
    connect(&m_clickRelease, &QTimer::timeout, this, [this] {
        emit faceReleased(Qt::LeftButton);
        showKeyLetGo();
    });
    installFaceAccessibility();
}

void CalcWindow::showEvent(QShowEvent* event)
{
    if (m_picture.isNull())
        layOut(m_layout.size, m_screen, m_hoverFullFace);
    if (!m_overlay.windowShown()) {
        // The controls come just after the window's first mapping, in time for its first paint.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_overlay.noteWindowShown();
                m_overlay.showForm(overlayState());
                refreshOverlay();
                // Last, because the mask includes only window buttons that are visible, and the
                // two overlay calls above may change which are.
                updateMask();
            },
            Qt::QueuedConnection);
    }
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------------------------------------
// What the window shows

void CalcWindow::showIndicator(const IndicatorValue& value)
{
    m_indicatorValue = value;
    renderIndicator();
    // Told after rendering, so that indicatorArea() already gives the new rectangle.
    if (m_accessibleFace)
        m_accessibleFace->indicatorShown();
}

void CalcWindow::renderIndicator()
{
    // Taken before the picture and its position are replaced. Repainting the union of both
    // rectangles also clears pixels that a smaller or moved indicator no longer covers.
    const QRect old = indicatorRect();
    m_indicator = m_indicatorRenderer.draw(m_indicatorValue, m_layout.size, m_screen.height(),
                                           m_settings.inactiveSegments, m_picture.ratio());
    m_indicatorPos = IndicatorRenderer::place(m_layout.size, m_layout.width, m_layout.height, m_faceTop);
    refreshOverlay();
    update(old.united(indicatorRect()));
}

void CalcWindow::showMemoryCaption(const QString& caption)
{
    m_overlay.setMemoryCaption(caption);
}

void CalcWindow::showFunctionState(const FunctionState& state)
{
    m_functions = state;
    refreshOverlay();
    update();
}

void CalcWindow::showStayOnTop(bool on)
{
    m_stayOnTop = on;
    m_overlay.setStayOnTop(on);
}

void CalcWindow::showActive(bool active)
{
    m_active = active;
    m_overlay.setActive(active);
}

void CalcWindow::applySettings(const FaceSettings& settings)
{
    if (settings == m_settings)
        return;
    // The old values are needed after the assignment to see which costly steps apply. m_form is
    // not chosen again here: a change of noKeyboard or onlyDisplay takes effect on the form at the
    // next layOut().
    const FaceSettings old = m_settings;
    m_settings = settings;
    if (old.inactiveSegments != settings.inactiveSegments)
        renderIndicator();
    refreshOverlay();
    update();
    if (old.windowButtons != settings.windowButtons)
        updateMask();
}

OverlayState CalcWindow::overlayState() const
{
    OverlayState s;
    s.settings = m_settings;
    s.functions = m_functions;
    // A pointer to the member, not a copy: it stays valid only as long as this window and sees
    // later layouts.
    s.layout = &m_layout;
    s.form = m_form;
    s.faceTop = m_faceTop;
    s.windowWidth = width();
    s.windowHeight = height();
    s.hoverFullFace = m_hoverFullFace;
    s.active = m_active;
    s.stayOnTop = m_stayOnTop;
    return s;
}

void CalcWindow::refreshOverlay()
{
    m_overlay.refresh(overlayState());
}

// ---------------------------------------------------------------------------------------------
// Layout

void CalcWindow::layOut(int size, const QRect& screen, bool hoverFullFace)
{
    // A size out of range leaves the present layout untouched.
    if (size < kSmallestSize || size > kLargestSize)
        return;
    m_screen = screen;
    m_hoverFullFace = hoverFullFace;
    m_logView.setFaceSize(size, screen.height());
    m_layout = computeLayout(size, screen.height());
    // faceSize() reads m_layout, so the layout has to be computed before the picture is drawn.
    m_picture.drawFor(faceSize(), screenRatio());

    m_overlay.setDevicePixelRatio(m_picture.ratio());
    m_overlay.place(m_layout);
    m_form = chooseFaceForm(m_hoverFullFace, m_settings.noKeyboard, m_settings.onlyDisplay);
    // Form and face top are both read by overlayState() and the top by renderIndicator(), so they
    // are settled before either runs.
    m_faceTop = m_layout.faceTop(m_form);
    m_overlay.showForm(overlayState());
    // width() and height() change only here, after showForm(); the refreshOverlay() inside
    // renderIndicator() then hands the overlay the new window size.
    setFixedSize(m_layout.width, m_layout.windowHeight(m_form));

    renderIndicator();
    updateMask();
    update();
}

void CalcWindow::setShapeMaskEnabled(bool enabled)
{
    if (enabled == m_shapeMaskEnabled)
        return;
    m_shapeMaskEnabled = enabled;
    updateMask();
}

void CalcWindow::updateMask()
{
    if (!m_shapeMaskEnabled) {
        clearMask();
        // Forgetting the shapes makes the next enabled call deliver them afresh, so the mask
        // cleared here comes back even when the geometry has not changed.
        m_picture.forgetShapes();
        m_deviceShape = QRegion();
        return;
    }
    if (m_picture.isNull())
        return; // not laid out yet
    // White is see-through: only the calculator's body (and the window buttons over it) is shown.
    QList<QRect> buttons;
    // isVisibleTo() ignores whether the window itself is shown yet, so a mask made before the
    // first show includes the buttons too.
    for (QWidget* w : m_overlay.windowButtons())
        if (w->isVisibleTo(this))
            buttons.append(w->geometry());
    if (const auto shapes = m_picture.changedShapes(m_faceTop, size(), buttons)) {
        setMask(shapes->window);
        // Kept so that the signal below can be repeated on calls where the shapes did not change.
        // It is held back until the native window exists.
        m_deviceShape = shapes->device;
    }
    // Sent at every call: the toolkit sets its own shape again when it makes the native window.
    if (!m_deviceShape.isEmpty() && testAttribute(Qt::WA_WState_Created))
        emit deviceShapeChanged(m_deviceShape);
}

void CalcWindow::followDevicePixelRatio()
{
    // Nothing to do when the ratio already matches, so both event() and paintEvent() may call this
    // freely.
    if (m_picture.isNull() || screenRatio() == m_picture.ratio())
        return;
    // Read before drawFor() makes new pictures; the held key is then pressed again in them.
    const bool pressed = m_picture.pressed();
    m_picture.drawFor(faceSize(), screenRatio());
    if (pressed)
        drawPressedKey(true);
    m_overlay.setDevicePixelRatio(m_picture.ratio());
    refreshOverlay();
    renderIndicator();
    m_picture.forgetShapes();
    updateMask();
    update();
}

// ---------------------------------------------------------------------------------------------
// Keys drawn pressed and released

void CalcWindow::showPressedKey()
{
    drawPressedKey(true);
}

void CalcWindow::drawPressedKey(bool pressed)
{
    // There is no key when the last press fell beside the keys.
    if (!m_heldKey.key())
        return;
    const KeyRect& key = *m_heldKey.key();
    const QRect area = pressed ? m_picture.press(key) : m_picture.release(key);
    refreshOverlay();
    // The picture reports the area in face coordinates; adding m_faceTop gives window coordinates.
    update(area.translated(0, m_faceTop));
}

// ---------------------------------------------------------------------------------------------
// Events

bool CalcWindow::event(QEvent* event)
{
    // The window went to another screen, whose ratio may differ.
    if (event->type() == QEvent::ScreenChangeInternal)
        followDevicePixelRatio();
    return QWidget::event(event);
}

void CalcWindow::paintEvent(QPaintEvent* event)
{
    if (m_picture.isNull())
        return;
    // Catches a ratio that changed without a screen change being reported first.
    if (screenRatio() != m_picture.ratio())
        followDevicePixelRatio();
    m_picture.prepareAfterPaint(this);
    QPainter painter(this);
    m_picture.paint(painter, event->region(), m_faceTop);
    // Drawn after the face, which would otherwise cover it.
    if (!m_indicator.isNull() && event->region().intersects(indicatorRect()))
        painter.drawImage(m_indicatorPos, m_indicator);
}

void CalcWindow::beginDrag(const QPoint& globalPos)
{
    m_dragging = true;
    m_dragStart = globalPos;
    emit dragStarted();
}

// The offset is the total since the start, not a step: from a start at x 100, moves to 110 and 130
// report 10 and 30. Global coordinates are used because local ones would shift as the window
// follows the pointer.
void CalcWindow::dragTo(const QPoint& globalPos)
{
    emit draggedBy(globalPos - m_dragStart);
}

void CalcWindow::endDrag()
{
    m_dragging = false;
    emit dragFinished();
}

void CalcWindow::mousePressEvent(QMouseEvent* event)
{
    // Ends a pending imitated click first, so its release is reported before this press.
    finishPressAsClick();
    const QPoint p = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    const Qt::MouseButton button = event->button();
    if (indicatorRect().contains(p)) {
        // The indicator picture lies over the face: a press on it only moves the window.
        if (button == Qt::LeftButton)
            beginDrag(global);
        return;
    }

    std::optional<Key> key;
    if (button == Qt::LeftButton) {
        // Hit-testing works in reference coordinates, so the window's offset is removed before
        // scaling. If m_faceTop were -150, a press at window y 30 would be at face y 180.
        const Point ref = toReference(p.x(), p.y() - m_faceTop, m_layout.width, m_layout.height);
        if (const auto hit = keyAtPoint(ref.x, ref.y))
            key = hit->key;
    }
    // Recorded before the signal, since a receiver may call showPressedKey() at once, and that
    // draws the key held here.
    if (key)
        m_heldKey.hold(*key);
    else
        m_heldKey.pressBeside();
    emit facePressed(button, key, event->timestamp());
    if (!key && button == Qt::LeftButton)
        beginDrag(global);
}

void CalcWindow::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() gives the buttons held during the move; button() is NoButton for move events.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        dragTo(event->globalPosition().toPoint());
}

void CalcWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that became a drag ends with dragFinished() and no faceReleased(). Another button
    // released meanwhile is swallowed and the drag goes on.
    if (m_dragging) {
        if (event->button() == Qt::LeftButton)
            endDrag();
        return;
    }
    emit faceReleased(event->button());
    showKeyLetGo();
}

void CalcWindow::showKeyHeld(Key key)
{
    m_heldKey.hold(key);
}

void CalcWindow::showKeyLetGo()
{
    // letGo() stands first so that the hold ends even with keyDown off; the other order would skip
    // it. drawPressedKey() relies on key() still naming the key afterwards.
    if (m_heldKey.letGo() && m_settings.engine.keyDown)
        drawPressedKey(false);
}

void CalcWindow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->globalPos());
}

void CalcWindow::closeEvent(QCloseEvent* event)
{
    // Accepted before the signal, so a receiver of closeRequested() cannot refuse the close.
    event->accept();
    emit closeRequested();
}

bool CalcWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* control = qobject_cast<QWidget*>(watched);
    // The four types let through are all delivered as QMouseEvent, which the static_cast below
    // depends on.
    if (!control || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
                     type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    return controlMouseEvent(control, static_cast<QMouseEvent*>(event));
}

// A press on a control over the face: the F button and the switch act at once, the window buttons
// act on the click (at the release), the log's text keeps its own double click, and everything
// else moves the window.
bool CalcWindow::controlMouseEvent(QWidget* control, QMouseEvent* event)
{
    const QEvent::Type type = event->type();
    const FaceOverlay::Role role = m_overlay.roleOf(control);
    const bool left = event->button() == Qt::LeftButton;

    // False lets the event travel on to the log text itself; true, returned everywhere below,
    // keeps it from the control.
    if (type == QEvent::MouseButtonDblClick && role == FaceOverlay::Role::LogText)
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A double click is a second press, as on the face itself.
        if (role == FaceOverlay::Role::FButton || role == FaceOverlay::Role::AngleSwitch) {
            if (left)
                emitControlClick(role);
        } else if (left && role != FaceOverlay::Role::StayOnTopButton && role != FaceOverlay::Role::MinimizeButton) {
            beginDrag(event->globalPosition().toPoint());
        }
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (m_dragging && (event->buttons() & Qt::LeftButton))
            dragTo(event->globalPosition().toPoint());
        return true;
    }
    if (m_dragging && left)
        endDrag();
    // The position is relative to the control, so sliding off before letting go cancels the click:
    // on a button 20 wide, a release at x 25 does nothing.
    if (left && control->rect().contains(event->position().toPoint()) &&
        (role == FaceOverlay::Role::StayOnTopButton || role == FaceOverlay::Role::MinimizeButton))
        emitControlClick(role);
    return true;
}

void CalcWindow::emitControlClick(FaceOverlay::Role role)
{
    switch (role) {
    case FaceOverlay::Role::FButton:
        emit fButtonPressed();
        break;
    case FaceOverlay::Role::AngleSwitch:
        emit angleSwitchPressed();
        break;
    case FaceOverlay::Role::StayOnTopButton:
        emit stayOnTopClicked();
        break;
    case FaceOverlay::Role::MinimizeButton:
        emit minimizeClicked();
        break;
    case FaceOverlay::Role::LogText:
    case FaceOverlay::Role::Other:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// What an assistive technology does: the same reports as the user's own clicks

QRect CalcWindow::keyArea(Key key) const
{
    // Forms other than the full one give an empty rectangle for every key.
    if (m_form != FaceForm::Full)
        return QRect();
    const KeyRect& k = keyRectOf(key);
    return FaceArt::scaledArea(k.left, k.top, k.right, k.bottom, faceSize()).translated(0, m_faceTop);
}

void CalcWindow::pressKeyAsClick(Key key)
{
    // Without this, two quick presses would share one release. With presses at 0 and 60 ms, the
    // first key is let go at 60 and the second at 160.
    finishPressAsClick();
    m_heldKey.hold(key);
    emit facePressed(Qt::LeftButton, key, 0);
    m_clickRelease.start();
}

// A key still held from an assistive technology's press is let go before anything else is pressed.
void CalcWindow::finishPressAsClick()
{
    if (!m_clickRelease.isActive())
        return;
    // Stopped before the signal, so the timer cannot release the same press a second time.
    m_clickRelease.stop();
    emit faceReleased(Qt::LeftButton);
    showKeyLetGo();
}

bool CalcWindow::actsOnClick(const QWidget* control) const
{
    return m_overlay.actsOnClick(control);
}

void CalcWindow::pressControlAsClick(const QWidget* control)
{
    // Controls without a click of their own are ignored.
    if (actsOnClick(control))
        emitControlClick(m_overlay.roleOf(control));
}

} // namespace calc::face
