// The face through Qt's accessibility interfaces, as a screen reader's bridge walks it: the keys as
// named buttons whose press is a click, the indicator read out, the controls over the face named.
#include "support/ProgramFixture.h"

#include "face/FaceAccessibility.h"
#include "log/ui/LogPanel.h"

#include <QAccessible>
#include <QAction>
#include <QSignalSpy>

#include <set>

namespace calc::face::testing {
namespace {

// Walks the children of the window's accessible interface and sorts out those without a QObject,
// which are the keys and the indicator; the controls laid over the face are widgets and are
// reached through of(). The tests look an element up by role and name, act on it through its
// action interface, then compare the result with calculator state, images and recorded signals.
// Looking up any part walks the face, so a test that needs it unwalked must use mouse clicks and
// not these helpers.
class AccessibleFace : public FaceFixture
{
protected:
    QAccessibleInterface* face() const { return QAccessible::queryAccessibleInterface(window); }

    // The children of the face that are no widget: the keys and the indicator.
    std::vector<QAccessibleInterface*> parts() const
    {
        // Collected afresh on each call, in child order, so the result follows the current state
        // of the face and its front is the first key.
        std::vector<QAccessibleInterface*> found;
        QAccessibleInterface* f = face();
        for (int i = 0; i < f->childCount(); ++i) {
            QAccessibleInterface* c = f->child(i);
            // A widget's interface returns its widget from object(); a null object is what tells
            // the painted parts from the controls.
            if (c && !c->object())
                found.push_back(c);
        }
        return found;
    }
    // The name must come from a null-terminated string, since only data() is handed on and the
    // length is not. A miss is recorded with ADD_FAILURE because a fatal assertion can't be used
    // in a function that returns a value; the caller then gets null, which press() turns into a
    // fatal failure.
    QAccessibleInterface* key(std::string_view name) const
    {
        for (QAccessibleInterface* p : parts())
            if (p->role() == QAccessible::Button && p->text(QAccessible::Name) == QString::fromUtf8(name.data()))
                return p;
        ADD_FAILURE() << "no key button " << name;
        return nullptr;
    }
    QAccessibleInterface* indicator() const
    {
        for (QAccessibleInterface* p : parts())
            if (p->text(QAccessible::Name) == QStringLiteral("Индикатор"))
                return p;
        ADD_FAILURE() << "no indicator";
        return nullptr;
    }
    QString indicatorText() const
    {
        QAccessibleTextInterface* text = indicator()->textInterface();
        // Reads the whole range from 0 to characterCount(). The fallback text matches no expected
        // reading, so a lost text interface shows up as a plain mismatch.
        return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text interface)");
    }
    QAccessibleInterface* of(QWidget* w) const { return QAccessible::queryAccessibleInterface(w); }

    // Returns with the key still down: nothing here waits for the release. A fatal failure leaves
    // only this function, so a caller that must stop has to wrap the call, as pressAll does.
    static void press(QAccessibleInterface* iface)
    {
        ASSERT_NE(iface, nullptr);
        QAccessibleActionInterface* action = iface->actionInterface();
        ASSERT_NE(action, nullptr) << iface->text(QAccessible::Name).toStdString();
        ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        action->doAction(QAccessibleActionInterface::pressAction());
    }
    // Presses keys through their actions; each is let go and its blink run out before the next.
    void pressAll(const std::string& keys)
    {
        std::istringstream in(keys);
        for (std::string name; in >> name;) {
            ASSERT_NO_FATAL_FAILURE(press(key(name)));
            // The release comes later, from the event loop, so the wait has to run it. 20000 ms is
            // only an upper limit; the wait ends as soon as the key is up.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !keyHit(); }, 20000)) << "the key was not let go: " << name;
            settle();
        }
    }
};

// A start and presses without an assistive technology make nothing of it: Qt asks for the window's
// interface as it shows the window, but the keys and the indicator wait for a reader to walk them.
TEST_F(AccessibleFace, NothingIsBuiltUntilATechnologyWalksTheFace)
{
    setOptions([](FaceSettings& s) {
        s.memoryLabel = true;
        s.showLog = true;
        s.engine.extendedKeys = true;
    });
    program->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Real mouse clicks, because pressAll would walk the face through key() and spoil the check
    // below.
    clickAll("1 + 2 = П+");
    EXPECT_FALSE(CalcWindowTestAccess::accessibleFaceWalked(*window));
    ASSERT_NE(face(), nullptr);
    // Asking for the window's interface alone builds nothing; it is the childCount() call below
    // that does. The order of these checks is therefore the test itself.
    EXPECT_FALSE(CalcWindowTestAccess::accessibleFaceWalked(*window));
    EXPECT_GT(face()->childCount(), kKeyCount);
    EXPECT_TRUE(CalcWindowTestAccess::accessibleFaceWalked(*window));
}

// Checks each key both ways, from its name to its place and from its place back to the same
// interface.
TEST_F(AccessibleFace, EveryKeyIsAButtonNamedAsTheKeyTableNamesItWhereItIsDrawn)
{
    showAtSize(2);
    QAccessibleInterface* f = face();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->role(), QAccessible::Window);
    std::set<QString> names;
    std::set<QString> descriptions;
    for (int k = 0; k < kKeyCount; ++k) {
        const Key k0 = static_cast<Key>(k);
        // The lookup already proves the role and the name, as key() accepts only a button with
        // exactly this text.
        QAccessibleInterface* b = key(keyName(k0));
        ASSERT_NE(b, nullptr);
        names.insert(b->text(QAccessible::Name));
        descriptions.insert(b->text(QAccessible::Description));
        EXPECT_FALSE(b->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(b->parent(), f);
        // Compares pointers: the index must lead back to the very same interface object, not to an
        // equal one.
        EXPECT_EQ(f->child(f->indexOfChild(b)), b);
        EXPECT_FALSE(b->state().invisible);
        // The button lies over the key's drawing, and the face finds it under its press point.
        const QPoint press = window->mapToGlobal(keyPoint(keyName(k0)));
        EXPECT_TRUE(b->rect().contains(press)) << keyName(k0);
        EXPECT_EQ(f->childAt(press.x(), press.y()), b) << keyName(k0);
    }
    // A set drops duplicates, so a full count means no two keys share a name; the next check does
    // the same for descriptions.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kKeyCount));
    EXPECT_EQ(descriptions.size(), static_cast<std::size_t>(kKeyCount)) << "each key says what it does";
    EXPECT_EQ(parts().size(), static_cast<std::size_t>(kKeyCount + 1)) << "the keys and the indicator";

    // The keys follow the face's rows: the first is the top row's left key.
    EXPECT_EQ(parts().front()->text(QAccessible::Name), QString::fromUtf8(keyName(kGridKeys[0][0]).data()));
}

TEST_F(AccessibleFace, KeysCutOffByTheFaceFormAreNotOnTheScreen)
{
    showAtSize(2);
    setOptions([](FaceSettings& s) { s.onlyDisplay = true; });
    // A cut-off key stays among the children, so key("5") still finds it; it is marked by the
    // invisible state and an empty rectangle.
    EXPECT_TRUE(key("5")->state().invisible);
    EXPECT_TRUE(key("5")->rect().isEmpty());
    EXPECT_FALSE(indicator()->state().invisible);
    // Accessible rectangles are in screen coordinates, while indicatorRect() is in the window's,
    // hence the mapping of the corner.
    EXPECT_EQ(indicator()->rect(), QRect(window->mapToGlobal(indicatorRect().topLeft()), indicatorRect().size()));
    setOptions([](FaceSettings& s) { s.onlyDisplay = false; });
    EXPECT_FALSE(key("5")->state().invisible);
}

// A press through the action reports what a click reports: the press and the release, the
// pressed look, the sound, the blink's end.
TEST_F(AccessibleFace, APressActionDoesWhatAClickDoes)
{
    // With these on, both runs have a pressed look, a sound and a blink to report, so the
    // comparison covers them.
    setOptions([](FaceSettings& s) {
        s.engine.keyDown = true;
        s.engine.sound = true;
        s.engine.blink = true;
    });
    showAtSize(2);
    std::vector<std::string> clicks;
    std::vector<std::string> actions;
    // The connections live as long as the context object, and the lambdas hold the event list by
    // reference. The lists are declared before the context, so they outlive every connection to
    // them. Each press recorded here lands on a key, which is why the optional is read without a
    // check.
    const auto record = [this](std::vector<std::string>& events, QObject* context) {
        QObject::connect(window, &CalcWindow::facePressed, context,
                         [&events](Qt::MouseButton, std::optional<Key> k, quint64) {
                             events.push_back("press " + std::string(keyName(*k)));
                         });
        QObject::connect(window, &CalcWindow::faceReleased, context, [&events] { events.push_back("release"); });
        QObject::connect(&calculator(), &Calculator::keyShownPressed, context,
                         [&events] { events.push_back("drawn down"); });
        QObject::connect(&calculator(), &Calculator::keySoundRequested, context,
                         [&events] { events.push_back("sound"); });
        QObject::connect(&calculator().blinkTimer(), &QTimer::timeout, context,
                         [&events] { events.push_back("blink over"); });
    };

    auto context = std::make_unique<QObject>();
    record(clicks, context.get());
    clickAll("С 1 + 2 =");
    const std::string clickedLine = memoLog().lines().back();
    const QImage clickedFace = faceImage();
    // Replacing the context destroys the old one and its connections, so the second run no longer
    // adds to clicks.
    context = std::make_unique<QObject>();
    record(actions, context.get());
    pressAll("С 1 + 2 =");
    context.reset();

    // A blink shorter than the press ends before the release, as under a slow click: the blinks
    // are counted apart.
    const auto blinks = [](std::vector<std::string>& events) { return std::erase(events, std::string("blink over")); };
    EXPECT_EQ(blinks(actions), blinks(clicks));
    EXPECT_EQ(actions, clicks);
    // Two lists that both lack the sound would also be equal, so its presence is checked on its
    // own.
    EXPECT_NE(std::find(actions.begin(), actions.end(), "sound"), actions.end());
    EXPECT_EQ(state().regX, "3");
    EXPECT_EQ(memoLog().lines().back(), clickedLine);
    EXPECT_EQ(faceImage(), clickedFace) << "every key drawn up again";

    // While the press lasts the key is drawn down, as under the mouse.
    press(key("7"));
    // press() is used here in place of pressAll() because it doesn't wait for the release.
    EXPECT_TRUE(keyHit());
    EXPECT_EQ(pressedKey()->key, Key::Digit7);
    EXPECT_NE(faceImage(), clickedFace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyHit(); }, 20000));
    EXPECT_EQ(faceImage(), clickedFace);
}

TEST_F(AccessibleFace, TheIndicatorReadsTheNumberWithItsMarksInWords)
{
    showAtSize(2);
    QAccessibleInterface* i = indicator();
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->state().readOnly);
    EXPECT_FALSE(i->state().invisible);
    EXPECT_EQ(indicatorText(), QStringLiteral("0"));

    struct Step
    {
        const char* keys;
        const char* read;
    };
    // Each step starts from the state the last one left, so the order matters: П+ adds the memory
    // word, /-/ puts the minus before it, and СП takes the memory word away but keeps the sign.
    // 99999999 + 9 is 100000008, nine digits, which reads as 1.0000000 with the overflow word; СК
    // then drops the word and keeps the digits.
    const Step steps[] = {
        {"С 1 + 2 =", "3"},
        {"П+", "3, память"},
        {"/-/", "минус 3, память"},
        {"СП", "минус 3"},
        {"С 9 9 9 9 9 9 9 9 + 9 =", "1.0000000, переполнение"},
        {"СК", "1.0000000"},
    };
    for (const Step& step : steps) {
        pressAll(step.keys);
        EXPECT_EQ(indicatorText(), QString::fromUtf8(step.read)) << step.keys;
        // The interface was fetched before the first step, so it must give the current reading and
        // not the one from when it was fetched.
        EXPECT_EQ(i->text(QAccessible::Value), QString::fromUtf8(step.read)) << step.keys;
    }
}

TEST_F(AccessibleFace, TheSpokenIndicatorPutsTheMarksIntoWords)
{
    struct Case
    {
        IndicatorValue value;
        const char* spoken;
    };
    // The flags stand for minus, memory and overflow in that order. The last case sets all three
    // and fixes the order of the words: minus before the digits, memory and then overflow after
    // them.
    const Case cases[] = {
        {{"0", false, false, false}, "0"},
        {{"12.5", true, false, false}, "минус 12.5"},
        {{"7", false, true, false}, "7, память"},
        {{"12345678", true, true, true}, "минус 12345678, память, переполнение"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spokenIndicator(c.value), QString::fromUtf8(c.spoken)) << c.spoken;
}

TEST_F(AccessibleFace, TheControlsOverTheFaceAreNamedAndPressAsClicks)
{
    setOptions([](FaceSettings& s) {
        s.engine.extendedKeys = true;
        s.memoryLabel = true;
        s.showLog = true;
        s.activityMark = true;
    });
    showAtSize(2);
    QAccessibleInterface* f = face();
    // Every control is a child of the face, the way a reader walks it.
    for (QWidget* w : {static_cast<QWidget*>(fButton(false)), static_cast<QWidget*>(angleSwitch(false)),
                       static_cast<QWidget*>(stayOnTopButton()), static_cast<QWidget*>(minimizeButton()),
                       static_cast<QWidget*>(memoryLabel()), static_cast<QWidget*>(window->logPanel()),
                       static_cast<QWidget*>(activityMark())}) {
        QAccessibleInterface* c = of(w);
        ASSERT_NE(c, nullptr) << w->objectName().toStdString();
        EXPECT_EQ(c->parent(), f) << w->objectName().toStdString();
        // indexOfChild() gives -1 for an interface that is not a child, so zero or more proves the
        // link from parent to child, as parent() proves the other direction.
        EXPECT_GE(f->indexOfChild(c), 0) << w->objectName().toStdString();
        EXPECT_FALSE(c->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
    }

    QAccessibleInterface* fUp = of(fButton(false));
    EXPECT_EQ(fUp->text(QAccessible::Name), QStringLiteral("F"));
    EXPECT_EQ(fUp->role(), QAccessible::Button);
    EXPECT_FALSE(fUp->state().checked);
    press(fUp);
    EXPECT_TRUE(state().fMode);
    // The button is asked for again with true, to match the mode the press has just switched on.
    EXPECT_TRUE(of(fButton(true))->state().checked);
    press(of(fButton(true)));
    EXPECT_FALSE(state().fMode);

    EXPECT_EQ(of(angleSwitch(false))->text(QAccessible::Name), QStringLiteral("Единица угла: градусы"));
    press(of(angleSwitch(false)));
    EXPECT_TRUE(state().radians);
    // The name carries the unit, so it has to change with the switch.
    EXPECT_EQ(of(angleSwitch(true))->text(QAccessible::Name), QStringLiteral("Единица угла: радианы"));

    QAccessibleInterface* pin = of(stayOnTopButton());
    EXPECT_EQ(pin->text(QAccessible::Name), QStringLiteral("Поверх всех окон"));
    press(pin);
    EXPECT_TRUE(action(Command::StayOnTop)->isChecked());
    EXPECT_TRUE(pin->state().checked);
    QAccessibleInterface* minimize = of(minimizeButton());
    EXPECT_EQ(minimize->text(QAccessible::Name), QStringLiteral("Свернуть"));
    // A spy records only signals sent after it is made, so it comes before the press.
    QSignalSpy minimized(window, &CalcWindow::minimizeClicked);
    press(minimize);
    EXPECT_EQ(minimized.count(), 1);

    QAccessibleInterface* mark = of(activityMark());
    // The mark can't be pressed, which may show as no action interface or as one with an empty
    // list; the null test has to come first.
    EXPECT_TRUE(mark->actionInterface() == nullptr || mark->actionInterface()->actionNames().isEmpty());

    pressAll("С 4 5 П+");
    EXPECT_EQ(of(memoryLabel())->text(QAccessible::Name), QStringLiteral("Память: 45"));
    // СП empties the memory of 45 before 1 is subtracted, leaving minus 1; without it 44 would
    // remain.
    pressAll("/-/ СП 1 П-");
    EXPECT_EQ(of(memoryLabel())->text(QAccessible::Name), QStringLiteral("Память: минус 1"));
    EXPECT_EQ(of(window->logPanel())->text(QAccessible::Name), QStringLiteral("Лог вычислений"));
    // The panel's text is read through the label inside it.
    QAccessibleInterface* panel = of(window->logPanel());
    QAccessibleInterface* text = of(window->logPanel()->label());
    EXPECT_GE(panel->indexOfChild(text), 0);
    EXPECT_FALSE(text->text(QAccessible::Name).isEmpty());
}

} // namespace
} // namespace calc::face::testing
