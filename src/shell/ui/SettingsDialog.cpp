/*
 * Builds the settings window from the kSettingsControls table and keeps it in step with the model.
 * build makes the widgets once, at fixed places looked up by name, and the position of a control
 * in the table is also its index in m_controls and the number it reports. A user's action goes out
 * as a signal through report, a preset button or the file chooser, and refresh then reads every
 * control's value back from the model. The widgets therefore hold no settings of their own. build
 * has to run before refresh, which uses the stored pointers unchecked.
 */
#include "shell/ui/SettingsDialog.h"

#include "shell/ui/FocusFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionButton>
#include <QToolButton>

namespace calc {

namespace {

// The length is passed along because a string_view need not end with a zero byte.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where each group lies in the window's client area, and each control in its group.
struct Place
{
    std::string_view name;
    QRect rect;
};

constexpr int kRow = 30;     // rows of " Поведение "
constexpr int kLeftX = 12;   // its left column
constexpr int kRightX = 420; // its right column
constexpr int kTop = 24;

const QRect kBehaviourRect(8, 4, 808, 278);
const QRect kSizeRect(8, 288, 400, 258);
// This group and the next lie inside the size group, so their corners count from its corner and
// not from the window's.
const QRect kResizeByRect(8, 118, 384, 50);
const QRect kReduceRect(8, 172, 384, 80);
const QRect kExtensionRect(416, 288, 400, 258);

// The names must match those in kSettingsControls, since they are the only link between the two
// tables; the order here is free. As an example, translucencyBox stands at x 420, y 24 + 5 * 30 =
// 174 in its group, which is (428, 178) in the window.
const std::array kPlaces = std::to_array<Place>({
    {"autorunBox", {kLeftX, kTop + 0 * kRow, 345, 24}},
    {"minimizeAtStartBox", {kLeftX, kTop + 1 * kRow, 345, 24}},
    {"numLockBox", {kLeftX, kTop + 2 * kRow, 345, 24}},
    {"trayBox", {kLeftX, kTop + 3 * kRow, 345, 24}},
    {"singleCopyBox", {kLeftX, kTop + 4 * kRow, 345, 24}},
    {"stayOnTopBox", {kLeftX, kTop + 5 * kRow, 345, 24}},
    {"windowButtonsBox", {kLeftX, kTop + 6 * kRow, 380, 24}},
    {"positionBox", {kLeftX, kTop + 7 * kRow, 345, 24}},
    {"magnetBox", {kRightX, kTop + 0 * kRow, 380, 24}},
    {"blinkBox", {kRightX, kTop + 1 * kRow, 380, 24}},
    {"inactiveSegmentsBox", {kRightX, kTop + 2 * kRow, 380, 24}},
    {"keyDownBox", {kRightX, kTop + 3 * kRow, 380, 24}},
    {"soundBox", {kRightX, kTop + 4 * kRow, 112, 24}},
    {"soundFileField", {kRightX + 114, kTop + 4 * kRow, 230, 24}},
    {"soundFileButton", {kRightX + 350, kTop + 4 * kRow, 28, 24}},
    {"translucencyBox", {kRightX, kTop + 5 * kRow, 130, 24}},
    {"translucencySlider", {kRightX + 134, kTop + 5 * kRow, 244, 24}},
    {"opaqueOnHoverBox", {kRightX, kTop + 6 * kRow, 380, 24}},
    {"clipboardBox", {kRightX, kTop + 7 * kRow, 380, 24}},
    {"size1Button", {12, 20, 370, 22}},
    {"size2Button", {12, 44, 370, 22}},
    {"size3Button", {12, 68, 370, 22}},
    {"size4Button", {12, 92, 370, 22}},
    {"wheelWithCtrlButton", {10, 20, 190, 22}},
    {"wheelAloneButton", {204, 20, 170, 22}},
    {"noKeyboardBox", {10, 18, 364, 20}},
    {"onlyDisplayBox", {10, 38, 364, 20}},
    {"fullOnHoverBox", {10, 58, 364, 20}},
    {"logBox", {12, 24, 380, 24}},
    {"memoryBox", {12, 50, 380, 24}},
    {"extendedKeysBox", {12, 76, 380, 24}},
    {"activityMarkBox", {12, 102, 380, 24}},
    {"roundingBox", {12, 130, 236, 24}},
    {"roundingDigitsField", {250, 130, 34, 24}},
    {"roundingRuleList", {104, 164, 284, 26}},
});

// The state pictures and the options they show, in StatePicture order.
struct Pictured
{
    StatePicture picture;
    std::string_view option;
    const char* name;
};
// Each entry carries its own StatePicture, which is the index into m_pictures, so the array there
// must have room for the highest value used.
constexpr std::array<Pictured, 3> kPictured = {{
    {StatePicture::StayOnTop, "stayOnTopBox", "stayOnTopPicture"},
    {StatePicture::Tray, "trayBox", "trayPicture"},
    {StatePicture::SingleCopy, "singleCopyBox", "singleCopyPicture"},
}};

// The controls that have no caption of their own, with the name a screen reader says for each.
struct SpokenName
{
    // An object name, which may belong to a table control or to a widget that build makes by hand,
    // such as a spinner arrow or a state picture.
    std::string_view control;
    const char* name;
};
constexpr std::array<SpokenName, 10> kSpokenNames = {{
    {"soundFileField", "Файл звука нажатия клавиш"},
    {"soundFileButton", "Выбрать файл звука"},
    {"translucencySlider", "Степень прозрачности, процентов"},
    {"roundingDigitsField", "Число знаков округления"},
    {"roundingDigitsDown", "Уменьшить число знаков округления"},
    {"roundingDigitsUp", "Увеличить число знаков округления"},
    {"roundingRuleList", "Правило округления"},
    {"stayOnTopPicture", "Картинка: окно поверх всех окон"},
    {"trayPicture", "Картинка: сворачивание в трей"},
    {"singleCopyPicture", "Картинка: одна копия программы"},
}};

// A push button that shows the style's focus rectangle inside it too: the style draws the
// window's default button ("Закрыть") as it draws a focused one, so the focus on it would not show.
class FramedPushButton : public QPushButton
{
public:
    FramedPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    // The base class paints first, so the frame lands on top of the finished button. Its painter
    // has also ended by then, which matters because drawKeyboardFocusFrame opens another one on
    // the same widget, and Qt allows one at a time.
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        QStyleOptionButton option;
        // The style works out the focus rectangle from the button's current text, icon and state,
        // so the option has to be filled before it is asked.
        initStyleOption(&option);
        drawKeyboardFocusFrame(*this, style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this));
    }
};

QRect placeOf(std::string_view name)
{
    for (const Place& place : kPlaces) {
        if (place.name == name)
            return place.rect;
    }
    // An unknown name gives an empty rectangle, and a control placed with it would have no visible
    // area. A new table control therefore needs an entry in kPlaces as well.
    return {};
}

// The sound file button's picture: a folder with a note.
QIcon soundFileIcon()
{
    QImage image(18, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(1, 4, 15, 10);
    p.drawRect(1, 2, 6, 2);
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.drawLine(11, 6, 11, 11);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(9.5, 11.5), 1.8, 1.4);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

SettingsDialog::SettingsDialog(const SettingsDialogModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_model(model)
{
    setWindowTitle(QStringLiteral("Настройки \"Calc_TR48\""));
    setWindowModality(Qt::ApplicationModal);
    // Everything is placed by absolute coordinates and no layout would move it, so the size is
    // fixed.
    setFixedSize(kClientWidth, kClientHeight);
    build();
    refresh();
}

void SettingsDialog::build()
{
    auto* behaviour = new QGroupBox(qs(groupCaption(SettingsGroup::Behaviour)), this);
    behaviour->setGeometry(kBehaviourRect);
    auto* size = new QGroupBox(qs(groupCaption(SettingsGroup::Size)), this);
    size->setGeometry(kSizeRect);
    auto* resizeBy = new QGroupBox(qs(groupCaption(SettingsGroup::ResizeBy)), size);
    resizeBy->setGeometry(kResizeByRect);
    auto* reduce = new QGroupBox(qs(groupCaption(SettingsGroup::ReduceOtherwise)), size);
    reduce->setGeometry(kReduceRect);
    auto* extension = new QGroupBox(qs(groupCaption(SettingsGroup::Extension)), this);
    extension->setGeometry(kExtensionRect);
    // Indexed by the numeric value of SettingsGroup, so the order here must follow the
    // enumerators. A mismatch would compile and put controls into the wrong box.
    const std::array<QGroupBox*, 5> groups = {behaviour, size, resizeBy, reduce, extension};

    for (std::size_t i = 0; i < kSettingsControls.size(); ++i) {
        const SettingsControl& c = kSettingsControls[i];
        // The index is handed over rather than the control, because the signal handlers keep it to
        // say later which control was changed.
        QWidget* w = makeControl(i, groups[static_cast<std::size_t>(c.group)]);
        w->setObjectName(qs(c.name));
        w->setGeometry(placeOf(c.name));
        m_controls[i] = w;
    }

    // The state pictures, right of their options.
    for (const Pictured& pictured : kPictured) {
        auto* label = new QLabel(behaviour);
        label->setObjectName(QString::fromLatin1(pictured.name));
        const QRect box = placeOf(pictured.option);
        // QRect::right() is left + width - 1, so stayOnTopBox (x 12, width 345) ends at 356 and
        // its picture starts at 364. The picture is 32 high against the option's 24, and starting
        // 4 higher centres it on the row.
        label->setGeometry(box.right() + 8, box.top() - 4, 32, 32);
        m_pictures[static_cast<std::size_t>(pictured.picture)] = label;
    }

    // The spinner's arrows and the labels around the rounding controls.
    const QRect digits = placeOf("roundingDigitsField");
    auto* down = new QToolButton(extension);
    down->setObjectName(QStringLiteral("roundingDigitsDown"));
    down->setArrowType(Qt::LeftArrow);
    // With the field at x 250 and 34 wide, right() is 283: this arrow covers 285 to 304, the next
    // 305 to 324, and the label starts at 329.
    down->setGeometry(digits.right() + 2, digits.top(), 20, 24);
    auto* up = new QToolButton(extension);
    up->setObjectName(QStringLiteral("roundingDigitsUp"));
    up->setArrowType(Qt::RightArrow);
    up->setGeometry(digits.right() + 22, digits.top(), 20, 24);
    // The subtraction turns the element's address into its table index. It works only while
    // settingsControl returns a reference into kSettingsControls itself.
    const std::size_t digitsIndex =
        static_cast<std::size_t>(&settingsControl("roundingDigitsField") - kSettingsControls.data());
    // The value is read from the model at each click, not captured when the button is made, so
    // repeated clicks keep stepping. No range is checked here; the number goes out one lower even
    // at the end of the range.
    connect(down, &QToolButton::clicked, this,
            [this, digitsIndex] { report(digitsIndex, m_model.value(kSettingsControls[digitsIndex]) - 1); });
    connect(up, &QToolButton::clicked, this,
            [this, digitsIndex] { report(digitsIndex, m_model.value(kSettingsControls[digitsIndex]) + 1); });
    auto* digitsLabel = new QLabel(QStringLiteral("знаков "), extension);
    digitsLabel->setObjectName(QStringLiteral("roundingDigitsLabel"));
    digitsLabel->setGeometry(digits.right() + 46, digits.top(), 70, 24);
    auto* ruleLabel = new QLabel(QStringLiteral("По правилу:"), extension);
    ruleLabel->setObjectName(QStringLiteral("roundingRuleLabel"));
    ruleLabel->setGeometry(12, placeOf("roundingRuleList").top(), 90, 26);

    auto* defaults = new FramedPushButton(QStringLiteral("Настройки по умолчанию"), this);
    defaults->setObjectName(QStringLiteral("defaultsButton"));
    defaults->setGeometry(8, 554, 210, 30);
    // The refresh relies on a directly connected receiver: the preset is then already applied when
    // emit returns. With a queued connection the old values would be shown again.
    connect(defaults, &QPushButton::clicked, this, [this] {
        emit presetClicked(SettingsPreset::Defaults);
        refresh();
    });
    auto* optimal = new FramedPushButton(QStringLiteral("Оптимальные настройки"), this);
    optimal->setObjectName(QStringLiteral("optimalButton"));
    optimal->setGeometry(226, 554, 210, 30);
    connect(optimal, &QPushButton::clicked, this, [this] {
        emit presetClicked(SettingsPreset::Optimal);
        refresh();
    });
    auto* close = new FramedPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setGeometry(696, 554, 120, 30);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The arrows are made after the table's controls; Tab reaches them where they stand.
    setTabOrder(control("roundingDigitsField"), down);
    // Each call puts its second widget right after its first, so the calls must run along the
    // chain: field, left arrow, right arrow, rule list.
    setTabOrder(down, up);
    setTabOrder(up, control("roundingRuleList"));

    // Runs last because findChild goes by object name, and the widgets must exist and be named by
    // now. A name that is not found is skipped silently.
    for (const SpokenName& spoken : kSpokenNames) {
        if (auto* w = findChild<QWidget*>(qs(spoken.control)))
            w->setAccessibleName(QString::fromUtf8(spoken.name));
    }
}

// Creates the widget for one table entry and connects its user signal to report. Name, place and
// value are left to build and refresh. The widget class chosen for each kind is what refresh casts
// to, so the two switches must be changed together.
QWidget* SettingsDialog::makeControl(std::size_t index, QWidget* parent)
{
    const SettingsControl& c = kSettingsControls[index];
    switch (c.kind) {
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(qs(c.caption), parent);
        // clicked comes only from a user's action, unlike toggled, which a setChecked from the
        // program would also cause.
        connect(box, &QCheckBox::clicked, this, [this, index](bool on) {
            report(index, on ? 1 : 0);
            // The stay-on-top change brings the calculator forward; the window comes back in front.
            if (kSettingsControls[index].setting == Setting::AlwaysTop) {
                raise();
                activateWindow();
            }
        });
        return box;
    }
    case ControlKind::RadioButton: {
        auto* button = new QRadioButton(qs(c.caption), parent);
        // Which one is chosen is the store's to say (no size at all before the load).
        button->setAutoExclusive(false);
        // Without auto-exclusion a click on the chosen button unticks it in Qt. The handler
        // reports 1 whatever the new tick is, and the refresh in report sets the tick from the
        // model again.
        connect(button, &QRadioButton::clicked, this, [this, index] { report(index, 1); });
        return button;
    }
    case ControlKind::FileName: {
        auto* field = new QLineEdit(parent);
        // The text comes only from the model; the user changes it through the file button next to
        // it.
        field->setReadOnly(true);
        return field;
    }
    case ControlKind::FileButton: {
        auto* button = new QToolButton(parent);
        button->setIcon(soundFileIcon());
        connect(button, &QToolButton::clicked, this, &SettingsDialog::chooseSoundFile);
        return button;
    }
    case ControlKind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(0, 100);
        slider->setSingleStep(5);
        slider->setPageStep(5);
        slider->setTickInterval(5);
        slider->setTickPosition(QSlider::TicksBelow);
        // valueChanged covers dragging, keys and clicks on the groove alike. Adding 2 before the
        // integer division rounds to the nearest five: 47 gives 49 / 5 * 5 = 45, and 48 gives 50 /
        // 5 * 5 = 50. The refresh after each report moves the handle to the model's value.
        connect(slider, &QSlider::valueChanged, this, [this, index](int value) {
            // A drag lands on any value; the slider's steps are fives.
            report(index, (value + 2) / 5 * 5);
        });
        return slider;
    }
    case ControlKind::Spinner: {
        auto* field = new QLineEdit(parent);
        // Typing is off, so no text has to be parsed or checked; the number changes through the
        // two arrows made in build.
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignCenter);
        return field;
    }
    case ControlKind::RuleList: {
        auto* list = new QComboBox(parent);
        for (std::string_view rule : kRoundingRuleNames)
            list->addItem(qs(rule));
        // The item's position in the list is the setting's value, so reordering kRoundingRuleNames
        // would change what a stored number means. activated is sent only for a user's choice.
        connect(list, &QComboBox::activated, this, [this, index](int item) { report(index, item); });
        return list;
    }
    }
    // A kind without a case gets a plain widget, so build always has a valid pointer to name,
    // place and store.
    return new QWidget(parent);
}

void SettingsDialog::report(std::size_t index, int value)
{
    // The index travels as a plain number, and the receiver has to look it up in the same
    // kSettingsControls table.
    emit edited(static_cast<int>(index), value);
    // A change that the store refused (or that changed nothing) still shows the store's value.
    refresh();
}

void SettingsDialog::chooseSoundFile()
{
    const QString folder = QString::fromStdString(m_model.soundFolder().string());
    // Qt's own chooser speaks Russian through the program's translation on every desktop.
    const QString file = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("*.wav"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // An empty name means that the chooser was cancelled; nothing is sent and the present file
    // stays.
    if (file.isEmpty())
        return;
    emit soundFileChosen(file);
    refresh();
}

// Copies the model's state into the widgets and changes nothing in the model. It covers all
// controls and not just the edited one, since one setting may decide whether another is enabled.
void SettingsDialog::refresh()
{
    for (std::size_t i = 0; i < kSettingsControls.size(); ++i) {
        const SettingsControl& c = kSettingsControls[i];
        QWidget* w = m_controls[i];
        // Without the blocker, setValue on the slider would send valueChanged, which calls report
        // and so refresh again, and merely showing a value would count as an edit. It lasts for
        // one pass of the loop.
        const QSignalBlocker block(w);
        const int value = m_model.value(c);
        w->setEnabled(m_model.enabled(c));
        // The casts are unchecked and rely on makeControl having made the matching class for each
        // kind. Check boxes and radio buttons share a case through their common base,
        // QAbstractButton.
        switch (c.kind) {
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            static_cast<QAbstractButton*>(w)->setChecked(value != 0);
            break;
        case ControlKind::FileName:
            static_cast<QLineEdit*>(w)->setText(QString::fromStdString(m_model.fileName()));
            break;
        case ControlKind::FileButton:
            break;
        case ControlKind::Slider:
            static_cast<QSlider*>(w)->setValue(value);
            break;
        case ControlKind::Spinner:
            static_cast<QLineEdit*>(w)->setText(QString::number(value));
            break;
        case ControlKind::RuleList:
            static_cast<QComboBox*>(w)->setCurrentIndex(value);
            break;
        }
    }
    for (const Pictured& pictured : kPictured) {
        const bool on = m_model.value(settingsControl(pictured.option)) != 0;
        QLabel* label = m_pictures[static_cast<std::size_t>(pictured.picture)];
        label->setPixmap(QPixmap::fromImage(statePicture(pictured.picture, on)));
        // Keeps which of the two pictures is shown as a readable property, since the pixmap itself
        // does not tell.
        label->setProperty("frame", on ? 1 : 0);
    }
}

// Turns a control's place within its group into window coordinates. Controls in the two inner
// groups need both offsets: noKeyboardBox at (10, 18) moves by (8, 172) and (8, 288) to (26, 478).
// The name must be one from kSettingsControls, because its group is looked up there.
QRect SettingsDialog::placeInWindow(std::string_view name)
{
    QRect place = placeOf(name);
    switch (settingsControl(name).group) {
    case SettingsGroup::Behaviour:
        return place.translated(kBehaviourRect.topLeft());
    case SettingsGroup::Size:
        return place.translated(kSizeRect.topLeft());
    case SettingsGroup::ResizeBy:
        return place.translated(kSizeRect.topLeft() + kResizeByRect.topLeft());
    case SettingsGroup::ReduceOtherwise:
        return place.translated(kSizeRect.topLeft() + kReduceRect.topLeft());
    case SettingsGroup::Extension:
        return place.translated(kExtensionRect.topLeft());
    }
    return place;
}

QWidget* SettingsDialog::control(std::string_view name) const
{
    // Valid only after the table loop in build has filled m_controls; the tab order set later in
    // build already depends on that.
    return m_controls[static_cast<std::size_t>(&settingsControl(name) - kSettingsControls.data())];
}

QLabel* SettingsDialog::picture(StatePicture picture) const
{
    return m_pictures[static_cast<std::size_t>(picture)];
}

void SettingsDialog::done(int result)
{
    // Accepting, rejecting and closing a visible dialog from its title bar all end in done, so
    // this one place announces each of them. The base class goes first, so the window is already
    // hidden when closed is sent.
    QDialog::done(result);
    emit closed();
}

} // namespace calc
