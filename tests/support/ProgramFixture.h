#pragma once

#include "app/CalcProgram.h"
#include "app/MessageBoxes.h"
#include "face/CalcWindow.h"
#include "face/FaceControls.h"
#include "face/geometry/HitMap.h"
#include "support/FakePlatform.h"
#include "support/TempProgramDir.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace calc::face {

// What the widget tests read off the window: the pictures it paints from and its controls.
struct CalcWindowTestAccess
{
    static QImage faceImage(const CalcWindow& w) { return w.m_picture.shown(); }
    static bool facePacked(const CalcWindow& w) { return w.m_picture.packed(); }
    static const QImage& indicatorImage(const CalcWindow& w) { return w.m_indicator; }
    static QRect indicatorRect(const CalcWindow& w) { return w.indicatorRect(); }
    static std::optional<KeyRect> pressedKey(const CalcWindow& w) { return w.m_heldKey.key(); }
    static QRect pressedKeyArea(const CalcWindow& w)
    {
        return w.m_heldKey.key() ? w.m_picture.keyPixels(*w.m_heldKey.key()) : QRect();
    }
    static int faceTop(const CalcWindow& w) { return w.m_faceTop; }
    static bool keyHit(const CalcWindow& w) { return w.m_heldKey.held(); }
    static bool accessibleFaceWalked(const CalcWindow& w) { return !w.m_accessibleFace.isNull(); }
};

namespace testing {

class RecordedMessages : public MessageBoxes
{
public:
    void show(const std::string& text) override { texts.push_back(text); }
    void showError(const std::string& caption, const std::string& text) override
    {
        texts.push_back(text);
        errorCaptions.push_back(caption);
    }
    // Every message, warnings and errors; the captions of the errors.
    std::vector<std::string> texts;
    std::vector<std::string> errorCaptions;
};

// The whole program in a scratch program folder (with "Sys"), on a pinned 1920 x 1080 screen. The
// window is driven through its own events and the router, and read through the accessors below.
class ProgramFixture : public ::testing::Test
{
protected:
    // Builds the program without starting it: nothing is loaded yet.
    void makeProgram()
    {
        program = std::make_unique<CalcProgram>(m_dir.dir, messages, desktop);
        // What the program asked of the desktop while it was built is kept apart from what the
        // test's own actions ask.
        callsWhileBuilt = desktop.calls;
        desktop.calls.clear();
        window = &program->window();
        controller().setScreenGeometryOverride(QRect(0, 0, 1920, 1080));
    }
    // Builds the program and runs its start: the load, the show.
    void startProgram()
    {
        makeProgram();
        program->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    Calculator& calculator() { return program->calculator(); }
    const EngineState& state() { return program->calculator().state(); }
    MemoLog& memoLog() { return program->calculator().log(); }
    WindowController& controller() { return program->windowController(); }
    CommandRouter& router() { return program->router(); }
    calc::PopupMenu& menu() { return program->menu(); }
    QAction* action(Command command) { return program->menu().action(command); }
    // The menu takes its look and pictures as it first opens.
    void openMenuOnce()
    {
        menu().popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }, 20000));
        menu().close();
    }
    SettingsStore& store() { return program->store(); }

    void showAtSize(int size)
    {
        router().execute(sizeCommand(size));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // --- The window's pictures and controls
    QImage faceImage() const { return CalcWindowTestAccess::faceImage(*window); }
    bool facePacked() const { return CalcWindowTestAccess::facePacked(*window); }
    const QImage& indicatorImage() const { return CalcWindowTestAccess::indicatorImage(*window); }
    QRect indicatorRect() const { return CalcWindowTestAccess::indicatorRect(*window); }
    std::optional<KeyRect> pressedKey() const { return CalcWindowTestAccess::pressedKey(*window); }
    QRect pressedKeyArea() const { return CalcWindowTestAccess::pressedKeyArea(*window); }
    int faceTop() const { return CalcWindowTestAccess::faceTop(*window); }
    bool keyHit() const { return CalcWindowTestAccess::keyHit(*window); }

    template <typename T> T* control(const QString& name) const
    {
        T* c = window->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // Whether a control is on the screen. Labels are made when first shown, so one not made yet
    // is not shown either.
    bool isShown(const QString& name) const
    {
        const QWidget* w = window->findChild<QWidget*>(name);
        return w && w->isVisible();
    }
    FaceLabel* functionLabel(FunctionLabel label) const { return control<FaceLabel>(functionLabelObjectName(label)); }
    FaceLabel* memoryLabel() const { return control<FaceLabel>(QStringLiteral("memoryLabel")); }
    FaceLabel* stripMarkF() const { return control<FaceLabel>(QStringLiteral("stripMarkF")); }
    FaceLabel* stripMarkAngle() const { return control<FaceLabel>(QStringLiteral("stripMarkAngle")); }
    PictureControl* fButton(bool down) const
    {
        return control<PictureControl>(down ? QStringLiteral("fButtonDown") : QStringLiteral("fButtonUp"));
    }
    PictureControl* angleSwitch(bool radians) const
    {
        return control<PictureControl>(radians ? QStringLiteral("angleSwitchRadians")
                                               : QStringLiteral("angleSwitchDegrees"));
    }
    PictureControl* activityMark() const { return control<PictureControl>(QStringLiteral("activityMark")); }
    PictureControl* stayOnTopButton() const { return control<PictureControl>(QStringLiteral("stayOnTopButton")); }
    PictureControl* minimizeButton() const { return control<PictureControl>(QStringLiteral("minimizeButton")); }

    // --- Keys
    // The window point of a key's grid point (the keyboard's press point).
    QPoint keyPoint(std::string_view key) const
    {
        const auto p = gridPointOf(*keyFromName(key), window->layout().width, window->layout().height);
        return QPoint(p->x, p->y + faceTop());
    }

    // A click on the face with real mouse events; the repeat guard and the blink are then run out,
    // as if time had passed.
    void click(std::string_view key)
    {
        const QPoint p = keyPoint(key);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }

    void clickAll(const std::string& keys)
    {
        std::istringstream in(keys);
        std::string key;
        while (in >> key)
            click(key);
    }

    // A press at a point of the face (from the face's top left), through the window's own mouse
    // event; true when it started a drag of the window.
    bool pressAt(Qt::MouseButton button, int x, int y)
    {
        QSignalSpy drag(window, &CalcWindow::dragStarted);
        const QPoint local(x, y + faceTop());
        QMouseEvent press(QEvent::MouseButtonPress, local, window->mapToGlobal(local), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        return drag.count() > 0;
    }
    void releaseAt(Qt::MouseButton button, int x, int y)
    {
        const QPoint local(x, y + faceTop());
        QMouseEvent release(QEvent::MouseButtonRelease, local, window->mapToGlobal(local), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
    }

    void settle()
    {
        calculator().repeatGuard().stop();
        QTimer& blink = calculator().blinkTimer();
        if (blink.isActive()) {
            blink.start(0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !blink.isActive(); }, 20000));
        }
    }

    // Changes options as a user would, through the settings store.
    void setOptions(const std::function<void(FaceSettings&)>& change)
    {
        FaceSettings s = faceSettingsFrom(store());
        change(s);
        SettingsStore& st = store();
        st.setFlag(Setting::Blink, s.engine.blink);
        st.setFlag(Setting::KeyDown, s.engine.keyDown);
        st.setFlag(Setting::Sound, s.engine.sound);
        st.setFlag(Setting::BuffObm, s.engine.copyResultToClipboard);
        st.setFlag(Setting::ShowBtnF, s.engine.extendedKeys);
        st.setFlag(Setting::CBOkr, s.engine.roundKeyEnabled);
        st.setInteger(Setting::EOkr, s.engine.roundingDecimals);
        st.setInteger(Setting::TypeOkr, s.engine.roundingRule);
        st.setFlag(Setting::NoKeyboard, s.noKeyboard);
        st.setFlag(Setting::OnlyDisplay, s.onlyDisplay);
        st.setFlag(Setting::ShowKeybMouse, s.fullFaceOnHover);
        st.setFlag(Setting::NoAlphaMouse, s.opaqueOnHover);
        st.setFlag(Setting::ShowLog, s.showLog);
        st.setFlag(Setting::ShowMem, s.memoryLabel);
        st.setFlag(Setting::InAct, s.activityMark);
        st.setFlag(Setting::ShowSl, s.windowButtons);
        st.setFlag(Setting::ShowNoActSeg, s.inactiveSegments);
    }

    QString programDir() const { return QString::fromStdString(m_dir.dir.string()); }

    calc::test::TempProgramDir m_dir;
    RecordedMessages messages;
    platform::FakePlatform desktop;
    std::vector<std::string> callsWhileBuilt;
    std::unique_ptr<CalcProgram> program;
    CalcWindow* window = nullptr;
};

// The program built, not started, for the tests of the face.
class FaceFixture : public ProgramFixture
{
protected:
    void SetUp() override { makeProgram(); }
};

} // namespace testing
} // namespace calc::face
