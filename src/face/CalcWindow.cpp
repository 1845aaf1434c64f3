#include "face/CalcWindow.h"

#include "face/FaceControls.h"
#include "face/art/SmallArt.h"
#include "log/LogFile.h"
#include "log/ui/LogPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace calc::face {

const QString CalcWindow::kMinimizeCaption = QStringLiteral("Свернуть");
const QString CalcWindow::kRestoreCaption = QStringLiteral("Развернуть");

namespace {

const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);

const char* labelObjectName(FunctionLabel label)
{
    static constexpr std::array<const char*, kFunctionLabelCount> names = {
        "LabelLN",  "LabelLG", "LabelNN",  "LabelE",  "LabelEx",  "LabelPi",  "LabelX",   "LabelXY", "LabelSin",
        "LabelCos", "LabelTg", "LabelArc", "LabelX1", "LabelCTG", "LabelRND", "LabelX21", "LabelX22"};
    return names[static_cast<std::size_t>(label)];
}

QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

QPoint toQPoint(const Point& p)
{
    return QPoint(p.x, p.y);
}

} // namespace

CalcWindow::CalcWindow(std::filesystem::path programDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_programDir(std::move(programDir)), m_bridge(*this),
      m_engine(m_bridge), m_builder(m_memo, m_engine, m_bridge)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Calc_TR48"));
    setWindowIcon(art::appIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    m_bridge.setEngine(&m_engine);
    m_bridge.setLogBuilder(&m_builder);

    m_hoverTimer.setInterval(300);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CalcWindow::TimerKeybShowMTimer);

    createControls();
    createMenu();

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            ApplicationEvents1Activate();
        else if (m_appActive)
            ApplicationEvents1Deactivate();
    });

    // Laid out at the normal size from the start, so that the window is whole before any size
    // is chosen (a settings file may choose none); choosing one checks its action.
    m_layout = computeLayout(2, screenGeometry().height());
    m_face = m_art.up(faceSize());
    setFixedSize(faceSize());
    placeControls();
    m_engine.ShowNumber(m_engine.RegX);
    m_memoryLabel->setFaceText(QString::fromStdString(m_engine.MemoryCaption()));
    updateMask();
}

CalcWindow::~CalcWindow()
{
    // The panel's view hooks itself into the log and the builder, which are members and go first.
    delete m_logPanel;
    m_logPanel = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Controls and menu

void CalcWindow::createControls()
{
    // Created bottom to top: later children are drawn over earlier ones.
    m_memoryLabel = new FaceLabel(QStringLiteral("LabelM"), QString(), this);
    m_memoryLabel->setTextColour(kNavy);
    m_memoryLabel->hide();

    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const auto label = static_cast<FunctionLabel>(i);
        auto* l = new FaceLabel(QString::fromLatin1(labelObjectName(label)),
                                QString::fromUtf8(functionLabelText(label)), this);
        l->setTextColour(kGrey);
        l->hide();
        m_labels[static_cast<std::size_t>(i)] = l;
    }

    m_bf0 = new PictureControl(QStringLiteral("ImageBF0"), this);
    m_bf1 = new PictureControl(QStringLiteral("ImageBF1"), this);
    m_gr1 = new PictureControl(QStringLiteral("imgGR1"), this);
    m_gr0 = new PictureControl(QStringLiteral("imgGR0"), this);
    m_topButton = new PictureControl(QStringLiteral("JvAnimatedImageTop"), this);
    m_topButton->setToolTip(QStringLiteral("Поверх всех окон"));
    m_minButton = new PictureControl(QStringLiteral("JvAnimatedImageMin"), this);
    m_minButton->setToolTip(QStringLiteral("Свернуть"));
    m_activity = new PictureControl(QStringLiteral("JvAnimatedImageAF"), this);
    m_labelF = new FaceLabel(QStringLiteral("LabelF"), QStringLiteral("F"), this);
    m_labelF->setTextColour(kNavy);
    m_labelGR = new FaceLabel(QStringLiteral("LabelGR"), QStringLiteral("г"), this);
    m_labelGR->setTextColour(kNavy);
    m_logPanel = new LogPanel(m_memo, m_builder, this);

    for (QWidget* w : std::initializer_list<QWidget*>{m_bf0, m_bf1, m_gr0, m_gr1, m_topButton, m_minButton, m_activity,
                                                      m_labelF, m_labelGR, m_logPanel})
        w->hide();

    // Presses on every control go through the window's filter: most of them move the window.
    QList<QWidget*> watched = {m_memoryLabel, m_bf0,      m_bf1,    m_gr0,     m_gr1,      m_topButton,
                               m_minButton,   m_activity, m_labelF, m_labelGR, m_logPanel, m_logPanel->label()};
    for (FaceLabel* l : m_labels)
        watched.append(l);
    for (QWidget* w : watched)
        w->installEventFilter(this);
}

void CalcWindow::createMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));

    const auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            // Shown in the menu; the keys themselves are handled by the keyboard map.
            a->setShortcut(shortcut);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        return a;
    };

    m_actionTop = add(m_menu, "N8", QStringLiteral("Поверх всех окон"), QKeySequence(Qt::Key_F3));
    m_actionTop->setCheckable(true);
    connect(m_actionTop, &QAction::triggered, this, &CalcWindow::ActionTopExecute);
    m_actionMinimize = add(m_menu, "N1", kMinimizeCaption, QKeySequence(Qt::Key_F12));
    m_menu->addSeparator()->setObjectName(QStringLiteral("N2"));

    QMenu* sizeMenu = m_menu->addMenu(QStringLiteral("Размер"));
    sizeMenu->menuAction()->setObjectName(QStringLiteral("N3"));
    m_sizeGroup = new QActionGroup(this);
    m_sizeGroup->setExclusive(true);
    static constexpr std::array<const char*, 4> sizeCaptions = {"малый", "нормальный", "большой", "по высоте экрана"};
    for (int s = 1; s <= 4; ++s) {
        const std::string name = "ActionSize" + std::to_string(s);
        QAction* a = add(sizeMenu, name.c_str(), QString::fromUtf8(sizeCaptions[static_cast<std::size_t>(s - 1)]),
                         QKeySequence());
        a->setCheckable(true);
        m_sizeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { ActionSizeExecute(s); });
        m_actionSize[static_cast<std::size_t>(s - 1)] = a;
    }
    m_menu->addSeparator()->setObjectName(QStringLiteral("N6"));

    m_actionSettings = add(m_menu, "N7", QStringLiteral("Настройки..."), QKeySequence(Qt::Key_F7));
    m_menu->addSeparator()->setObjectName(QStringLiteral("N9"));

    m_actionCopy = add(m_menu, "N15", QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(m_actionCopy, &QAction::triggered, this, [this] { m_engine.CopyToClipboard(); });
    m_actionPaste = add(m_menu, "N16", QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(m_actionPaste, &QAction::triggered, this, [this] { m_engine.PasteFromClipboard(); });
    m_menu->addSeparator()->setObjectName(QStringLiteral("N14"));

    QMenu* helpMenu = m_menu->addMenu(QStringLiteral("Справка"));
    helpMenu->menuAction()->setObjectName(QStringLiteral("N10"));
    m_actionHelp = add(helpMenu, "N11", QStringLiteral("Краткая справка..."), QKeySequence(Qt::Key_F1));
    helpMenu->addSeparator()->setObjectName(QStringLiteral("N12"));
    m_actionExamples = add(helpMenu, "txt1", QStringLiteral("Файл «Примеры вычислений.txt»..."), QKeySequence());
    m_actionDjvu = add(helpMenu, "TR48djvu1", QStringLiteral("Файл «TR_48.djvu»..."), QKeySequence());
    helpMenu->addSeparator()->setObjectName(QStringLiteral("N17"));
    m_actionAbout = add(helpMenu, "N13", QStringLiteral("О программе..."), QKeySequence());
    m_menu->addSeparator()->setObjectName(QStringLiteral("N4"));

    m_actionExit = add(m_menu, "N5", QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(m_actionExit, &QAction::triggered, this, &CalcWindow::exitRequested);
}

bool CalcWindow::isShownState() const
{
    return m_actionMinimize->text() == kMinimizeCaption;
}

void CalcWindow::ActionTopExecute()
{
    // 1. A minimized window comes back before it is put on top.
    if (!isShownState())
        RestoreApplication();

    // 2. Switched on the native window in place: QWidget::setWindowFlag would destroy it and
    // create a new, hidden one. The widget's own record follows, for a window not created yet.
    const bool on = m_actionTop->isChecked();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    overrideWindowFlags(flags);
    if (QWindow* native = windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, on);

    // 4. The settings side writes "AlwaysTop".
    emit stayOnTopApplied(on);

    // 5. The face's pin shows the state.
    m_topButton->setState(on ? 1 : 0);
}

void CalcWindow::RestoreApplication()
{
    // A window manager refuses raise() from an application that is not active; activateWindow()
    // is what brings the window forward there.
    showNormal();
    raise();
    activateWindow();
    m_actionMinimize->setText(kMinimizeCaption);
}

// ---------------------------------------------------------------------------------------------
// Settings

void CalcWindow::applySettings(const FaceSettings& settings)
{
    if (settings == m_settings)
        return;
    const FaceSettings old = m_settings;
    m_settings = settings;

    bool relayout = old.noKeyboard != settings.noKeyboard || old.onlyDisplay != settings.onlyDisplay;
    if (old.showKeybMouse != settings.showKeybMouse) {
        if (!settings.showKeybMouse)
            m_hoverFullFace = false;
        relayout = true;
    }
    updateHoverTimer();

    if (relayout && m_size != 0)
        ActionSizeExecute(m_size);
    else if (old.showNoActSeg != settings.showNoActSeg)
        m_engine.ShowNumber(m_engine.RegX);

    const bool buttonsChanged = old.showSl != settings.showSl;
    repaintWindow();
    if (buttonsChanged)
        updateMask();
}

void CalcWindow::updateHoverTimer()
{
    const bool wanted = m_settings.showKeybMouse || m_settings.noAlphaMouse;
    if (wanted && !m_hoverTimer.isActive())
        m_hoverTimer.start();
    else if (!wanted)
        m_hoverTimer.stop();
}

// ---------------------------------------------------------------------------------------------
// Sizes and layout

QRect CalcWindow::screenGeometry() const
{
    if (m_screenOverride)
        return *m_screenOverride;
    if (QScreen* s = screen())
        return s->geometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1280, 1024);
}

void CalcWindow::ActionSizeExecute(int size)
{
    if (size < kSmallestSize || size > kLargestSize)
        return;

    // 1. The size's action is the checked one.
    m_size = size;
    m_actionSize[static_cast<std::size_t>(size - 1)]->setChecked(true);
    const QRect screen = screenGeometry();
    m_logPanel->model().setFaceSize(size, screen.height());

    // 2.-3. The new size; a window docked to the right edge stays docked, size 4 goes to the top.
    const FaceLayout layout = computeLayout(size, screen.height());
    const int screenRight = screen.x() + screen.width();
    const int left = dockedLeft(screenRight, x(), width(), layout.width);
    const int top = layout.moveTopToZero ? screen.y() : y();
    m_layout = layout;
    m_face = m_art.up(faceSize());

    // 4.-8. The controls keep their full-face places in every form.
    placeControls();

    // 9. The face form.
    m_form = chooseFaceForm(m_hoverFullFace, m_settings.noKeyboard, m_settings.onlyDisplay);
    m_faceTop = m_layout.faceTop(m_form);
    if (m_form == FaceForm::IndicatorOnly) {
        if (m_settings.showLog)
            m_logPanel->hide();
        if (m_settings.showMem)
            m_memoryLabel->hide();
        if (m_settings.engine.showBtnF) {
            m_bf0->hide();
            m_bf1->hide();
        }
    } else {
        if (m_settings.showLog)
            m_logPanel->show();
        if (m_settings.showMem)
            m_memoryLabel->show();
    }
    setFixedSize(m_layout.width, m_layout.windowHeight(m_form));
    move(left, top);

    // 10. The indicator for the new size and face top.
    m_engine.ShowNumber(m_engine.RegX);

    // 11. The whole window again.
    updateMask();
    repaintWindow();

    // 12.-13. The settings side records the size.
    emit sizeChosen(size);

    // 14. The log view follows the newest lines.
    if (!m_logPanel->model().LogScrollLocked())
        m_builder.AddLogEntry("Обновить");
}

void CalcWindow::StepSize(int direction)
{
    if (const auto target = stepSizeTarget(m_size, direction))
        ActionSizeExecute(*target);
}

void CalcWindow::placeControls()
{
    for (PictureControl* c : {m_bf0, m_bf1})
        c->setGeometry(toQRect(m_layout.fButton));
    for (PictureControl* c : {m_gr0, m_gr1})
        c->setGeometry(toQRect(m_layout.angleSwitch));
    renderControlPictures();
    placeFunctionLabels();
    m_logPanel->setGeometry(toQRect(m_layout.logPanel));
    m_logPanel->setLabelFontPixelSize(pixelsForPoints(m_layout.logFont));
    m_memoryLabel->setFaceFont(faceFont(kSansFamily, m_layout.memoryFont));
    m_memoryLabel->move(toQPoint(m_layout.memoryLabel));
}

void CalcWindow::renderControlPictures()
{
    const QRect f = toQRect(m_layout.fButton);
    m_bf0->setPictures(art::fButton(false, f.width()));
    m_bf1->setPictures(art::fButton(true, f.width()));
    // The switch's picture keeps its proportions inside its rectangle, from the top left.
    const QSize sw = QSize(52, 14).scaled(toQRect(m_layout.angleSwitch).size(), Qt::KeepAspectRatio);
    m_gr1->setPictures(art::angleSwitch(false, sw));
    m_gr0->setPictures(art::angleSwitch(true, sw));
    const int side = m_layout.size == 4 ? 14 : 7;
    m_activity->setPictures(art::activityMark(false, side), art::activityMark(true, side));
    m_activity->resize(side, side);
    m_topButton->setPictures(art::stayOnTopGlyph(false), art::stayOnTopGlyph(true));
    m_minButton->setPictures(art::minimizeGlyph(false), art::minimizeGlyph(true));
    m_topButton->resize(kWindowButtonSide, kWindowButtonSide);
    m_minButton->resize(kWindowButtonSide, kWindowButtonSide);
}

void CalcWindow::placeFunctionLabels()
{
    std::array<Point, kFunctionLabelCount> sizes{};
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        FaceLabel* l = m_labels[static_cast<std::size_t>(i)];
        l->setFaceFont(faceFont(kSerifFamily, functionLabelFont(static_cast<FunctionLabel>(i), m_layout.size)));
        sizes[static_cast<std::size_t>(i)] = {l->width(), l->height()};
    }
    const auto places = calc::face::placeFunctionLabels(m_layout, sizes);
    for (int i = 0; i < kFunctionLabelCount; ++i)
        m_labels[static_cast<std::size_t>(i)]->move(toQPoint(places[static_cast<std::size_t>(i)]));
}

void CalcWindow::updateMask()
{
    // White is see-through: only the calculator's body (and the window buttons over it) is shown.
    const QImage visible = m_art.up(faceSize()).copy(0, -m_faceTop, m_layout.width, height());
    const QBitmap shape = QPixmap::fromImage(visible).createMaskFromColor(Qt::white, Qt::MaskInColor);
    QRegion region(shape);
    for (QWidget* w : {static_cast<QWidget*>(m_topButton), static_cast<QWidget*>(m_minButton)})
        if (w->isVisibleTo(this))
            region += w->geometry();
    setMask(region);
}

// ---------------------------------------------------------------------------------------------
// Hit map and press feedback

bool CalcWindow::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    m_engine.KeyHit = false;
    if (button == Qt::LeftButton) {
        const Point ref = toReference(x, y, m_layout.width, m_layout.height);
        if (const auto key = KeyAtPoint(ref.x, ref.y)) {
            m_pressedKey = key;
            m_engine.PressKey(std::string(key->name));
        }
    }
    m_bridge.restartRepeatGuard();
    return !m_engine.KeyHit && button == Qt::LeftButton;
}

void CalcWindow::Image1MouseUp(Qt::MouseButton button, int, int)
{
    if (button == Qt::LeftButton && m_settings.engine.buffObm)
        m_engine.CopyToClipboard();
    if (m_engine.KeyHit && m_settings.engine.keyDown && m_pressedKey) {
        const QRect area = pressedKeyArea();
        m_art.showReleased(m_face, area);
        FormPaint();
        update(area.translated(0, m_faceTop));
    }
    m_engine.KeyHit = false;
}

QRect CalcWindow::pressedKeyArea() const
{
    if (!m_pressedKey)
        return QRect();
    const KeyRect& k = *m_pressedKey;
    return FaceArt::scaledArea(k.left, k.top, k.right, k.bottom, faceSize());
}

void CalcWindow::ShowPressedKey()
{
    if (!m_pressedKey)
        return;
    const QRect area = pressedKeyArea();
    m_art.showPressed(m_face, area);
    FormPaint();
    update(area.translated(0, m_faceTop));
}

void CalcWindow::ImageBF0MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !m_settings.engine.showBtnF || m_engine.ErrorFlag)
        return;
    m_engine.ToggleFMode();
    UpdateFunctionMarks();
    repaintWindow();
}

void CalcWindow::imgGR0MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    m_engine.ToggleAngleUnit();
    UpdateFunctionMarks();
    repaintWindow();
}

// ---------------------------------------------------------------------------------------------
// Indicator

void CalcWindow::DrawIndicator(const std::string& text)
{
    const QRect old = indicatorRect();
    m_indicator = m_indicatorRenderer.draw(text, m_engine.SignX, m_engine.RegM, m_engine.ErrorFlag, indicatorSize(),
                                           screenGeometry().height(), m_settings.showNoActSeg);
    m_indicatorPos = IndicatorRenderer::place(indicatorSize(), m_layout.width, m_layout.height, m_faceTop);
    FormPaint();
    update(old.united(indicatorRect()));
}

void CalcWindow::setMemoryCaption(const std::string& caption)
{
    m_memoryLabel->setFaceText(QString::fromStdString(caption));
}

// ---------------------------------------------------------------------------------------------
// Marks and repaint

void CalcWindow::UpdateFunctionMarks()
{
    const bool showBtnF = m_settings.engine.showBtnF;
    if (!showBtnF || (m_settings.onlyDisplay && !m_hoverFullFace)) {
        for (PictureControl* c : {m_bf0, m_bf1, m_gr0, m_gr1})
            c->hide();
    } else {
        m_bf1->setVisible(m_engine.FMode);
        m_bf0->setVisible(!m_engine.FMode);
        m_gr0->setVisible(m_engine.Radians);
        m_gr1->setVisible(!m_engine.Radians);
    }

    for (FaceLabel* l : m_labels)
        l->setVisible(showBtnF);

    if (!m_engine.FMode) {
        for (FaceLabel* l : m_labels)
            l->setTextColour(kGrey);
        return;
    }
    for (FaceLabel* l : m_labels)
        l->setTextColour(kBlue);
    const bool arc = m_engine.ArcMode;
    functionLabel(FunctionLabel::Arc)->setTextColour(arc ? kRed : kBlue);
    for (FunctionLabel trig : {FunctionLabel::Sin, FunctionLabel::Cos, FunctionLabel::Tg, FunctionLabel::CTG})
        functionLabel(trig)->setTextColour(arc ? kMaroon : kBlue);
}

void CalcWindow::FormPaint()
{
    const FaceSettings& s = m_settings;
    const int size = m_layout.size;

    // 1. Until the window is first shown, a window with no stored place opens in the screen's
    // centre. Later paints never move it.
    if (!m_shownOnce && m_centreRule && m_centreRule()) {
        const QRect screen = screenGeometry();
        const Point centre = centredPosition(screen.width(), screen.height(), width(), height());
        move(screen.x() + centre.x, screen.y() + centre.y);
    }

    // 2. The strip marks stand in for the button and the switch when the keys are cut off.
    const bool stripMarksShown =
        (s.engine.showBtnF && s.onlyDisplay && !m_hoverFullFace) || (s.noKeyboard && !m_hoverFullFace);
    if (stripMarksShown) {
        const StripMarks marks = stripMarks(size, m_layout.height, m_faceTop);
        const QFont font = faceFont(kSerifFamily, marks.font);
        if (m_labelF->font() != font)
            m_labelF->setFaceFont(font);
        if (m_labelGR->font() != font)
            m_labelGR->setFaceFont(font);
        m_labelF->setTextColour(m_engine.ArcMode ? kRed : kNavy);
        m_labelF->move(toQPoint(marks.labelF));
        m_labelF->setVisible(m_engine.FMode);
        m_labelGR->setFaceText(m_engine.Radians ? QStringLiteral("р") : QStringLiteral("г"));
        m_labelGR->move(toQPoint(marks.labelGR));
        m_labelGR->show();
    } else {
        m_labelF->hide();
        m_labelGR->hide();
    }

    // 3. While the window is shown normally and the tray icon is hidden, the minimize item
    // reads "Свернуть" again.
    const bool normalState = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (normalState && !m_trayIconVisible && m_actionMinimize->text() != kMinimizeCaption)
        m_actionMinimize->setText(kMinimizeCaption);

    // 4. The activity mark.
    m_activity->setVisible(s.inAct);
    if (s.inAct) {
        const bool indicatorOnly = s.onlyDisplay && !m_hoverFullFace;
        const Rect r = activityMarkRect(size, m_layout.width, m_layout.height, height(), indicatorOnly);
        m_activity->setGeometry(toQRect(r));
        m_activity->setState(m_appActive ? 0 : 1);
    }

    // 5. The window buttons.
    m_topButton->setVisible(s.showSl);
    m_minButton->setVisible(s.showSl);
    if (s.showSl) {
        m_topButton->move(toQPoint(stayOnTopButtonPos(size)));
        m_topButton->setState(m_actionTop->isChecked() ? 1 : 0);
        m_minButton->move(toQPoint(minimizeButtonPos(size, width())));
    }

    // 6.-7. The log panel and the memory label.
    if (!s.showLog)
        m_logPanel->hide();
    else if (m_logPanel->isHidden() && !s.onlyDisplay)
        m_logPanel->show();
    if (!s.showMem)
        m_memoryLabel->hide();
    else if (m_memoryLabel->isHidden() && !s.onlyDisplay)
        m_memoryLabel->show();

    // 8.
    UpdateFunctionMarks();
}

void CalcWindow::repaintWindow()
{
    FormPaint();
    update();
}

// ---------------------------------------------------------------------------------------------
// Pointer poll

void CalcWindow::TimerKeybShowMTimer()
{
    if (!m_settings.showKeybMouse && !m_settings.noAlphaMouse)
        return;
    if (!isShownState())
        return;
    const QPoint c = QCursor::pos();
    const QRect g = frameGeometry();
    // The right and bottom edges count as inside.
    const bool inside = c.x() >= g.x() && c.x() <= g.x() + g.width() && c.y() >= g.y() && c.y() <= g.y() + g.height();
    const int size = m_size != 0 ? m_size : m_layout.size;
    if (!inside && m_settings.showKeybMouse && m_hoverFullFace) {
        m_hoverFullFace = false;
        ActionSizeExecute(size);
    } else if (inside && m_settings.showKeybMouse && !m_hoverFullFace) {
        m_hoverFullFace = true;
        ActionSizeExecute(size);
    }
    emit pointerPolled(inside);
}

// ---------------------------------------------------------------------------------------------
// Activation and the log file

void CalcWindow::FormActivate()
{
    if (m_firstActivationDone)
        return;
    m_firstActivationDone = true;
    emit firstActivation();
    m_actionMinimize->setText(kMinimizeCaption);
    m_logPanel->model().FirstActivation();
}

void CalcWindow::ApplicationEvents1Activate()
{
    m_appActive = true;
    m_activity->setState(0);
}

void CalcWindow::ApplicationEvents1Deactivate()
{
    m_appActive = false;
    m_activity->setState(1);
    if (SaveLogOnDeactivation(logFilePath(), m_memo, m_builder))
        emit logSavedOnDeactivation();
}

std::filesystem::path CalcWindow::logFilePath() const
{
    return LogFilePath(m_programDir);
}

bool CalcWindow::LoadLogFile()
{
    return calc::LoadLogFile(logFilePath(), m_memo);
}

bool CalcWindow::SaveLogFile()
{
    return calc::SaveLogFile(logFilePath(), m_memo);
}

// ---------------------------------------------------------------------------------------------
// Events

void CalcWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        const QRect source = r.translated(0, -m_faceTop);
        painter.drawImage(r.topLeft(), m_face, source);
    }
    if (!m_indicator.isNull() && event->region().intersects(indicatorRect()))
        painter.drawImage(m_indicatorPos, m_indicator);
}

void CalcWindow::showEvent(QShowEvent* event)
{
    // FormShow: the paint that the first showing brings is the last one that may centre.
    if (!m_shownOnce && !event->spontaneous()) {
        FormPaint();
        m_shownOnce = true;
    }
    QWidget::showEvent(event);
}

void CalcWindow::beginDrag(const QPoint& globalPos)
{
    m_dragging = true;
    m_dragOffset = globalPos - pos();
}

void CalcWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (indicatorRect().contains(p)) {
        // The indicator picture lies over the face: a press on it only moves the window.
        if (event->button() == Qt::LeftButton)
            beginDrag(global);
        return;
    }
    if (Image1MouseDown(event->button(), p.x(), p.y() - m_faceTop))
        beginDrag(global);
}

void CalcWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void CalcWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
        return;
    }
    const QPoint p = event->position().toPoint();
    Image1MouseUp(event->button(), p.x(), p.y() - m_faceTop);
}

void CalcWindow::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
}

void CalcWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

void CalcWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit exitRequested();
}

bool CalcWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const bool left = me->button() == Qt::LeftButton;

    if (type == QEvent::MouseButtonDblClick && widget == m_logPanel->label())
        return false; // the panel's own double click locks the scrolling
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A double click is a second press, as on the face itself.
        // The window buttons act on the click, at the release.
        const bool windowButton = widget == m_topButton || widget == m_minButton;
        if (widget == m_bf0 || widget == m_bf1)
            ImageBF0MouseDown(me->button());
        else if (widget == m_gr0 || widget == m_gr1)
            imgGR0MouseDown(me->button());
        else if (left && !windowButton)
            beginDrag(me->globalPosition().toPoint());
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (m_dragging && (me->buttons() & Qt::LeftButton))
            move(me->globalPosition().toPoint() - m_dragOffset);
        return true;
    }
    // Release.
    if (m_dragging && left)
        m_dragging = false;
    if (left && widget->rect().contains(me->position().toPoint())) {
        if (widget == m_topButton) {
            m_actionTop->trigger();
            FormPaint();
        } else if (widget == m_minButton)
            m_actionMinimize->trigger();
    }
    return true;
}

} // namespace calc::face
