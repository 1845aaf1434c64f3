// The keyboard on the whole program: key events as the X server delivers them (real X11 key codes
// and keysyms, US and Russian layouts) reach the application-wide hook, which presses the face's
// keys through the window and runs the window and log commands.
#include "input/KeyboardHook.h"
#include "log/ui/LogPanel.h"
#include "platform/x11/X11KeyCodes.h"
#include "shell/Settings.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QWheelEvent>

#include <map>

namespace calc::face::testing {
namespace {

enum class Layout
{
    Us,
    Russian,
};

// A key as X delivers it: key code, keysym, and the text typed.
struct XKey
{
    std::uint32_t code;
    std::uint32_t keysym;
    QString text;
};

XKey xKey(const std::string& name, Layout layout)
{
    // Letters: key code, US keysym, Russian keysym and text.
    struct Letter
    {
        std::uint32_t code;
        std::uint32_t ruKeysym;
        const char16_t* ruText;
    };
    static const std::map<std::string, Letter> letters{
        {"c", {54, 0x6d3, u"с"}}, {"s", {39, 0x6d9, u"ы"}}, {"p", {33, 0x6da, u"з"}}, {"f", {41, 0x6c1, u"а"}},
        {"g", {42, 0x6d0, u"п"}}, {"r", {27, 0x6cb, u"к"}}, {"o", {32, 0x6dd, u"щ"}}, {"v", {55, 0x6cd, u"м"}},
    };
    if (const auto l = letters.find(name); l != letters.end()) {
        if (layout == Layout::Russian)
            return {l->second.code, l->second.ruKeysym, QString::fromUtf16(l->second.ruText)};
        return {l->second.code, static_cast<std::uint32_t>(name[0]), QString::fromStdString(name)};
    }
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        return {static_cast<std::uint32_t>(10 + name[0] - '1'), static_cast<std::uint32_t>(name[0]),
                QString::fromStdString(name)};
    if (name.size() == 3 && name.starts_with("KP") && name[2] >= '0' && name[2] <= '9') {
        static const std::uint32_t codes[] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
        const int digit = name[2] - '0';
        return {codes[digit], static_cast<std::uint32_t>(0xffb0 + digit), QString::fromStdString(name.substr(2))};
    }
    // Keys whose code and keysym do not depend on the layout (the punctuation keys type other
    // texts on a Russian layout; the map never looks at them).
    static const std::map<std::string, XKey> others{
        {"0", {19, '0', "0"}},
        {"-", {20, '-', "-"}},
        {"=", {21, '=', "="}},
        {"/", {61, '/', "/"}},
        {".", {60, '.', "."}},
        {",", {59, ',', ","}},
        {"Enter", {36, 0xff0d, "\r"}},
        {"BS", {22, 0xff08, "\b"}},
        {"Del", {119, 0xffff, ""}},
        {"Esc", {9, 0xff1b, "\x1b"}},
        {"Shift", {50, 0xffe1, ""}},
        {"Ctrl", {37, 0xffe3, ""}},
        {"Right", {114, 0xff53, ""}},
        {"Left", {113, 0xff51, ""}},
        {"Up", {111, 0xff52, ""}},
        {"Down", {116, 0xff54, ""}},
        {"PgUp", {112, 0xff55, ""}},
        {"PgDn", {117, 0xff56, ""}},
        {"NumLock", {77, 0xff7f, ""}},
        {"KP+", {86, 0xffab, "+"}},
        {"KP-", {82, 0xffad, "-"}},
        {"KP*", {63, 0xffaa, "*"}},
        {"KP/", {106, 0xffaf, "/"}},
        {"KP.", {91, 0xffae, "."}},
        {"KPEnter", {104, 0xff8d, "\r"}},
        {"F8", {74, 0xffc5, ""}},
        {"F9", {75, 0xffc6, ""}},
        {"F1", {67, 0xffbe, ""}},
        {"F7", {73, 0xffc4, ""}},
    };
    const auto o = others.find(name);
    EXPECT_NE(o, others.end()) << name;
    return o == others.end() ? XKey{0, 0, {}} : o->second;
}

// A settings window that is shown, as the keyboard sees it.
class ShownSettings : public input::OtherWindows
{
public:
    bool settingsShown() const override { return true; }
};

class Keyboard : public ProgramFixture
{
protected:
    void SetUp() override
    {
        desktop.keyTable = platform::x11::virtualKeyOf;
        startProgram();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // One key event as the X server sends it, to the widget that has the focus (the window
    // itself unless told otherwise).
    void send(const std::string& name, bool press, bool autoRepeat = false, QWidget* to = nullptr)
    {
        const XKey k = xKey(name, layout);
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, k.code,
                        k.keysym, 0, press ? k.text : QString(), autoRepeat);
        event.setTimestamp(++m_time);
        QCoreApplication::sendEvent(to ? to : window, &event);
    }
    void down(const std::string& name, bool autoRepeat = false) { send(name, true, autoRepeat); }
    void up(const std::string& name) { send(name, false); }

    // Plays a script: "1 2 Shift+= 7 =" (A+B: A held while B goes down and up).
    void play(const std::string& script)
    {
        std::istringstream in(script);
        std::string stroke;
        while (in >> stroke) {
            auto plus = stroke.find('+', 1);
            if (plus == stroke.size() - 1)
                plus = std::string::npos; // "KP+" is one key
            const std::string held = plus == std::string::npos ? "" : stroke.substr(0, plus);
            const std::string key = plus == std::string::npos ? stroke : stroke.substr(plus + 1);
            if (!held.empty())
                down(held);
            down(key);
            up(key);
            if (!held.empty())
                up(held);
            settle();
            m_time += kStrokeMs;
        }
    }

    // Plays keys each pressed and let go `gapMs` after the one before, all handled back to back
    // as when they queued up while the program was busy.
    void playQueued(const std::string& keys, std::uint64_t gapMs)
    {
        std::istringstream in(keys);
        std::string key;
        while (in >> key) {
            const std::uint64_t pressTime = m_time;
            send(key, true);
            send(key, false);
            m_time = pressTime + gapMs;
        }
    }

    // A user's pace between keystrokes, well beyond the repeat guard.
    static constexpr std::uint64_t kStrokeMs = 100;

    // The key drawn pressed now, or the empty text.
    std::string pressedName() const
    {
        const auto k = pressedKey();
        return k && keyHit() ? std::string(keyName(k->key)) : std::string();
    }

    void wheel(const QPoint& local, int delta)
    {
        const QPoint global = window->mapToGlobal(local);
        QWheelEvent event(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        event.setTimestamp(++m_time);
        QWidget* under = window->childAt(local);
        QCoreApplication::sendEvent(under ? under : window, &event);
    }

    Layout layout = Layout::Us;
    std::uint64_t m_time = 1000;
};

struct ScriptCase
{
    const char* script;
    const char* regX;
    bool negative;
};

// Both schemes, as a user types them.
const ScriptCase kScripts[] = {
    {"1 2 Shift+= 7 =", "19", false},
    {"1 2 Shift+= 7 Enter", "19", false},
    {"9 / 3 =", "3", false},
    {"8 - 3 =", "5", false},
    {"2 0 0 Shift+8 5 Shift+5", "10", false},
    {"9 s", "3", false},
    {"1 , 5", "1.5", false},
    {"1 . 5 Shift+-", "1.5", true},
    {"5 Ctrl+= c p", "5", false},      // П+, С, ПХ
    {"5 Ctrl+= Ctrl+p p", "0", false}, // СП clears the memory
    {"7 Ctrl+- c p", "7", true},       // П-
    {"1 2 3 BS", "12", false},
    {"1 2 Shift+= 3 = BS", "15", false}, // Backspace on a result does nothing
    {"1 2 Ctrl+BS", "0", false},
    {"1 2 Del", "0", false},
    {"1 2 Ctrl+0", "12000", false},
    {"4 Esc", "0", false},
    {"KP1 KP2 KP+ KP7 KPEnter", "19", false},
    {"KP9 KP/ KP3 KPEnter", "3", false},
    {"KP8 KP- KP3 KP* KP2 KPEnter", "10", false},
    {"KP9 Right+KP*", "3", false},
    {"KP2 KP0 KP0 KP* KP5 Right+KP/", "10", false},
    {"KP1 KP. KP5 Right+KP.", "1.5", true},
    {"KP5 Right+KP+ Right+NumLock Right+KPEnter", "5", false},
    {"KP5 Right+KP- Right+NumLock Right+KPEnter", "5", true},
    {"KP5 Right+KP+ Left+KPEnter Right+KPEnter", "0", false},
    {"KP1 KP2 Right+KP0", "12000", false},
    {"KP4 KP5 BS", "4", false},
};

TEST_F(Keyboard, BothSchemesComputeOnBothLayouts)
{
    for (Layout l : {Layout::Us, Layout::Russian}) {
        for (const ScriptCase& c : kScripts) {
            layout = l;
            play("Esc Ctrl+p");
            play(c.script);
            EXPECT_EQ(state().regX, c.regX) << c.script << (l == Layout::Russian ? " (Russian layout)" : "");
            EXPECT_EQ(state().signX < 0, c.negative) << c.script;
            EXPECT_EQ(pressedName(), "") << c.script << ": every key came up";
        }
    }
}

// Keys that queued up while the program was busy are as far apart as the user typed them: the
// repeat guard swallows only a bounce, whatever the moment the keys are handled.
TEST_F(Keyboard, KeysHandledBackToBackCountByTheTimesTheyWereTyped)
{
    struct Case
    {
        std::uint64_t gapMs;
        const char* regX;
    };
    const Case cases[] = {{60, "122333"}, {20, "122333"}, {19, "123"}, {10, "123"}};
    for (const Case& c : cases) {
        play("Esc");
        playQueued("1 2 2 3 3 3", c.gapMs);
        EXPECT_EQ(state().regX, c.regX) << "keys " << c.gapMs << " ms apart";
        EXPECT_EQ(pressedName(), "");
        m_time += kStrokeMs;
    }
    // The keypad and the main keyboard press the same face key: a bounce across them is one press.
    play("Esc");
    playQueued("7 KP7 KP7", 5);
    EXPECT_EQ(state().regX, "7");
}

TEST_F(Keyboard, AHeldKeyIsPressedOnceAndDrawnDownUntilItsKeyUp)
{
    // Repeats as key-downs only (detectable auto-repeat), then as key-up + key-down pairs
    // marked as repeats.
    for (bool pairs : {false, true}) {
        play("Esc");
        down("5");
        for (int i = 0; i < 25; ++i) {
            if (pairs)
                send("5", false, true);
            down("5", true);
            settle();
        }
        EXPECT_EQ(pressedName(), "5");
        EXPECT_EQ(state().regX, "5");
        up("5");
        EXPECT_EQ(pressedName(), "");
    }
    ASSERT_FALSE(callsWhileBuilt.empty());
    EXPECT_EQ(callsWhileBuilt.front(), "useDetectableAutoRepeat");
}

TEST_F(Keyboard, ShiftFivePressesPercentAndTheFivesKeyUpReleasesIt)
{
    down("Shift");
    down("5");
    EXPECT_EQ(pressedName(), "%");
    up("Shift");
    EXPECT_EQ(pressedName(), "%");
    up("5");
    EXPECT_EQ(pressedName(), "");
}

TEST_F(Keyboard, CtrlZeroShowsTwoZerosBeforeTheThird)
{
    play("1 2");
    std::vector<std::string> shown;
    QObject::connect(&calculator(), &Calculator::indicatorChanged, [&](const IndicatorValue& v) {
        if (!v.text.empty())
            shown.push_back(v.text);
    });
    play("Ctrl+0");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "1200");
    EXPECT_EQ(shown.back(), "12000");
}

TEST_F(Keyboard, RightArrowNumLockClearsAndSwitchesNumLockBackOn)
{
    play("KP7");
    down("Right");
    desktop.numLock = false; // the key itself switched the light off
    down("NumLock");
    EXPECT_EQ(pressedName(), "С");
    EXPECT_TRUE(program->keyboard().map().numLockAsKey());
    up("NumLock");
    up("Right");
    EXPECT_EQ(state().regX, "0");
    EXPECT_TRUE(desktop.numLock);
    EXPECT_EQ(std::count(desktop.calls.begin(), desktop.calls.end(), "pressNumLock"), 1);
    EXPECT_FALSE(program->keyboard().map().numLockAsKey());

    // NumLock alone is left to the user.
    desktop.numLock = false;
    play("NumLock");
    EXPECT_FALSE(desktop.numLock);
    EXPECT_EQ(std::count(desktop.calls.begin(), desktop.calls.end(), "pressNumLock"), 1);
}

TEST_F(Keyboard, EscapeClosesAnOpenSettingsWindowInsteadOfClearing)
{
    ShownSettings settings;
    program->keyboard().setOtherWindows(&settings);
    int closeRequests = 0;
    const auto counter = QObject::connect(&program->keyboard(), &input::KeyboardHook::commandRequested,
                                          [&](Command c) { closeRequests += c == Command::CloseSettings ? 1 : 0; });
    play("4 Esc");
    QObject::disconnect(counter);
    EXPECT_EQ(state().regX, "4");
    EXPECT_EQ(closeRequests, 2); // key-down and key-up, as the other window sees them
    program->keyboard().setOtherWindows(nullptr);
    play("Esc");
    EXPECT_EQ(state().regX, "0");
}

TEST_F(Keyboard, F7AndF1OpenTheSettingsAndHelpWindowsAndEscapeClosesTheSettings)
{
    play("4 F7");
    EXPECT_TRUE(program->settingsDialog().isVisible());
    play("Esc");
    EXPECT_FALSE(program->settingsDialog().isVisible()) << "Escape closes the settings window";
    EXPECT_EQ(state().regX, "4") << "and presses no key";

    play("F1");
    EXPECT_TRUE(program->helpWindow().isShown());
    play("F1");
    int helpWindows = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        helpWindows += w->objectName() == QStringLiteral("helpWindow") ? 1 : 0;
    EXPECT_EQ(helpWindows, 1) << "F1 never opens a second help window";
    EXPECT_TRUE(program->helpWindow().isShown());
}

// Escape in a window or pop-up opened from the settings window closes only that; the key-up that
// follows, when it has closed, closes nothing either.
TEST_F(Keyboard, EscapeInTheRuleListClosesOnlyThat)
{
    play("F7");
    QDialog& settings = program->settingsDialog();
    ASSERT_TRUE(settings.isVisible());

    auto* rules = settings.findChild<QComboBox*>(QStringLiteral("roundingRuleList"));
    ASSERT_NE(rules, nullptr);
    rules->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    QWidget* popup = QApplication::activePopupWidget();
    send("Esc", true, false, popup->focusWidget() ? popup->focusWidget() : popup);
    rules->hidePopup(); // as the pop-up does on its Escape under a window system
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    send("Esc", false, false, &settings);
    EXPECT_TRUE(settings.isVisible()) << "Escape closed the rule list only";

    play("Esc");
    EXPECT_FALSE(settings.isVisible()) << "with nothing open over it, Escape closes the settings window";
}

TEST_F(Keyboard, DisplayOptionsAndDockingAndTheSize)
{
    play("F9");
    EXPECT_TRUE(store().flag(Setting::OnlyDisplay));
    EXPECT_EQ(window->faceForm(), FaceForm::IndicatorOnly);
    play("F9 F8");
    EXPECT_FALSE(store().flag(Setting::OnlyDisplay));
    EXPECT_TRUE(store().flag(Setting::NoKeyboard));
    play("F8");

    const int top = window->y();
    play("Ctrl+Right");
    EXPECT_EQ(window->x(), 1920 - window->width());
    play("Ctrl+Right");
    EXPECT_EQ(window->x(), 0);
    play("Ctrl+Left");
    EXPECT_EQ(window->x(), 1920 - window->width());
    down("Right");
    play("Left");
    up("Right");
    EXPECT_EQ(window->x(), 0);
    EXPECT_EQ(window->y(), top);

    controller().chooseSize(2);
    play("Ctrl+Up");
    EXPECT_EQ(controller().checkedSize(), 3);
    play("Ctrl+Down Ctrl+Down");
    EXPECT_EQ(controller().checkedSize(), 1);
}

TEST_F(Keyboard, WheelScrollsTheLogUnderThePointerElseChangesTheSizeWithCtrl)
{
    setOptions([](FaceSettings& s) { s.showLog = true; });
    controller().chooseSize(2);
    for (int i = 1; i <= 8; ++i)
        play("1 Shift+= " + std::to_string(i) + " =");
    LogViewModel& log = calculator().logView();
    const int top = log.topLine();
    LogPanel* panel = window->logPanel();
    ASSERT_TRUE(panel->isVisible());
    const QPoint overLog = panel->mapTo(window, panel->rect().center());

    down("Ctrl");
    wheel(overLog, 120);
    EXPECT_EQ(log.topLine(), top - 1);
    EXPECT_EQ(controller().checkedSize(), 2);
    wheel(keyPoint("5"), -120);
    EXPECT_EQ(controller().checkedSize(), 1);
    up("Ctrl");

    // Without Ctrl the wheel outside the log scrolls the log too ("ReSize" on).
    const int before = log.topLine();
    wheel(keyPoint("5"), 120);
    EXPECT_EQ(log.topLine(), before - 1);
    EXPECT_EQ(controller().checkedSize(), 1);
    // "ReSize" off: the size without Ctrl.
    store().setFlag(Setting::ReSize, false);
    wheel(keyPoint("5"), 120);
    EXPECT_EQ(controller().checkedSize(), 2);
}

TEST_F(Keyboard, LogKeysMoveTheLog)
{
    setOptions([](FaceSettings& s) { s.showLog = true; });
    controller().chooseSize(2);
    for (int i = 1; i <= 8; ++i)
        play("1 Shift+= " + std::to_string(i) + " =");
    LogViewModel& log = calculator().logView();
    const int end = log.topLine();
    ASSERT_GT(end, 2);
    play("Up");
    EXPECT_EQ(log.topLine(), end - 1);
    play("Down");
    EXPECT_EQ(log.topLine(), end);
    play("PgUp");
    EXPECT_EQ(log.topLine(), end - log.steps().pageStep);
}

TEST_F(Keyboard, CopyAndPasteWithCtrlActOncePerKeyPress)
{
    play("1 2 . 5 Shift+- Ctrl+c");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-12.5"));

    QGuiApplication::clipboard()->setText(QStringLiteral("3,75"));
    play("Ctrl+v");
    EXPECT_EQ(state().regX, "3.75");
    EXPECT_EQ(state().digitCount, 3);

    // A key event that propagates from a child to the window reaches the filter several times
    // and still acts once.
    play("1 2 3");
    send("BS", true, false, window->logPanel()->label());
    send("BS", false, false, window->logPanel()->label());
    EXPECT_EQ(state().regX, "3.7512"); // one character gone, not two
}

TEST_F(Keyboard, AnOpenMenuKeepsItsKeysAndHeldKeysStillComeUp)
{
    down("7");
    menu().popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    QWidget* popup = QApplication::activePopupWidget();
    send("5", true, false, popup);
    up("7");
    EXPECT_EQ(pressedName(), "");
    send("5", false, false, popup);
    popup->close();
    settle();
    EXPECT_EQ(state().regX, "7");
}

TEST_F(Keyboard, ActivationForgetsHeldKeys)
{
    down("Ctrl");
    program->applicationStateChanged(Qt::ApplicationActive);
    play("7 c");
    EXPECT_EQ(state().regX, "0"); // "c" cleared instead of copying
}

TEST_F(Keyboard, FKeyAndAngleUnitRepeatWhileHeld)
{
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    const bool before = state().fMode;
    down("f");
    down("f", true);
    down("f", true);
    up("f");
    EXPECT_NE(state().fMode, before); // three toggles
    const bool radians = state().radians;
    play("g r");
    EXPECT_EQ(state().radians, radians);
    play("Right+PgUp");
    EXPECT_NE(state().radians, radians);
}

} // namespace
} // namespace calc::face::testing
