// The program's wiring of the settings store into the window: what the start, the end and the
// window's own events read from and write to sys.ini, and what the stored values do to the face.
#include "app/CalcProgram.h"
#include "app/MessageBoxes.h"
#include "face/FaceControls.h"
#include "log/ui/LogPanel.h"
#include "shell/IniFile.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace calc {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

using face::testing::RecordedMessages;

// A program in a scratch folder with "Sys", on a pinned 1920 x 1080 screen, started after the test
// has put its settings file in place.
class Program : public face::testing::ProgramFixture
{
protected:
    fs::path dir() const { return m_dir.dir; }
    fs::path ini() const { return settingsFilePath(dir()); }

    // Writes only the given keys, so those left in the file by an earlier start in the same test
    // remain. An ASSERT that fails here leaves this helper, not the test that called it.
    void putSettings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        IniFile file(ini());
        for (const auto& [key, value] : values)
            ASSERT_TRUE(file.write("Settings", key, value));
    }
    // Opens the file anew on each call, so the answer is what has reached the disk. The fallback
    // tells a missing key from one with an empty value.
    std::string fileValue(const std::string& key) const { return IniFile(ini()).read("Settings", key, "<none>"); }
    // Returns the keys in file order, each being the text before the first '='. Lines without one,
    // such as the section header, are passed over, and a file that cannot be opened gives an empty
    // list.
    Strings keysInFile() const
    {
        Strings keys;
        QFile f(QString::fromStdString(ini().string()));
        if (!f.open(QIODevice::ReadOnly))
            return keys;
        std::istringstream in(f.readAll().toStdString());
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                keys.push_back(line.substr(0, eq));
        }
        return keys;
    }

    // Keys pressed as the face presses them; the blink is run out as if time had passed.
    void press(const std::string& keys)
    {
        // Blanks separate the keys, so "П+" is one key and not two.
        std::istringstream in(keys);
        for (std::string key; in >> key;) {
            // The name must be one that keyFromName knows, as its result is dereferenced
            // unchecked.
            calculator().pressKey(*keyFromName(key));
            settle();
        }
    }
};

// Taken from the settings table itself, so a setting added there is expected in the file without a
// change here. Sorted, because the comparison is about which keys are written and not their order.
Strings allKeysSorted()
{
    Strings keys;
    for (const SettingDef& def : kSettingTable)
        keys.emplace_back(def.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST_F(Program, AFirstStartWritesTheSizeKeysAndTheCentredPlace)
{
    startProgram();
    EXPECT_FALSE(program->settingsFileExistedAtStart());
    // Compared unsorted: exactly these six keys, in this order, and no other setting yet.
    EXPECT_EQ(keysInFile(), (Strings{"Size1", "Size2", "Size3", "Size4", "PositionTop", "PositionLeft"}));
    // The four flags are joined in order, so "0100" says that size 2, and only that one, is
    // chosen.
    EXPECT_EQ(fileValue("Size1") + fileValue("Size2") + fileValue("Size3") + fileValue("Size4"), "0100");
    // Centred at the layout's paint, before the place was written: (1920 - 266) / 2, (1080 - 479) / 2.
    EXPECT_EQ(window->size(), QSize(266, 479));
    EXPECT_EQ(window->pos(), QPoint(827, 300));
    EXPECT_EQ(fileValue("PositionTop"), "300");
    EXPECT_EQ(fileValue("PositionLeft"), "827");
    EXPECT_TRUE(action(sizeCommand(2))->isChecked());

    // The first activation reads the place back from the file: the window stays where it is.
    controller().windowActivated();
    EXPECT_EQ(window->pos(), QPoint(827, 300));
    EXPECT_EQ(controller().showState(), ShowState::Shown);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(Program, TheEndWritesAllKeysFromTheLiveValuesAndTheLog)
{
    startProgram();
    action(sizeCommand(3))->trigger();
    // The sum 5 is added to the memory by "П+", which is why RM is expected as "+5" below; the log
    // gets the same calculation.
    press("2 + 3 = П+");
    store().setFlag(Setting::ShowLog, true);
    // x is 100 and y is 200, so PositionLeft must be 100 and PositionTop 200; two different
    // numbers expose a swap.
    window->move(100, 200);
    program->end();

    Strings keys = keysInFile();
    // The count is checked before the names, so a missing or doubled key shows as a plain number
    // first.
    EXPECT_EQ(keys.size(), kSettingCount);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, allKeysSorted());
    EXPECT_EQ(fileValue("Size1") + fileValue("Size2") + fileValue("Size3") + fileValue("Size4"), "0010");
    EXPECT_EQ(fileValue("PositionTop"), "200");
    EXPECT_EQ(fileValue("PositionLeft"), "100");
    EXPECT_EQ(fileValue("ShowLog"), "1");
    EXPECT_EQ(fileValue("RM"), "+5");
    EXPECT_EQ(fileValue("TypeOkr"), "-1");
    EXPECT_EQ(fileValue("AlwaysTop"), "0");

    QFile log(QString::fromStdString((dir() / "Sys" / "log.txt").string()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds the no-break space as the single byte A0, as in Windows-1251. The literal is
    // split because "\xA05" would be read as one longer escape.
    EXPECT_TRUE(log.readAll().startsWith("2 + 3 =\xA0"
                                         "5\r\n"));
}

TEST_F(Program, NumLockIsPressedAtTheStartUntilItEndsOn)
{
    // Three presses when the key was off (off, on, off, on), two when it was on; none when the
    // option is off. The watch runs only with the option on.
    struct Case
    {
        const char* option;
        bool keyWasOn;
        long presses;
    };
    for (const Case c : {Case{"1", false, 3}, Case{"1", true, 2}, Case{"0", false, 0}, Case{"0", true, 0}}) {
        // The earlier program is destroyed before its settings and the desktop's key are changed,
        // so it cannot take part in the next case.
        program.reset();
        putSettings({{"NumLock", c.option}});
        desktop.numLock = c.keyWasOn;
        // Cleared after the reset, so the count below covers this start alone.
        desktop.calls.clear();
        startProgram();
        EXPECT_EQ(std::count(desktop.calls.begin(), desktop.calls.end(), "pressNumLock"), c.presses)
            << c.option << " " << c.keyWasOn;
        // A case expects presses exactly when the option is on, so the same figure tells whether
        // the watch should run.
        EXPECT_EQ(program->numLockActivation().watchRunning(), c.presses > 0);
        if (c.presses > 0) {
            EXPECT_TRUE(desktop.numLock);
        }
    }
}

TEST_F(Program, TheStoredKeySoundIsOpenedOnlyFromTheSoundFolder)
{
    fs::create_directories(dir() / "Sys" / "Sound");
    // Four bytes are no complete sound, but the test looks only at which path is chosen.
    std::ofstream(dir() / "Sys" / "Sound" / "click.wav") << "RIFF";
    // A file of that name does exist beside "Sys": put after the program's folder, "/x.wav" would
    // lead to it, so a name that leaves the sound folder is tried with a target in place.
    std::ofstream(dir() / "x.wav") << "RIFF";
    for (const char* name : {"missing.wav", "", "/x.wav"}) {
        program.reset();
        putSettings({{"Sound", "1"}, {"FileSound", name}});
        startProgram();
        EXPECT_TRUE(program->keySound().file().empty()) << name;
    }
    program.reset();
    // "Sound" is still "1" in the file from the loop above; only the name is replaced.
    putSettings({{"FileSound", "click.wav"}});
    startProgram();
    EXPECT_EQ(program->keySound().file().filename(), "click.wav");
}

TEST_F(Program, TheStoredSizeIsLaidOut)
{
    // All four flags are written, so exactly one is set whatever the defaults are.
    putSettings({{"Size1", "0"}, {"Size2", "0"}, {"Size3", "1"}, {"Size4", "0"}});
    startProgram();
    EXPECT_EQ(window->size(), QSize(355, 639));
    EXPECT_EQ(controller().checkedSize(), 3);
    EXPECT_TRUE(action(sizeCommand(3))->isChecked());
    EXPECT_FALSE(action(sizeCommand(2))->isChecked());
    // The start must not put the default size back into the file.
    EXPECT_EQ(fileValue("Size3"), "1");
}

TEST_F(Program, StoredOptionsShowTheirControls)
{
    startProgram();
    // The hidden state is checked first; otherwise controls that were always visible would pass
    // the second half.
    EXPECT_FALSE(isShown(QStringLiteral("memoryLabel")));
    EXPECT_FALSE(window->logPanel()->isVisible());
    EXPECT_FALSE(isShown(face::functionLabelObjectName(face::FunctionLabel::LN)));
    program.reset();

    putSettings({{"ShowMem", "1"}, {"ShowLog", "1"}, {"ShowBtnF", "1"}});
    startProgram();
    EXPECT_TRUE(memoryLabel()->isVisible());
    EXPECT_TRUE(window->logPanel()->isVisible());
    EXPECT_TRUE(functionLabel(face::FunctionLabel::LN)->isVisible());
    EXPECT_TRUE(fButton(false)->isVisible());
    EXPECT_TRUE(angleSwitch(false)->isVisible());
    // ShowBtnF does more than show labels: it also switches on the engine's extended keys.
    EXPECT_TRUE(faceSettingsFrom(store()).engine.extendedKeys);
}

// The window shows before any of its controls: showing a control is what first sets up the
// accessibility layer, which must not hold the window back. The controls follow before the first
// paint, and the shape then takes in the window buttons beside the face.
TEST_F(Program, TheControlsFollowTheWindowsFirstShow)
{
    putSettings({{"ShowMem", "1"}, {"ShowLog", "1"}, {"ShowBtnF", "1"}});
    // Made and started in separate steps, so that the moment between the window's show and its
    // first exposure can be looked at.
    makeProgram();
    program->start();
    ASSERT_TRUE(window->isVisible());
    // Walks through all descendants, not just direct children, so no nested control may be visible
    // early either.
    for (const QWidget* child : window->findChildren<QWidget*>())
        EXPECT_FALSE(child->isVisible()) << child->objectName().toStdString();
    // Takes the window's mask away from the button's rectangle; nothing left over means that the
    // button lies wholly inside the shape. Both are read at each call, so the same check serves
    // before and after the controls appear.
    const auto buttonInShape = [&] {
        return QRegion(stayOnTopButton()->geometry()).subtracted(window->mask()).isEmpty();
    };
    EXPECT_FALSE(buttonInShape());

    // Waiting runs the event loop, which gives the postponed showing of the controls its chance;
    // before this line no events are processed by the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(stayOnTopButton()->isVisible());
    EXPECT_TRUE(memoryLabel()->isVisible());
    EXPECT_TRUE(window->logPanel()->isVisible());
    EXPECT_TRUE(functionLabel(face::FunctionLabel::LN)->isVisible());
    EXPECT_TRUE(buttonInShape());
}

TEST_F(Program, TheStoredMemoryIsShownOnTheLabel)
{
    putSettings({{"ShowMem", "1"}, {"RM", "-12.5"}});
    startProgram();
    // The memory is held as a sign and unsigned digits, so "-12.5" is split into -1 and "12.5";
    // the label and the file join them again.
    EXPECT_EQ(state().signM, -1);
    EXPECT_EQ(state().regM, "12.5");
    EXPECT_EQ(memoryLabel()->text(), QStringLiteral("П= -12.5"));
    program->end();
    EXPECT_EQ(fileValue("RM"), "-12.5");
}

TEST_F(Program, AMalformedValueIsReportedAndTheStartGoesOn)
{
    // A stored memory needs its sign: "12.5" is malformed, while "-12.5" in the test above is
    // accepted.
    putSettings({{"Tray", "x"}, {"RM", "12.5"}});
    startProgram();
    // Both faults are reported, in this order, so the first does not end the reading of the
    // settings.
    EXPECT_EQ(messages.texts, (Strings{SettingsStore::malformedValueMessage("Tray", "x"),
                                       SettingsStore::malformedValueMessage("RM", "12.5")}));
    // The flag reads true although its text was unusable, and the memory falls back to zero.
    EXPECT_TRUE(store().flag(Setting::Tray));
    EXPECT_EQ(calculator().memoryCaption(), QStringLiteral("П= 0"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Program, DeactivationWritesTheMemoryOnlyAfterAChangeOfTheLog)
{
    startProgram();
    // The start refreshes the log view, which counts as a change.
    program->applicationStateChanged(Qt::ApplicationInactive);
    // Zero is written with a sign too, in the form that the next start can read.
    EXPECT_EQ(fileValue("RM"), "+0");

    // A marker put into the file behind the program's back. The memory is still zero, so an
    // unneeded write at the next deactivation would replace it with "+0".
    IniFile(ini()).write("Settings", "RM", "+99");
    program->applicationStateChanged(Qt::ApplicationActive);
    program->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(fileValue("RM"), "+99");

    program->applicationStateChanged(Qt::ApplicationActive);
    // Changes the log and the memory together; the next deactivation must therefore overwrite the
    // marker.
    press("2 + 3 = П+");
    program->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(fileValue("RM"), "+5");
    EXPECT_TRUE(QFile::exists(QString::fromStdString((dir() / "Sys" / "log.txt").string())));
}

TEST_F(Program, TheWindowOpensAtItsStoredPlaceOrCentred)
{
    // Top comes first in the settings but is y in the point: 40 and 50 become QPoint(50, 40).
    putSettings({{"Position", "1"}, {"PositionTop", "40"}, {"PositionLeft", "50"}});
    startProgram();
    EXPECT_TRUE(program->settingsFileExistedAtStart());
    EXPECT_EQ(window->pos(), QPoint(50, 40));
    program.reset();

    // The stored 40 and 50 stay in the file; switching the option off must be enough to make the
    // start ignore them.
    putSettings({{"Position", "0"}});
    startProgram();
    EXPECT_EQ(window->pos(), QPoint(827, 300));
    controller().windowActivated();
    EXPECT_EQ(window->pos(), QPoint(827, 300));
    EXPECT_EQ(fileValue("PositionTop"), "40") << "only a full save writes the place";
}

TEST_F(Program, APlaceOffEveryScreenOpensOnThePrimaryScreenAndIsSavedSo)
{
    // A 266 x 479 window; a second screen right of the 1920 x 1080 primary one.
    desktop.otherScreens = {{1920, 0, 1280, 1024}};
    struct Case
    {
        const char* top;
        const char* left;
        QPoint expected;
    };
    // A place is kept while any part of the window is on a screen: at (-200, -400) a corner of 66
    // x 79 pixels remains. Otherwise each coordinate is brought into the primary screen, at most
    // 1920 - 266 = 1654 and 1080 - 479 = 601. At left -266 the right edge just meets the screen
    // and nothing shows, so x becomes 0 while y = 500 is kept. Numbers beyond int are treated as
    // the nearest end, without a message.
    const Case cases[] = {
        {"40", "2500", {2500, 40}},     // on the second screen
        {"-400", "-200", {-200, -400}}, // partly on the primary screen
        {"2147483647", "2147483647", {1654, 601}},
        {"-2147483648", "-99999999999", {0, 0}},
        {"500", "-266", {0, 500}},   // just off the left edge
        {"1080", "100", {100, 601}}, // just below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + ", " + c.left);
        putSettings({{"Position", "1"}, {"PositionTop", c.top}, {"PositionLeft", c.left}});
        startProgram();
        // The activation reads the file again, which still holds the place off the screens, so it
        // has to correct it in the same way as the start.
        controller().windowActivated();
        EXPECT_EQ(window->pos(), c.expected);
        EXPECT_TRUE(messages.texts.empty());
        // The full save at the end is what puts the corrected place into the file.
        program->end();
        EXPECT_EQ(fileValue("PositionTop"), std::to_string(c.expected.y()));
        EXPECT_EQ(fileValue("PositionLeft"), std::to_string(c.expected.x()));
        program.reset();
    }
}

TEST_F(Program, TheFirstActivationMovesTheWindowToThePlaceInTheFile)
{
    putSettings({{"Position", "1"}, {"PositionTop", "40"}, {"PositionLeft", "50"}});
    makeProgram();
    // Keeps the show from activating the window, which would use up the one activation that this
    // test wants to cause itself.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    program->start();
    ASSERT_EQ(window->pos(), QPoint(50, 40));

    // Changed after the start, so the window can only get to (80, 70) if the activation reads the
    // file and not a remembered value.
    putSettings({{"PositionTop", "70"}, {"PositionLeft", "80"}});
    controller().windowActivated();
    EXPECT_EQ(window->pos(), QPoint(80, 70));
    window->move(5, 5);
    controller().windowActivated(); // only the first activation places the window
    EXPECT_EQ(window->pos(), QPoint(5, 5));
}

TEST_F(Program, StayOnTopIsAppliedInPlaceAndWritten)
{
    putSettings({{"AlwaysTop", "1"}});
    startProgram();
    EXPECT_TRUE(action(Command::StayOnTop)->isChecked());
    // The next line dereferences the handle, which exists only once the native window has been
    // created.
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(stayOnTopButton()->state(), 1);
    // Remembered for comparison: changing this flag through Qt's setWindowFlags can create a new
    // native window and hides the widget.
    const WId native = window->winId();
    // Drops the calls made by the start, so the list below must hold the one call of the switch
    // and nothing else.
    desktop.clearCalls();

    action(Command::StayOnTop)->trigger(); // the menu item "Поверх всех окон"
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The whole list is compared, so a second call or a detour through another desktop function
    // fails too.
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"setStayOnTop 0"})) << "switched in place by the desktop";
    EXPECT_EQ(window->winId(), native) << "the native window is kept, not made anew";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stayOnTopButton()->state(), 0);
    EXPECT_EQ(fileValue("AlwaysTop"), "0");

    // Back on again, to show that the switch works and is written in both directions.
    action(Command::StayOnTop)->trigger();
    EXPECT_EQ(fileValue("AlwaysTop"), "1");
    EXPECT_TRUE(desktop.onTop);
}

TEST_F(Program, AValueGivenToTheStoreReachesTheFaceOnce)
{
    startProgram();
    // Counts the layouts from here on; the one made by the start came earlier and is not included.
    QSignalSpy laidOut(&controller(), &WindowController::laidOut);

    store().setFlag(Setting::NoKeyboard, true);
    EXPECT_EQ(laidOut.count(), 1);
    EXPECT_EQ(window->faceForm(), face::FaceForm::NoKeyboard);
    // 479 is the height of the full face at size 2, which must shrink without the keyboard.
    EXPECT_LT(window->height(), 479);
    EXPECT_TRUE(faceSettingsFrom(store()).noKeyboard);

    store().setFlag(Setting::ShowLog, true);
    EXPECT_TRUE(window->logPanel()->isVisible());
    store().setFlag(Setting::ShowNoActSeg, false);
    EXPECT_FALSE(faceSettingsFrom(store()).inactiveSegments);
    store().setInteger(Setting::TypeOkr, 2);
    EXPECT_EQ(faceSettingsFrom(store()).engine.roundingRule, 2);
    // Still one: the log, the inactive segments and the rounding rule took effect without laying
    // the face out again.
    EXPECT_EQ(laidOut.count(), 1);

    store().setFlag(Setting::NoKeyboard, false);
    EXPECT_EQ(laidOut.count(), 2);
    EXPECT_EQ(window->height(), 479);
}

TEST_F(Program, WithoutTheSysFolderTheFailureIsReportedOnceAndNothingIsCreated)
{
    // Removes only an empty folder, so this also requires that nothing has been put into "Sys"
    // before the start.
    ASSERT_TRUE(fs::remove(dir() / "Sys"));
    startProgram();
    const std::string failed = SettingsStore::writeFailedMessage(ini());
    // A first start writes six keys, and each write fails here; the user must see one message and
    // not six.
    EXPECT_EQ(messages.texts, (Strings{failed})) << "the load's writes fail together";
    EXPECT_EQ(window->size(), QSize(266, 479));
    program->end();
    EXPECT_EQ(messages.texts.size(), 1u) << "the same file failing again at the end is not reported again";
    EXPECT_FALSE(fs::exists(dir() / "Sys"));
}

TEST_F(Program, TheRestoreRequestBringsAMinimizedWindowBack)
{
    startProgram();
    window->showMinimized();
    // Without this, a platform that ignores the request to minimize would let the test pass with
    // nothing restored.
    ASSERT_TRUE(window->isMinimized());
    program->restore();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST(MessageBoxes, AnErrorThatEscapesTheStartIsShownWithItsMessageAndEndsTheProgram)
{
    RecordedMessages messages;
    bool after = false;
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void, not the int status of a run.
    const int status = runShowingErrors(messages, [&after]() -> int {
        throw std::runtime_error("Не удалось создать окно");
        after = true;
    });
    // Only "not zero" is required; the exact status of a failed run is left open.
    EXPECT_NE(status, 0);
    EXPECT_FALSE(after);
    EXPECT_EQ(messages.texts, Strings{"Не удалось создать окно"});

    // A status other than 0 or 1 shows that the run's own result is passed on and not reduced to
    // success or failure.
    EXPECT_EQ(runShowingErrors(messages, [] { return 3; }), 3) << "a run that ends normally keeps its status";
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST(MessageBoxes, UnderATestRunTheTextGoesToStandardError)
{
    // Set before the message is shown, so the text goes to standard error and no box waits for a
    // click that never comes in a test run.
    qputenv(QtMessageBoxes::kSuppressVariable, "1");
    ::testing::internal::CaptureStderr();
    QtMessageBoxes().show("Не удалось записать файл настроек \"x\".");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    qunsetenv(QtMessageBoxes::kSuppressVariable);
    EXPECT_NE(err.find("Не удалось записать файл настроек \"x\"."), std::string::npos) << err;
}

} // namespace
} // namespace calc
