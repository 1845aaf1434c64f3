/*
 * Gives screen readers a tree for a face whose keys and indicator are no widgets. Qt calls the
 * installed factory with an object, and it answers for the window, its picture controls, the
 * memory label and the log panel. The window's interface makes its keys and indicator at the first
 * question about its children, then attaches an announcer to the window. From then on
 * indicatorShown compares the spoken text with the last one and sends Qt events when it differs.
 * Presses go the other way: an action on a key or control is handed to the window.
 */
#include "face/FaceAccessibility.h"

#include "face/CalcWindow.h"
#include "face/FaceControls.h"
#include "face/geometry/HitMap.h"
#include "log/ui/LogPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace calc::face {

namespace {

// A string_view need not end in a zero byte, so its length is passed along.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// In the order of Key.
constexpr std::array<const char*, kKeyCount> kKeyDescriptions = {
    "Цифра 0",
    "Цифра 1",
    "Цифра 2",
    "Цифра 3",
    "Цифра 4",
    "Цифра 5",
    "Цифра 6",
    "Цифра 7",
    "Цифра 8",
    "Цифра 9",
    "Десятичная точка",
    "Смена знака числа",
    "Сложение",
    "Вычитание",
    "Умножение",
    "Деление",
    "Равно: результат вычисления",
    "Квадратный корень",
    "Процент",
    "Сброс: начать вычисление заново",
    "Сброс последнего введённого числа и переполнения",
    "Очистить память",
    "Вызвать число из памяти",
    "Прибавить число к памяти",
    "Вычесть число из памяти",
};

// The keys in the order a reader walks them: the face's rows from the top, each from the left.
std::array<Key, kKeyCount> keysInFaceOrder()
{
    // The rows of kGridKeys must hold exactly kKeyCount keys: i is not checked against the array,
    // and a shorter grid would leave entries of Key's zero value at the end.
    std::array<Key, kKeyCount> keys{};
    std::size_t i = 0;
    for (const auto& row : kGridKeys)
        for (const Key key : row)
            keys[i++] = key;
    return keys;
}

// A part of the face that is no widget of its own (a key, the indicator): a child of the
// window's interface that lives as long as that interface does.
class FacePart : public QAccessibleInterface
{
public:
    explicit FacePart(CalcWindow* window) : m_window(window) {}

    bool isValid() const override { return !m_window.isNull(); }
    // With no QObject behind it, a part is known to Qt by the id it gets on registration, and
    // events about it are built from the interface itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window ? m_window->windowHandle() : nullptr; }
    // Qt keeps one interface per object, so this finds the WindowAccessible that holds the part.
    // After the window is destroyed the argument is null, and so is the answer.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_window.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        // Areas are in window coordinates, readers use screen coordinates: the top left is mapped
        // and the size kept. With the window's origin at (100, 200), an area of 30 by 15 at (10,
        // 20) becomes 30 by 15 at (110, 220).
        const QRect area = areaInWindow();
        if (!m_window || area.isEmpty())
            return QRect();
        return QRect(m_window->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A part has no visibility of its own: it counts as shown while the window is visible and
        // its area is not empty.
        if (!m_window || !m_window->isVisible() || areaInWindow().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

protected:
    virtual QRect areaInWindow() const = 0;
    CalcWindow* face() const { return m_window.data(); }

private:
    // Clears itself when the window is destroyed; isValid() then turns false and the areas turn
    // empty, even if a reader still holds the part.
    QPointer<CalcWindow> m_window;
};

// One key of the face: a button whose press is a click on it.
class KeyAccessible : public FacePart, public QAccessibleActionInterface
{
public:
    KeyAccessible(CalcWindow* window, Key key) : FacePart(window), m_key(key) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return fromUtf8(keyName(m_key));
        case QAccessible::Description:
            return keyDescription(m_key);
        default:
            return QString();
        }
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The class has two bases, so the pointer is cast to the action base before it becomes
        // void*. The caller casts it straight back to that type, and the address of the whole
        // object would be wrong for it.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // An unknown action name is ignored, and so is a press after the window has gone.
        if (action == pressAction() && face())
            face()->pressKeyAsClick(m_key);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QRect areaInWindow() const override { return face() ? face()->keyArea(m_key) : QRect(); }

    Key m_key;
};

// The indicator: a read-only text that reads the number out with its marks.
class IndicatorAccessible : public FacePart, public QAccessibleTextInterface
{
public:
    // Takes in the number already on the indicator, so that the first comparison starts from it
    // and not from an empty string. FacePart is built before this body runs, so face() works here.
    explicit IndicatorAccessible(CalcWindow* window) : FacePart(window) { noteShown(); }

    // Takes the number now shown; true when what is read out changed. A blink draws the indicator
    // blank for a moment: the number read out stays until the next one is drawn.
    bool noteShown()
    {
        if (!face() || face()->indicatorValue().text.empty())
            return false;
        QString spoken = spokenIndicator(face()->indicatorValue());
        // The words are compared, not the drawing: "12" blanked and drawn again is no change,
        // while a memory mark appearing beside the same number is one.
        if (spoken == m_spoken)
            return false;
        // Going from "12" to "12.5" leaves "12" in m_previous and "12.5" in m_spoken, the pair the
        // announcer sends.
        m_previous = std::exchange(m_spoken, std::move(spoken));
        return true;
    }
    const QString& spoken() const { return m_spoken; }
    const QString& previous() const { return m_previous; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return QStringLiteral("Индикатор");
        case QAccessible::Value:
            return m_spoken;
        case QAccessible::Description:
            return QStringLiteral("Число на индикаторе калькулятора");
        default:
            return QString();
        }
    }
    // Goes together with the readOnly flag in state(): the text can be walked by character but not
    // edited.
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        QAccessible::State s = FacePart::state();
        s.readOnly = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    // There is no selection and no caret: the offsets and counts are zero, and requests to select
    // or move do nothing.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        // Out-of-range offsets are clamped, and a negative end means the end of the text. For
        // "12.5", (1, 3) gives "2.", (2, -1) gives ".5", and (3, 1) gives an empty string because
        // the end is never taken below the start.
        const int from = std::clamp(startOffset, 0, characterCount());
        const int to = endOffset < 0 ? characterCount() : std::clamp(endOffset, from, characterCount());
        return m_spoken.mid(from, to - from);
    }
    int characterCount() const override { return static_cast<int>(m_spoken.size()); }
    // Single characters have no reported place on the screen; the indicator is located as a whole,
    // by rect().
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return QString();
    }

private:
    QRect areaInWindow() const override { return face() ? face()->indicatorArea() : QRect(); }

    QString m_spoken;
    QString m_previous;
};

// Tells the reader of a change of the number on the indicator.
class IndicatorAnnouncer : public AccessibleFace
{
public:
    explicit IndicatorAnnouncer(IndicatorAccessible* indicator) : m_indicator(indicator) {}

    void indicatorShown() override
    {
        // Must come first: it moves previous() and spoken() on to the new number, and the events
        // below read them.
        if (!m_indicator->noteShown())
            return;
        // The whole text is reported as replaced from position 0, with no search for the
        // characters that differ.
        QAccessibleTextUpdateEvent text(m_indicator, 0, m_indicator->previous(), m_indicator->spoken());
        QAccessible::updateAccessibility(&text);
        // The same string is also the part's Value, so readers that follow values instead of text
        // are told too.
        QAccessibleValueChangeEvent value(m_indicator, m_indicator->spoken());
        QAccessible::updateAccessibility(&value);
    }

private:
    // Not owned. ~WindowAccessible deletes the indicator through Qt's cache, and the announcer
    // goes right after it as a member.
    IndicatorAccessible* m_indicator;
};

// The window: the keys and the indicator first, then the widgets over the face. Qt makes this
// interface whenever the window is shown; its parts are made only when a reader first walks it.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(CalcWindow* window) : QAccessibleWidget(window, QAccessible::Window), m_window(window) {}
    ~WindowAccessible()
    {
        // Registered parts belong to Qt's cache, so they are deleted through it by id; a plain
        // delete would leave the cache with dangling pointers. If the parts were never made, the
        // list is empty.
        for (QAccessibleInterface* part : m_parts)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return QStringLiteral("Калькулятор");
        return QAccessibleWidget::text(t);
    }

    // The parts are numbered before the widgets: 0 to 24 are the 25 keys, 25 is the indicator, 26
    // is the first child widget. child() and indexOfChild() must keep the same numbering. Asking
    // for the count is enough to make the parts.
    int childCount() const override { return partCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < partCount())
            return m_parts[static_cast<std::size_t>(index)];
        return QAccessibleWidget::child(index - partCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < partCount(); ++i)
            if (m_parts[static_cast<std::size_t>(i)] == child)
                return i;
        const int widget = QAccessibleWidget::indexOfChild(child);
        // A -1 is passed on untouched: adding the 26 parts to it would give 25, the index of the
        // indicator.
        return widget < 0 ? -1 : widget + partCount();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The widgets lie over the face.
        if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y))
            return widget;
        for (int i = 0; i < partCount(); ++i) {
            QAccessibleInterface* part = m_parts[static_cast<std::size_t>(i)];
            if (!part->state().invisible && part->rect().contains(x, y))
                return part;
        }
        return nullptr;
    }

private:
    // The number of parts, made at the first question about them.
    int partCount() const
    {
        // An empty list means the parts are not made yet. Once filled it is not rebuilt, so a part
        // keeps its address and id as long as this interface lives.
        if (m_parts.empty() && m_window) {
            for (const Key key : keysInFaceOrder())
                m_parts.push_back(new KeyAccessible(m_window, key));
            auto* indicator = new IndicatorAccessible(m_window);
            m_parts.push_back(indicator);
            // Registration gives a part its id and hands its ownership to Qt's cache.
            for (QAccessibleInterface* part : m_parts)
                QAccessible::registerAccessibleInterface(part);
            m_announcer = std::make_unique<IndicatorAnnouncer>(indicator);
            // Attached last, when the indicator is registered, because the window may call
            // indicatorShown from here on.
            m_window->attachAccessibleFace(m_announcer.get());
        }
        return static_cast<int>(m_parts.size());
    }

    QPointer<CalcWindow> m_window;
    // Mutable because Qt's questions are const and the first of them fills the list. Its order
    // fixes the child numbers.
    mutable std::vector<QAccessibleInterface*> m_parts;
    mutable std::unique_ptr<IndicatorAnnouncer> m_announcer;
};

// A picture control over the face: the F button, the angle switch, the window buttons, the
// activity mark. Those that act on a click are buttons that press as a click does.
class PictureAccessible : public QAccessibleWidget
{
public:
    // The role is chosen once, here, by asking the window, which therefore must not be null;
    // faceInterface checks that first.
    PictureAccessible(PictureControl* control, CalcWindow* window)
        : QAccessibleWidget(control, window->actsOnClick(control) ? QAccessible::Button : QAccessible::StaticText),
          m_control(control), m_window(window)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return name();
        if (t == QAccessible::Description)
            return description();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QString id = m_control->objectName();
        // The F button is two controls, and the one named fButtonDown reports itself checked. The
        // stay-on-top button is a single control with two pictures, so its picture state decides:
        // 1 is checked.
        if (id.startsWith(QLatin1String("fButton")) || id == QLatin1String("stayOnTopButton")) {
            s.checkable = true;
            s.checked = id == QLatin1String("fButtonDown") ||
                        (id == QLatin1String("stayOnTopButton") && m_control->state() != 0);
        }
        return s;
    }
    QStringList actionNames() const override
    {
        return m_window && m_window->actsOnClick(m_control) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && m_window)
            m_window->pressControlAsClick(m_control);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QString name() const
    {
        // The object names are those FaceOverlay gives its controls, so a rename there must be
        // repeated here and in state() and description(). A control not listed gets an empty name.
        const QString id = m_control->objectName();
        if (id.startsWith(QLatin1String("fButton")))
            return QStringLiteral("F");
        if (id == QLatin1String("angleSwitchDegrees"))
            return QStringLiteral("Единица угла: градусы");
        if (id == QLatin1String("angleSwitchRadians"))
            return QStringLiteral("Единица угла: радианы");
        if (id == QLatin1String("stayOnTopButton"))
            return QStringLiteral("Поверх всех окон");
        if (id == QLatin1String("minimizeButton"))
            return QStringLiteral("Свернуть");
        // State 0 stands for the active program, as FaceOverlay::setActive sets it.
        if (id == QLatin1String("activityMark"))
            return m_control->state() == 0 ? QStringLiteral("Программа активна")
                                           : QStringLiteral("Программа не активна");
        return QString();
    }
    QString description() const
    {
        const QString id = m_control->objectName();
        if (id.startsWith(QLatin1String("fButton")))
            return QStringLiteral("Дополнительные функции клавиш: x², ln, lg, n!, синус и другие");
        if (id.startsWith(QLatin1String("angleSwitch")))
            return QStringLiteral("Переключает градусы и радианы");
        if (id == QLatin1String("stayOnTopButton"))
            return QStringLiteral("Держать калькулятор поверх других окон");
        if (id == QLatin1String("minimizeButton"))
            return QStringLiteral("Свернуть калькулятор");
        if (id == QLatin1String("activityMark"))
            return QStringLiteral("Индикатор активности программы");
        return QString();
    }

    PictureControl* m_control;
    QPointer<CalcWindow> m_window;
};

// The memory label: its caption ("П= -1123.5") read out in words.
class MemoryLabelAccessible : public QAccessibleWidget
{
public:
    explicit MemoryLabelAccessible(FaceLabel* label) : QAccessibleWidget(label, QAccessible::StaticText), m_label(label)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // Takes all that follows the first '='. "П= -1123.5" gives "-1123.5" after trimming,
            // then "минус 1123.5", since a reader may skip a bare minus sign. A caption without
            // '=' leaves the value empty.
            QString value = m_label->text().section(QLatin1Char('='), 1).trimmed();
            if (value.startsWith(QLatin1Char('-')))
                value = QStringLiteral("минус ") + value.mid(1);
            return QStringLiteral("Память: ") + value;
        }
        if (t == QAccessible::Description)
            return QStringLiteral("Число в памяти калькулятора");
        return QAccessibleWidget::text(t);
    }

private:
    FaceLabel* m_label;
};

// The log panel as a named pane; all but its name and description comes from QAccessibleWidget.
class LogPanelAccessible : public QAccessibleWidget
{
public:
    explicit LogPanelAccessible(LogPanel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Лог вычислений");
        if (t == QAccessible::Description)
            return QStringLiteral("Последние строки вычислений");
        return QAccessibleWidget::text(t);
    }
};

// Qt calls this with the object's class name and, after a null answer, with the names of its base
// classes in turn. Null therefore means "not ours" and leads to Qt's standard interface. The names
// are taken from the meta-objects, so they carry the namespace as Qt passes it.
QAccessibleInterface* faceInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(CalcWindow::staticMetaObject.className())) {
        if (auto* window = qobject_cast<CalcWindow*>(object))
            return new WindowAccessible(window);
    } else if (className == QLatin1String(PictureControl::staticMetaObject.className())) {
        auto* control = qobject_cast<PictureControl*>(object);
        // Presses are carried out by the window, so a picture control with any other parent is
        // left to Qt.
        auto* window = control ? qobject_cast<CalcWindow*>(control->parentWidget()) : nullptr;
        if (window)
            return new PictureAccessible(control, window);
    } else if (className == QLatin1String(FaceLabel::staticMetaObject.className())) {
        auto* label = qobject_cast<FaceLabel*>(object);
        // Other face labels fall through to null, and Qt reads them as ordinary labels.
        if (label && label->objectName() == QLatin1String("memoryLabel"))
            return new MemoryLabelAccessible(label);
    } else if (className == QLatin1String(LogPanel::staticMetaObject.className())) {
        if (auto* panel = qobject_cast<LogPanel*>(object))
            return new LogPanelAccessible(panel);
    }
    return nullptr;
}

} // namespace

void installFaceAccessibility()
{
    // A local static is initialised once, so later calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(faceInterface);
        return true;
    }();
    (void)installed;
}

QString spokenIndicator(const IndicatorValue& value)
{
    QString spoken = fromUtf8(value.text);
    // The sign is put in front as a word and the marks follow in a fixed order, so equal values
    // give equal strings, which noteShown relies on.
    if (value.negative)
        spoken.prepend(QStringLiteral("минус "));
    if (value.memory)
        spoken += QStringLiteral(", память");
    if (value.error)
        spoken += QStringLiteral(", переполнение");
    return spoken;
}

QString keyDescription(Key key)
{
    // The key's number is the index, unchecked: a new Key needs its description at the same
    // position in the table.
    return QString::fromUtf8(kKeyDescriptions[static_cast<std::size_t>(key)]);
}

} // namespace calc::face
