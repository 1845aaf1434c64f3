/*
 * Makes the controls that lie over the calculator face, renders their pictures when they are first
 * needed, and shows, hides and colours them to match the window's state. place() stores a layout
 * and marks all pictures as out of date; prepareShown() then renders those whose setting is on.
 * showForm() and refresh() both call it before they touch visibility, and both do nothing until
 * m_windowShown is set. Labels are made on first use, so a null pointer to one means it has not
 * been needed yet. place() must come before the first refresh, since rendering uses the stored
 * layout.
 */
#include "face/FaceOverlay.h"

#include "face/FaceControls.h"
#include "face/art/Prerendered.h"
#include "face/art/SmallArt.h"
#include "log/ui/LogPanel.h"

namespace calc::face {

namespace {

// Function labels are grey outside F mode and blue in it; in arc mode Arc turns red and the
// trigonometric labels maroon. Navy is for the memory label and the strip marks, of which the F
// mark also turns red in arc mode.
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);

QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

QPoint toQPoint(const Point& p)
{
    return QPoint(p.x, p.y);
}

Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

FaceOverlay::FaceOverlay(QWidget& window, LogViewModel& logView) : m_window(window)
{
    // Created bottom to top: later children are drawn over earlier ones. The labels are made when
    // first shown, each put back in its place in that order (see makeLabel).
    m_fButtonUp = new PictureControl(QStringLiteral("fButtonUp"), &window);
    // The F button and the angle switch are each two controls on the same spot;
    // refreshFunctionMarks picks the one to show.
    m_fButtonDown = new PictureControl(QStringLiteral("fButtonDown"), &window);
    m_switchDegrees = new PictureControl(QStringLiteral("angleSwitchDegrees"), &window);
    m_switchRadians = new PictureControl(QStringLiteral("angleSwitchRadians"), &window);
    m_topButton = new PictureControl(QStringLiteral("stayOnTopButton"), &window);
    m_topButton->setToolTip(QStringLiteral("Поверх всех окон"));
    m_minButton = new PictureControl(QStringLiteral("minimizeButton"), &window);
    m_minButton->setToolTip(QStringLiteral("Свернуть"));
    m_activity = new PictureControl(QStringLiteral("activityMark"), &window);
    m_logPanel = new LogPanel(logView, &window);

    for (QWidget* w : controls()) {
        // Presses on every control go through the window's filter: most of them move the window.
        w->installEventFilter(&window);
        // The log's label is left alone because hiding it explicitly would keep it hidden after
        // its panel is shown.
        if (w != m_logPanel->label())
            w->hide();
    }
}

// A label's text reaches the accessibility layer, whose first use sets up its connection to the
// desktop; the labels are therefore made when first shown, and the default face, which shows
// none, never waits for that before it appears.
FaceLabel* FaceOverlay::makeLabel(const QString& name, const QString& text, const QColor& colour, QWidget* below)
{
    auto* l = new FaceLabel(name, text, &m_window);
    l->setTextColour(colour);
    l->installEventFilter(&m_window);
    l->hide();
    // Puts the label directly beneath the given control, so of several labels put under the same
    // one, those made later lie higher.
    l->stackUnder(below);
    return l;
}

void FaceOverlay::makeFunctionLabels()
{
    // The first label stands for the whole array: all of them are made in one go, and controls()
    // and refreshFunctionMarks() make the same test.
    if (m_labels[0])
        return;
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const auto label = static_cast<FunctionLabel>(i);
        m_labels[static_cast<std::size_t>(i)] =
            makeLabel(functionLabelObjectName(label), QString::fromUtf8(functionLabelText(label)), kGrey, m_fButtonUp);
    }
}

FaceLabel* FaceOverlay::memoryLabel()
{
    // A label made late has missed earlier calls, so it starts from the stored caption and the
    // stored layout's position. Its font or picture is set by prepareShown.
    if (!m_memoryLabel) {
        m_memoryLabel = makeLabel(QStringLiteral("memoryLabel"), m_memoryCaption, kNavy, m_fButtonUp);
        m_memoryLabel->move(toQPoint(m_layout.memoryLabel));
    }
    return m_memoryLabel;
}

void FaceOverlay::makeStripMarks()
{
    if (m_stripMarkF)
        return;
    m_stripMarkF = makeLabel(QStringLiteral("stripMarkF"), QStringLiteral("F"), kNavy, m_logPanel);
    m_stripMarkAngle = makeLabel(QStringLiteral("stripMarkAngle"), QStringLiteral("г"), kNavy, m_logPanel);
}

QList<QWidget*> FaceOverlay::controls() const
{
    QList<QWidget*> all = {m_fButtonUp, m_fButtonDown, m_switchRadians, m_switchDegrees,    m_topButton,
                           m_minButton, m_activity,    m_logPanel,      m_logPanel->label()};
    // Labels not made yet are left out, so the list has no null entries for them and may grow
    // between calls.
    for (QWidget* label : {m_memoryLabel, m_stripMarkF, m_stripMarkAngle})
        if (label)
            all.append(label);
    if (m_labels[0]) {
        for (FaceLabel* l : m_labels)
            all.append(l);
    }
    return all;
}

FaceOverlay::Role FaceOverlay::roleOf(const QWidget* control) const
{
    // Both halves of a pair share one role. The activity mark, the log panel's own area and the
    // labels made on demand end up as Other.
    if (control == m_fButtonUp || control == m_fButtonDown)
        return Role::FButton;
    if (control == m_switchRadians || control == m_switchDegrees)
        return Role::AngleSwitch;
    if (control == m_topButton)
        return Role::StayOnTopButton;
    if (control == m_minButton)
        return Role::MinimizeButton;
    if (control == m_logPanel->label())
        return Role::LogText;
    return Role::Other;
}

bool FaceOverlay::actsOnClick(const QWidget* control) const
{
    // With no default branch, a compiler can warn when a new Role is not handled here.
    switch (roleOf(control)) {
    case Role::FButton:
    case Role::AngleSwitch:
    case Role::StayOnTopButton:
    case Role::MinimizeButton:
        return true;
    case Role::LogText:
    case Role::Other:
        break;
    }
    return false;
}

QList<QWidget*> FaceOverlay::windowButtons() const
{
    return {m_topButton, m_minButton};
}

// ---------------------------------------------------------------------------------------------
// Placement

void FaceOverlay::place(const FaceLayout& layout)
{
    // Kept for what is made or rendered later, long after this call.
    m_layout = layout;
    // Clears all the flags, so the next prepareShown renders again at the new size what is
    // switched on.
    m_prepared = {};
    for (PictureControl* c : {m_fButtonUp, m_fButtonDown})
        c->setGeometry(toQRect(layout.fButton));
    for (PictureControl* c : {m_switchRadians, m_switchDegrees})
        c->setGeometry(toQRect(layout.angleSwitch));
    m_logPanel->setGeometry(toQRect(layout.logPanel));
    if (m_memoryLabel)
        m_memoryLabel->move(toQPoint(layout.memoryLabel));
    // Must agree with the side used in prepareShown: pictures are painted unscaled, so a 14-pixel
    // mark in a 7-pixel control would be cut off.
    const int side = layout.size == 4 ? 14 : 7;
    m_activity->resize(side, side);
    m_topButton->resize(kWindowButtonSide, kWindowButtonSide);
    m_minButton->resize(kWindowButtonSide, kWindowButtonSide);
}

void FaceOverlay::setDevicePixelRatio(qreal ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    // Clears flags without rendering: the pictures are remade by the next prepareShown, and then
    // only for settings that are on.
    m_prepared.functions = false;
    m_prepared.activity = false;
    m_prepared.windowButtons = false;
}

void FaceOverlay::prepareShown(const FaceSettings& settings)
{
    // Each block runs when its setting is on and its flag is clear. Switching a setting off keeps
    // what was rendered, so switching it on again costs nothing. Here the labels must be made
    // first, since placeFunctionLabels uses all of them.
    if (settings.engine.extendedKeys && !m_prepared.functions) {
        makeFunctionLabels();
        renderFunctionPictures(m_layout);
        placeFunctionLabels(m_layout);
        m_prepared.functions = true;
    }
    if (settings.activityMark && !m_prepared.activity) {
        const int side = m_layout.size == 4 ? 14 : 7;
        // The pictures are in the order of the control's states, 0 then 1, which setActive and
        // setStayOnTop choose between.
        m_activity->setPictures(art::activityMark(false, side, m_ratio), art::activityMark(true, side, m_ratio));
        m_prepared.activity = true;
    }
    if (settings.windowButtons && !m_prepared.windowButtons) {
        m_topButton->setPictures(art::stayOnTopGlyph(false, m_ratio), art::stayOnTopGlyph(true, m_ratio));
        m_minButton->setPictures(art::minimizeGlyph(false, m_ratio), art::minimizeGlyph(true, m_ratio));
        m_prepared.windowButtons = true;
    }
    if (settings.memoryLabel && !m_prepared.memory) {
        // Pictures made beforehand serve at ratio 1 alone, and only if there is one for this size
        // and caption; otherwise the label draws its text in a font.
        m_memoryFromLetters = m_ratio == 1.0 && !prerendered::memoryCaption(m_layout.size, m_memoryCaption).isNull();
        if (m_memoryFromLetters)
            showMemoryCaptionFromLetters();
        else
            memoryLabel()->setFaceFont(faceFont(kSansFamily, m_layout.memoryFont));
        m_prepared.memory = true;
    }
    if (settings.showLog && !m_prepared.log) {
        // The layout gives points, the panel takes pixels: 8 points become 11.
        m_logPanel->setLabelFontPixelSize(pixelsForPoints(m_layout.logFont));
        m_prepared.log = true;
    }
}

void FaceOverlay::renderFunctionPictures(const FaceLayout& layout)
{
    const QRect f = toQRect(layout.fButton);
    // One picture is enough for each of these controls: the halves are told apart by which control
    // is visible, not by its state.
    m_fButtonUp->setPictures(art::fButton(false, f.width(), m_ratio));
    m_fButtonDown->setPictures(art::fButton(true, f.width(), m_ratio));
    const QSize sw = art::angleSwitchSize(toQRect(layout.angleSwitch).size());
    // Its letters are text: at ratio 1 the switch made at build time is used where there is one.
    const auto angleSwitch = [&](bool radians) {
        const QImage made =
            m_ratio == 1.0 ? prerendered::find(prerendered::Picture::AngleSwitch, sw, radians ? 1 : 0) : QImage();
        return made.isNull() ? art::angleSwitch(radians, sw, m_ratio) : made;
    };
    m_switchDegrees->setPictures(angleSwitch(false));
    m_switchRadians->setPictures(angleSwitch(true));
}

void FaceOverlay::placeFunctionLabels(const FaceLayout& layout)
{
    // A fixed size on a screen of ratio 1 has the labels as pictures made at build time, placed
    // where the text would lie; elsewhere the text is drawn, at the screen's own pixels.
    std::array<prerendered::PlacedPicture, kFunctionLabelCount> made;
    // All or nothing: the first label without a picture ends the search and the whole set is laid
    // out as text. If label 3 has none, the pictures found for 0 to 2 are dropped, so the two
    // kinds are not mixed on one face. At a ratio of 1.5 no picture is looked up at all.
    bool allMade = m_ratio == 1.0;
    for (int i = 0; allMade && i < kFunctionLabelCount; ++i) {
        made[static_cast<std::size_t>(i)] = prerendered::functionLabel(layout.size, i);
        allMade = !made[static_cast<std::size_t>(i)].picture.isNull();
    }
    if (!allMade) {
        layOutFunctionLabelsAsText(m_labels, layout);
        return;
    }
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        FaceLabel* l = m_labels[static_cast<std::size_t>(i)];
        const prerendered::PlacedPicture& p = made[static_cast<std::size_t>(i)];
        l->setTextPicture(p.picture,
                          faceFont(kSerifFamily, functionLabelFont(static_cast<FunctionLabel>(i), layout.size)));
        l->move(p.place);
    }
}

void FaceOverlay::showForm(const OverlayState& state)
{
    if (!m_windowShown)
        return;
    prepareShown(state.settings);
    const bool indicatorOnly = state.form == FaceForm::IndicatorOnly;
    if (state.settings.showLog)
        m_logPanel->setVisible(!indicatorOnly);
    if (state.settings.memoryLabel)
        memoryLabel()->setVisible(!indicatorOnly);
    // The F button is only hidden here. Which half comes back depends on the F mode, so that is
    // left to refreshFunctionMarks.
    if (indicatorOnly && state.settings.engine.extendedKeys) {
        m_fButtonUp->hide();
        m_fButtonDown->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// What the controls show

void FaceOverlay::setMemoryCaption(const QString& caption)
{
    // Stored even without a label, as memoryLabel() and the search for a picture read it later.
    m_memoryCaption = caption;
    if (!m_memoryLabel)
        return;
    m_memoryLabel->setFaceText(caption);
    // setFaceText changes the text but not the picture, so without this step the label would go on
    // painting the old number. When place() has cleared the flag, the picture waits for
    // prepareShown.
    if (m_prepared.memory && m_memoryFromLetters)
        showMemoryCaptionFromLetters();
}

// The caption's picture, with its text kept as the label's for what reads it. A caption with a
// letter that was not made (none the engine gives) turns the label to text for good.
void FaceOverlay::showMemoryCaptionFromLetters()
{
    const QImage picture = prerendered::memoryCaption(m_layout.size, m_memoryCaption);
    if (picture.isNull()) {
        // The text form lasts until place() clears the memory flag and prepareShown chooses again.
        // setFaceFont also drops the old picture, so the text is really drawn.
        m_memoryFromLetters = false;
        memoryLabel()->setFaceFont(faceFont(kSansFamily, m_layout.memoryFont));
        return;
    }
    memoryLabel()->setTextPicture(picture, faceFont(kSansFamily, m_layout.memoryFont));
}

void FaceOverlay::setStayOnTop(bool on)
{
    m_topButton->setState(on ? 1 : 0);
}

void FaceOverlay::setActive(bool active)
{
    // The states run the other way round from the flag: 0 is active, 1 inactive.
    m_activity->setState(active ? 0 : 1);
}

bool FaceOverlay::indicatorOnlyShown(const OverlayState& state)
{
    // While the full face is shown on hover, the indicator-only setting does not count.
    return state.settings.onlyDisplay && !state.hoverFullFace;
}

void FaceOverlay::refresh(const OverlayState& state)
{
    if (!m_windowShown)
        return;
    const FaceSettings& s = state.settings;
    // The layout pointer must be set once the window is shown. Positions come from it while
    // pictures come from the layout last given to place(), so both must describe the same size.
    const FaceLayout& layout = *state.layout;
    // Comes before the steps below so that what they show already has its pictures, fonts and
    // sizes.
    prepareShown(s);
    refreshStripMarks(state);

    m_activity->setVisible(s.activityMark);
    if (s.activityMark) {
        const Rect r =
            activityMarkRect(layout.size, layout.width, layout.height, state.windowHeight, indicatorOnlyShown(state));
        m_activity->setGeometry(toQRect(r));
        setActive(state.active);
    }

    refreshWindowButtons(state);

    // With onlyDisplay on, a hidden panel is not shown from here: whether it appears then depends
    // on the form, which showForm handles. The memory label below follows the same rule.
    if (!s.showLog)
        m_logPanel->hide();
    else if (m_logPanel->isHidden() && !s.onlyDisplay)
        m_logPanel->show();
    if (!s.memoryLabel) {
        // Tests the pointer instead of calling memoryLabel(), which would make a label just to
        // hide it.
        if (m_memoryLabel)
            m_memoryLabel->hide();
    } else if (memoryLabel()->isHidden() && !s.onlyDisplay) {
        m_memoryLabel->show();
    }

    refreshFunctionMarks(state);
}

// The strip marks stand in for the F button and the switch when the keys are cut off.
void FaceOverlay::refreshStripMarks(const OverlayState& state)
{
    // Hovering over the full face makes both halves false, so the marks go whenever the keys come
    // back. Otherwise they appear with noKeyboard set, or with onlyDisplay and the extended keys
    // together.
    const bool shown = (state.settings.engine.extendedKeys && indicatorOnlyShown(state)) ||
                       (state.settings.noKeyboard && !state.hoverFullFace);
    if (!shown) {
        if (m_stripMarkF) {
            m_stripMarkF->hide();
            m_stripMarkAngle->hide();
        }
        return;
    }
    makeStripMarks();
    const StripMarks marks = stripMarks(state.layout->size, state.layout->height, state.faceTop);
    const QFont font = faceFont(kSerifFamily, marks.font);
    // setFaceFont forgets the measured ink box and resizes the label, so an unchanged font is not
    // set again.
    if (m_stripMarkF->font() != font)
        m_stripMarkF->setFaceFont(font);
    if (m_stripMarkAngle->font() != font)
        m_stripMarkAngle->setFaceFont(font);
    m_stripMarkF->setTextColour(state.functions.arcMode ? kRed : kNavy);
    // The marks stay wholly inside the window and clear of the stay-on-top pin.
    const Point pinPos = stayOnTopButtonPos(state.layout->size);
    // With the window buttons off there is no pin on the face, and a rectangle of zero size is
    // passed.
    const Rect pin =
        state.settings.windowButtons ? Rect{pinPos.x, pinPos.y, kWindowButtonSide, kWindowButtonSide} : Rect{};
    const auto placeMark = [&](FaceLabel* mark, Point place) {
        // inkRect() depends on the font and the text, so both must be set before a mark is placed.
        mark->move(toQPoint(keepInkInside(place, toRect(mark->inkRect()), state.windowWidth, state.windowHeight, pin)));
    };
    placeMark(m_stripMarkF, marks.labelF);
    // The F mark shows in F mode alone, while the angle mark below shows as long as the strip
    // marks do.
    m_stripMarkF->setVisible(state.functions.fMode);
    // Set before placing: "р" reaches below the line and "г" does not, so their ink boxes differ.
    m_stripMarkAngle->setFaceText(state.functions.radians ? QStringLiteral("р") : QStringLiteral("г"));
    placeMark(m_stripMarkAngle, marks.labelGR);
    m_stripMarkAngle->show();
}

void FaceOverlay::refreshWindowButtons(const OverlayState& state)
{
    const bool shown = state.settings.windowButtons;
    m_topButton->setVisible(shown);
    m_minButton->setVisible(shown);
    if (!shown)
        return;
    m_topButton->move(toQPoint(stayOnTopButtonPos(state.layout->size)));
    setStayOnTop(state.stayOnTop);
    // This position also depends on the window's width, so a change of width needs a refresh.
    m_minButton->move(toQPoint(minimizeButtonPos(state.layout->size, state.windowWidth)));
}

void FaceOverlay::refreshFunctionMarks(const OverlayState& state)
{
    const FunctionState& f = state.functions;
    const bool extendedKeys = state.settings.engine.extendedKeys;
    if (!extendedKeys || indicatorOnlyShown(state)) {
        for (PictureControl* c : {m_fButtonUp, m_fButtonDown, m_switchRadians, m_switchDegrees})
            c->hide();
    } else {
        // One control of each pair is visible: F mode on with degrees shows m_fButtonDown and
        // m_switchDegrees.
        m_fButtonDown->setVisible(f.fMode);
        m_fButtonUp->setVisible(!f.fMode);
        m_switchRadians->setVisible(f.radians);
        m_switchDegrees->setVisible(!f.radians);
    }

    if (!m_labels[0])
        return; // never shown yet: nothing to hide or colour
    // Unlike the buttons above, the labels follow the extended-keys setting alone.
    for (FaceLabel* l : m_labels)
        l->setVisible(extendedKeys);

    if (!f.fMode) {
        for (FaceLabel* l : m_labels)
            l->setTextColour(kGrey);
        return;
    }
    // Colours all the labels first; the exceptions below must come after this loop or it would
    // undo them.
    for (FaceLabel* l : m_labels)
        l->setTextColour(kBlue);
    const auto label = [this](FunctionLabel l) { return m_labels[static_cast<std::size_t>(l)]; };
    // In arc mode Arc is red, Sin, Cos, Tg and CTG are maroon and the others stay blue; without it
    // all are blue.
    label(FunctionLabel::Arc)->setTextColour(f.arcMode ? kRed : kBlue);
    for (FunctionLabel trig : {FunctionLabel::Sin, FunctionLabel::Cos, FunctionLabel::Tg, FunctionLabel::CTG})
        label(trig)->setTextColour(f.arcMode ? kMaroon : kBlue);
}

} // namespace calc::face
