// The settings window inside the whole program: every control against the window's table, the
// values shown live from every side, the change actions, the two presets, the saves on closing,
// the autostart entry and the key sound's player.
#include "shell/ui/SettingsDialog.h"
#include "log/ui/LogPanel.h"
#include "shell/IniFile.h"
#include "shell/sound/SoundPlayer.h"
#include "support/ProgramFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace calc {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A player that records what it is asked, so that the tests see every open and every play.
class RecordingPlayer : public sound::SoundPlayer
{
public:
    explicit RecordingPlayer(Strings& events) : m_events(events) {}
    // A file named "Bad.wav" cannot be opened.
    std::string open(const std::string& path) override
    {
        const std::string name = fs::path(path).filename().string();
        m_events.push_back("open " + name);
        m_open = name != "Bad.wav";
        return m_open ? std::string() : "not a wave file";
    }
    bool isOpen() const override { return m_open; }
    bool isPlaying() const override { return false; }
    void play() override { m_events.push_back("play"); }

private:
    Strings& m_events;
    bool m_open = false;
};

class SettingsWindow : public face::testing::ProgramFixture
{
protected:
    fs::path ini() const { return settingsFilePath(m_dir.dir); }
    fs::path soundFolder() const { return m_dir.dir / "Sys" / "Sound"; }
    void putSettings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        IniFile file(ini());
        for (const auto& [key, value] : values)
            ASSERT_TRUE(file.write("Settings", key, value));
    }
    std::string fileValue(const std::string& key) const { return IniFile(ini()).read("Settings", key, "<none>"); }
    void putSoundFile(const std::string& name)
    {
        fs::create_directories(soundFolder());
        std::ofstream(soundFolder() / name) << "RIFF";
    }

    // Starts the program with the recording player in place of the audio back end.
    void start()
    {
        makeProgram();
        program->keySound().setBackendLoader([this] { return std::make_unique<RecordingPlayer>(sounds); });
        program->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // With the sound on, the back end is made ready at the user's first touch, and not before:
        // here the pointer moving over the face.
        if (store().flag(Setting::Sound)) {
            QCoreApplication::processEvents();
            ASSERT_FALSE(program->keySound().backendLoaded()) << "the audio back end was loaded before the user came";
            QTest::mouseMove(window, QPoint(20, 20));
            ASSERT_TRUE(QTest::qWaitFor([&] { return program->keySound().backendLoaded(); }, 5000));
        }
    }
    void openDialog()
    {
        menu().action(Command::Settings)->trigger();
        ASSERT_TRUE(dialog().isVisible());
    }

    SettingsDialog& dialog() { return program->settingsDialog(); }
    template <typename T> T* widget(std::string_view name) { return qobject_cast<T*>(dialog().control(name)); }
    QAbstractButton* button(std::string_view name) { return widget<QAbstractButton>(name); }
    QAbstractButton* pushButton(const char* name) { return dialog().findChild<QAbstractButton*>(name); }
    // A click with real mouse events, as the user gives it.
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2)); }
    bool checked(std::string_view name) { return button(name)->isChecked(); }

    Strings sounds;
};

struct ControlRow
{
    const char* name;
    const char* caption; // nullptr for the controls without one
    const char* group;
    const char* key; // nullptr for the sound file's button
};

// The window's controls as they are to be: caption, group and setting.
const std::vector<ControlRow> kExpectedControls = {
    {"autorunBox", "Автозагрузка (и см. пункт ниже)", " Поведение ", "AvtoRun"},
    {"minimizeAtStartBox", "Сворачивать программу при запуске", " Поведение ", "Min1"},
    {"numLockBox", "Активация по клавише \"NumLock\"", " Поведение ", "NumLock"},
    {"trayBox", "Сворачивать программу в трей", " Поведение ", "Tray"},
    {"singleCopyBox", "Запретить запуск нескольких копий программы", " Поведение ", "NoCopyPrg"},
    {"stayOnTopBox", "Поверх всех окон", " Поведение ", "AlwaysTop"},
    {"windowButtonsBox", "Отображать кнопки \"Сворачивать...\" и \"Поверх...\"", " Поведение ", "ShowSl"},
    {"positionBox", "Запомнить расположение на экране", " Поведение ", "Position"},
    {"magnetBox", "Прилипать к краям экрана", " Поведение ", "Magnet"},
    {"blinkBox", "Моргать индикатором при вычислениях", " Поведение ", "Blink"},
    {"inactiveSegmentsBox", "Отображать и неактивные сегменты индикатора", " Поведение ", "ShowNoActSeg"},
    {"keyDownBox", "Показывать нажатие клавиш", " Поведение ", "KeyDown"},
    {"soundBox", "Звук.  Файл:", " Поведение ", "Sound"},
    {"soundFileField", nullptr, " Поведение ", "FileSound"},
    {"soundFileButton", nullptr, " Поведение ", "FileSound"},
    {"translucencyBox", "Прозрачность", " Поведение ", "Alpha"},
    {"translucencySlider", nullptr, " Поведение ", "AlphaValue"},
    {"opaqueOnHoverBox", "Отключать прозрачность при наведении мыши", " Поведение ", "NoAlphaMouse"},
    {"clipboardBox", "Результат вычислений в буфер обмена", " Поведение ", "BuffObm"},
    {"size1Button", "малый", " Размер ", "Size1"},
    {"size2Button", "нормальный", " Размер ", "Size2"},
    {"size3Button", "большой", " Размер ", "Size3"},
    {"size4Button", "по высоте экрана", " Размер ", "Size4"},
    {"wheelWithCtrlButton", "Прокрутка мышью + Ctrl", " Изменять размер ", "ReSize"},
    {"wheelAloneButton", "Прокрутка мышью", " Изменять размер ", "ReSize"},
    {"noKeyboardBox", "Не отображать клавиатуру  [F8]", " Уменьшить размер по-другому ", "NoKeyboard"},
    {"onlyDisplayBox", "Отобразить только индикатор  [F9]", " Уменьшить размер по-другому ", "OnlyDisplay"},
    {"fullOnHoverBox", "Отобразить полностью при наведении мыши", " Уменьшить размер по-другому ", "ShowKeybMouse"},
    {"logBox", "Лог (двойной клик на логе блокирует автопрокрутку)", " Расширение функционала ", "ShowLog"},
    {"memoryBox", "Отображать значение в памяти", " Расширение функционала ", "ShowMem"},
    {"extendedKeysBox", "Кнопки расширения функционала программы", " Расширение функционала ", "ShowBtnF"},
    {"activityMarkBox", "Индикатор активности программы", " Расширение функционала ", "InAct"},
    {"roundingBox", "Округлять при нажатии на [O] до ", " Расширение функционала ", "CBOkr"},
    {"roundingDigitsField", nullptr, " Расширение функционала ", "EOkr"},
    {"roundingRuleList", nullptr, " Расширение функционала ", "TypeOkr"},
};

TEST_F(SettingsWindow, EveryControlHasItsCaptionGroupAndSetting)
{
    start();
    openDialog();
    ASSERT_EQ(kSettingsControls.size(), kExpectedControls.size());
    for (std::size_t i = 0; i < kExpectedControls.size(); ++i) {
        const ControlRow& row = kExpectedControls[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kSettingsControls[i].name, row.name);
        EXPECT_EQ(keyOf(kSettingsControls[i].setting), row.key);
        QWidget* w = dialog().findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(w, nullptr);
        if (row.caption) {
            ASSERT_NE(qobject_cast<QAbstractButton*>(w), nullptr);
            EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text().toStdString(), row.caption);
        }
        auto* group = qobject_cast<QGroupBox*>(w->parentWidget());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title().toStdString(), row.group);
        const QRect inWindow(w->mapTo(&dialog(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(dialog().rect().contains(inWindow));
        EXPECT_EQ(SettingsDialog::placeInWindow(row.name), inWindow);
    }

    // The window itself: caption, fixed client size, a close box only, on top, modal, centred.
    EXPECT_EQ(dialog().windowTitle().toStdString(), "Настройки \"Calc_TR48\"");
    EXPECT_EQ(dialog().size(), QSize(824, 592));
    EXPECT_EQ(dialog().minimumSize(), dialog().maximumSize());
    const Qt::WindowFlags flags = dialog().windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog().windowModality(), Qt::ApplicationModal);

    // Beside the table: the rounding labels and rules, the three buttons along the bottom edge.
    EXPECT_EQ(dialog().findChild<QLabel*>("roundingDigitsLabel")->text().toStdString(), "знаков ");
    EXPECT_EQ(dialog().findChild<QLabel*>("roundingRuleLabel")->text().toStdString(), "По правилу:");
    auto* rules = widget<QComboBox>("roundingRuleList");
    const Strings ruleNames = {"математики 01234<   >56789", "в большую сторону (вверх)", "в меньшую сторону (вниз)",
                               "заменить нулями (усечь)", "банковскому (0.5=0, а 1.5=2)"};
    ASSERT_EQ(rules->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rules->itemText(i).toStdString(), ruleNames[static_cast<std::size_t>(i)]);
    const std::vector<std::pair<const char*, const char*>> buttons = {{"defaultsButton", "Настройки по умолчанию"},
                                                                      {"optimalButton", "Оптимальные настройки"},
                                                                      {"closeButton", "Закрыть"}};
    int left = -1;
    for (const auto& [name, caption] : buttons) {
        QAbstractButton* b = pushButton(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text().toStdString(), caption);
        EXPECT_GT(b->x(), left);
        EXPECT_GT(b->y(), 520);
        left = b->x();
    }
    // " Поведение " across the width; " Размер " left of " Расширение функционала " below it.
    const QWidget* behaviour = button("autorunBox")->parentWidget();
    const QWidget* size = button("size1Button")->parentWidget();
    const QWidget* extension = button("logBox")->parentWidget();
    EXPECT_GT(behaviour->width(), 780);
    EXPECT_GE(size->y(), behaviour->geometry().bottom());
    EXPECT_EQ(size->y(), extension->y());
    EXPECT_LT(size->geometry().right(), extension->x());
}

TEST_F(SettingsWindow, ShowsTheStoreLiveWhoeverChangesIt)
{
    putSettings(
        {{"ShowLog", "1"}, {"Size2", "0"}, {"Size3", "1"}, {"EOkr", "-2"}, {"TypeOkr", "4"}, {"AlphaValue", "35"}});
    start();
    // The loader's values, in a window made after the load.
    EXPECT_TRUE(checked("logBox"));
    EXPECT_TRUE(checked("size3Button"));
    EXPECT_FALSE(checked("size2Button"));
    EXPECT_EQ(widget<QLineEdit>("roundingDigitsField")->text(), "-2");
    EXPECT_EQ(widget<QComboBox>("roundingRuleList")->currentIndex(), 4);
    EXPECT_EQ(widget<QSlider>("translucencySlider")->value(), 35);
    openDialog();

    // The menu's size command, the menu's stay-on-top, the keyboard's F8/F9, another side's value.
    router().execute(Command::Size1);
    EXPECT_TRUE(checked("size1Button"));
    EXPECT_FALSE(checked("size3Button"));
    EXPECT_FALSE(checked("stayOnTopBox"));
    EXPECT_EQ(dialog().picture(StatePicture::StayOnTop)->property("frame").toInt(), 0);
    router().execute(Command::StayOnTop);
    EXPECT_TRUE(checked("stayOnTopBox"));
    EXPECT_EQ(dialog().picture(StatePicture::StayOnTop)->property("frame").toInt(), 1);
    EXPECT_EQ(dialog().picture(StatePicture::StayOnTop)->pixmap().toImage(),
              statePicture(StatePicture::StayOnTop, true).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    store().setFlag(Setting::NoKeyboard, true);
    EXPECT_TRUE(checked("noKeyboardBox"));
    store().setInteger(Setting::TypeOkr, 0);
    EXPECT_EQ(widget<QComboBox>("roundingRuleList")->currentIndex(), 0);

    // The two frames of each picture differ.
    for (StatePicture p : {StatePicture::StayOnTop, StatePicture::Tray, StatePicture::SingleCopy})
        EXPECT_NE(statePicture(p, true), statePicture(p, false));
}

TEST_F(SettingsWindow, EachControlChangesItsSettingAndRunsItsActionAtOnce)
{
    start();
    openDialog();
    ASSERT_EQ(controller().checkedSize(), 2);

    click(button("keyDownBox"));
    EXPECT_FALSE(store().flag(Setting::KeyDown));
    EXPECT_FALSE(calculator().engineSettings().keyDown);

    ASSERT_FALSE(window->logPanel()->isVisible());
    click(button("logBox"));
    EXPECT_TRUE(store().flag(Setting::ShowLog));
    EXPECT_TRUE(window->logPanel()->isVisible());

    // "Tray", "NoCopyPrg", "Position" write their key at once; the state pictures follow.
    click(button("trayBox"));
    EXPECT_EQ(fileValue("Tray"), "0");
    EXPECT_EQ(dialog().picture(StatePicture::Tray)->property("frame").toInt(), 0);
    click(button("singleCopyBox"));
    EXPECT_EQ(fileValue("NoCopyPrg"), "0");
    EXPECT_EQ(dialog().picture(StatePicture::SingleCopy)->property("frame").toInt(), 0);

    // A size button runs the size command, which lays the face out and writes the size keys.
    QSignalSpy laidOut(&controller(), &WindowController::laidOut);
    click(button("size3Button"));
    EXPECT_EQ(controller().checkedSize(), 3);
    EXPECT_EQ(laidOut.count(), 1);
    EXPECT_EQ(fileValue("Size3"), "1");
    EXPECT_TRUE(checked("size3Button"));
    EXPECT_FALSE(checked("size2Button"));
    // Choosing the chosen one again changes nothing and leaves it chosen.
    click(button("size3Button"));
    EXPECT_TRUE(checked("size3Button"));
    EXPECT_EQ(laidOut.count(), 1);

    click(button("wheelAloneButton"));
    EXPECT_FALSE(store().flag(Setting::ReSize));
    EXPECT_FALSE(checked("wheelWithCtrlButton"));

    // "Прозрачность" and its slider reach the store and the main window's opacity at once
    // (a = AlphaValue * 217 / 100 + 38).
    click(button("translucencyBox"));
    EXPECT_TRUE(store().flag(Setting::Alpha));
    EXPECT_EQ(desktop.opacity, 50 * 217 / 100 + 38);
    widget<QSlider>("translucencySlider")->setValue(71);
    EXPECT_EQ(store().integer(Setting::AlphaValue), 70);
    EXPECT_EQ(widget<QSlider>("translucencySlider")->value(), 70);
    EXPECT_EQ(desktop.opacity, 70 * 217 / 100 + 38);

    // The digits spinner stops at its ends; the rule list gives its index.
    auto* up = dialog().findChild<QToolButton*>("roundingDigitsUp");
    for (int i = 0; i < 6; ++i)
        click(up);
    EXPECT_EQ(store().integer(Setting::EOkr), 7);
    EXPECT_EQ(widget<QLineEdit>("roundingDigitsField")->text(), "7");
    auto* rules = widget<QComboBox>("roundingRuleList");
    emit rules->activated(3);
    EXPECT_EQ(store().integer(Setting::TypeOkr), 3);

    // Stay on top through the dialog: the command runs and writes its key.
    click(button("stayOnTopBox"));
    EXPECT_TRUE(controller().stayOnTop());
    EXPECT_EQ(fileValue("AlwaysTop"), "1");
}

TEST_F(SettingsWindow, SoundBoxEnablesTheFileControlsAndPlaysTheFileOnceEitherWay)
{
    putSoundFile("Click.wav");
    putSettings({{"FileSound", "Click.wav"}, {"Sound", "0"}});
    start();
    openDialog();
    // With the sound off the back end is not even loaded: the file waits for the first need.
    EXPECT_FALSE(program->keySound().backendLoaded());
    EXPECT_FALSE(widget<QLineEdit>("soundFileField")->isEnabled());
    EXPECT_FALSE(button("soundFileButton")->isEnabled());
    EXPECT_EQ(widget<QLineEdit>("soundFileField")->text(), "Click.wav");

    click(button("soundBox"));
    EXPECT_EQ(sounds, (Strings{"open Click.wav", "play"}));
    EXPECT_TRUE(widget<QLineEdit>("soundFileField")->isEnabled());
    EXPECT_TRUE(button("soundFileButton")->isEnabled());

    sounds.clear();
    click(button("soundBox"));
    EXPECT_EQ(sounds, (Strings{"play"}));
    EXPECT_FALSE(widget<QLineEdit>("soundFileField")->isEnabled());
    EXPECT_FALSE(button("soundFileButton")->isEnabled());

    // A key plays only while the option is on.
    sounds.clear();
    calculator().pressKey(Key::Digit7);
    settle();
    EXPECT_TRUE(sounds.empty());
    click(button("soundBox"));
    sounds.clear();
    calculator().pressKey(Key::Digit8);
    settle();
    EXPECT_EQ(sounds, (Strings{"play"}));

    // A file chosen from another folder: its name is kept, the file opened and played.
    sounds.clear();
    const fs::path elsewhere = m_dir.dir / "Other.wav";
    std::ofstream(elsewhere) << "RIFF";
    emit dialog().soundFileChosen(QString::fromStdString(elsewhere.string()));
    EXPECT_EQ(store().text(Setting::FileSound), "Other.wav");
    EXPECT_EQ(widget<QLineEdit>("soundFileField")->text(), "Other.wav");
    EXPECT_EQ(sounds, (Strings{"open Other.wav", "play"}));
}

TEST_F(SettingsWindow, AFileThePlayerCannotOpenIsReportedWithTheReasonAndPlaysNothing)
{
    putSoundFile("Bad.wav");
    putSettings({{"FileSound", "Bad.wav"}, {"Sound", "1"}});
    start();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("Bad.wav"), std::string::npos) << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("not a wave file"), std::string::npos) << messages.texts[0];
    sounds.clear();
    calculator().pressKey(Key::Digit4);
    settle();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(state().regX, "4");
}

TEST_F(SettingsWindow, AFileOverOneMebibyteIsRefusedUnreadWithOneMessage)
{
    putSoundFile("Big.wav");
    fs::resize_file(soundFolder() / "Big.wav", KeySound::kLargestFile + 1);
    putSoundFile("Full.wav");
    fs::resize_file(soundFolder() / "Full.wav", KeySound::kLargestFile);
    putSettings({{"FileSound", "Big.wav"}, {"Sound", "1"}});
    start();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("Big.wav"), std::string::npos) << messages.texts[0];
    EXPECT_TRUE(program->keySound().file().empty());
    calculator().pressKey(Key::Digit4);
    settle();
    EXPECT_TRUE(sounds.empty()) << "the file was neither read nor played";

    // Chosen again: still refused, no second message. A file of exactly the limit is a click.
    openDialog();
    emit dialog().soundFileChosen(QString::fromStdString((soundFolder() / "Big.wav").string()));
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(sounds.empty());
    emit dialog().soundFileChosen(QString::fromStdString((soundFolder() / "Full.wav").string()));
    EXPECT_EQ(sounds, (Strings{"open Full.wav", "play"}));
    EXPECT_EQ(messages.texts.size(), 1u);
}

// What each preset gives; the sound has its own rule.
struct PresetValue
{
    Setting setting;
    int defaults;
    int optimal;
};
const std::vector<PresetValue> kPresetValues = {
    {Setting::AvtoRun, 0, 1},    {Setting::Min1, 0, 1},         {Setting::NumLock, 0, 1},
    {Setting::Tray, 1, 1},       {Setting::NoCopyPrg, 1, 1},    {Setting::AlwaysTop, 0, 0},
    {Setting::ShowSl, 1, 1},     {Setting::Position, 1, 1},     {Setting::Magnet, 1, 1},
    {Setting::Blink, 1, 1},      {Setting::ShowNoActSeg, 1, 1}, {Setting::KeyDown, 1, 1},
    {Setting::Alpha, 0, 0},      {Setting::AlphaValue, 50, 50}, {Setting::NoAlphaMouse, 0, 0},
    {Setting::BuffObm, 0, 1},    {Setting::Size1, 0, 0},        {Setting::Size2, 1, 1},
    {Setting::Size3, 0, 0},      {Setting::Size4, 0, 0},        {Setting::ReSize, 1, 1},
    {Setting::NoKeyboard, 0, 0}, {Setting::OnlyDisplay, 0, 0},  {Setting::ShowKeybMouse, 0, 0},
    {Setting::ShowLog, 0, 1},    {Setting::ShowMem, 0, 1},      {Setting::ShowBtnF, 0, 1},
    {Setting::InAct, 0, 1},      {Setting::CBOkr, 0, 1},        {Setting::TypeOkr, 0, 0},
    {Setting::EOkr, 3, 3},
};

int storeValue(SettingsStore& store, Setting id)
{
    return definitionOf(id).form == SettingForm::Integer ? store.integer(id) : (store.flag(id) ? 1 : 0);
}

// Every option away from both presets.
const std::vector<std::pair<std::string, std::string>> kOddSettings = {
    {"Tray", "0"},        {"NoCopyPrg", "0"},     {"AlwaysTop", "1"},    {"ShowSl", "0"},     {"Position", "0"},
    {"Size3", "1"},       {"Size2", "0"},         {"ReSize", "0"},       {"Blink", "0"},      {"Magnet", "0"},
    {"AlphaValue", "85"}, {"Alpha", "1"},         {"NoAlphaMouse", "1"}, {"NoKeyboard", "1"}, {"KeyDown", "0"},
    {"BuffObm", "0"},     {"InAct", "0"},         {"ShowNoActSeg", "0"}, {"EOkr", "-5"},      {"TypeOkr", "2"},
    {"Sound", "1"},       {"FileSound", "x.wav"},
};

TEST_F(SettingsWindow, DefaultsFromAnotherStateLayOutSizeTwoOnceAndKeepThePlayersFile)
{
    putSoundFile("x.wav");
    putSettings(kOddSettings);
    start();
    openDialog();
    ASSERT_EQ(controller().checkedSize(), 3);
    sounds.clear();

    QSignalSpy sizes(&controller(), &WindowController::checkedSizeChanged);
    click(pushButton("defaultsButton"));
    EXPECT_EQ(sizes.count(), 1);
    EXPECT_EQ(controller().checkedSize(), 2);
    for (const PresetValue& v : kPresetValues)
        EXPECT_EQ(storeValue(store(), v.setting), v.defaults) << keyOf(v.setting);
    EXPECT_FALSE(store().flag(Setting::Sound));
    EXPECT_EQ(store().text(Setting::FileSound), "");
    EXPECT_EQ(widget<QLineEdit>("soundFileField")->text(), "");
    EXPECT_TRUE(checked("size2Button"));
    // Switching the sound off played the file once; the player keeps it, and the next switch on
    // plays it again.
    EXPECT_EQ(sounds, (Strings{"play"}));
    click(button("soundBox"));
    EXPECT_EQ(sounds, (Strings{"play", "play"}));

    // Again: nothing changes, nothing is laid out.
    click(pushButton("defaultsButton"));
    EXPECT_EQ(sizes.count(), 1);
    // The presets write no file of their own beyond the keys whose change writes them.
    EXPECT_EQ(fileValue("Blink"), "0");
}

TEST_F(SettingsWindow, OptimalSettingsChooseTheShippedClickOnlyWhenItIsThere)
{
    putSettings(kOddSettings);
    start();
    openDialog();
    click(pushButton("optimalButton"));
    for (const PresetValue& v : kPresetValues)
        EXPECT_EQ(storeValue(store(), v.setting), v.optimal) << keyOf(v.setting);
    // No "Button1.wav" in the sound folder: the sound off, no name.
    EXPECT_FALSE(store().flag(Setting::Sound));
    EXPECT_EQ(store().text(Setting::FileSound), "");
    EXPECT_EQ(desktop.autostart.at("Calc_TR48"), desktop.runningFrom);

    putSoundFile("Button1.wav");
    sounds.clear();
    click(pushButton("optimalButton"));
    EXPECT_TRUE(store().flag(Setting::Sound));
    EXPECT_EQ(store().text(Setting::FileSound), "Button1.wav");
    EXPECT_EQ(widget<QLineEdit>("soundFileField")->text(), "Button1.wav");
    EXPECT_EQ(sounds, (Strings{"open Button1.wav", "play"}));
}

// The modal settings window blocks the calculator: minimized by the window manager anyway, it
// comes back with the first press on the calculator, which would otherwise be ignored unseen.
TEST_F(SettingsWindow, APressOnTheCalculatorBringsBackTheMinimizedSettingsWindow)
{
    start();
    openDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
    const auto calculatorId = static_cast<platform::WindowId>(window->winId());

    // In sight, the settings window is left to the toolkit; presses elsewhere change nothing.
    desktop.clearCalls();
    desktop.pressOn(calculatorId);
    desktop.pressOn(static_cast<platform::WindowId>(dialog().winId()));
    EXPECT_TRUE(desktop.calls.empty());

    dialog().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog().isMinimized(); }, 2000));

    desktop.pressOn(calculatorId);
    EXPECT_FALSE(dialog().isMinimized());
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog(); }, 2000))
        << "the settings window was not activated";
    EXPECT_EQ(desktop.calls, (Strings{"moveToCurrentDesktop", "bringToFront"}));

    // Closed, it stays closed.
    dialog().close();
    desktop.clearCalls();
    desktop.pressOn(calculatorId);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(SettingsWindow, EscapeTheCloseBoxAndCloseAllSaveEverySetting)
{
    start();
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        openDialog();
        const bool blink = store().flag(Setting::Blink);
        click(button("blinkBox"));
        ASSERT_NE(fileValue("Blink"), blink ? "0" : "1"); // not written before the close
        fs::remove(ini());
        if (way == 0)
            QTest::keyClick(&dialog(), Qt::Key_Escape);
        else if (way == 1)
            dialog().close();
        else
            click(pushButton("closeButton"));
        EXPECT_FALSE(dialog().isVisible());
        EXPECT_EQ(fileValue("Blink"), blink ? "0" : "1");
        EXPECT_EQ(fileValue("RM"), "+0"); // the whole file, not one key
    }
}

TEST_F(SettingsWindow, AutostartEntryWrittenRewrittenAtStartAndRemovedWhenItIsAnotherCopys)
{
    // The entry holds an older place of the program: the stored 1 rewrites it at start.
    desktop.autostart["Calc_TR48"] = "/old/place/calc_tr48";
    putSettings({{"AvtoRun", "1"}});
    start();
    EXPECT_EQ(desktop.autostart.at("Calc_TR48"), desktop.runningFrom);
    openDialog();
    EXPECT_TRUE(checked("autorunBox"));
    QTest::keyClick(&dialog(), Qt::Key_Escape);

    // Another copy wrote its own path since: showing the window switches the option off and
    // deletes the entry.
    desktop.autostart["Calc_TR48"] = "/another/copy/calc_tr48";
    openDialog();
    EXPECT_FALSE(checked("autorunBox"));
    EXPECT_FALSE(store().flag(Setting::AvtoRun));
    EXPECT_EQ(desktop.autostart.count("Calc_TR48"), 0u);

    // The user's clicks write and delete it.
    click(button("autorunBox"));
    EXPECT_EQ(desktop.autostart.at("Calc_TR48"), desktop.runningFrom);
    click(button("autorunBox"));
    EXPECT_EQ(desktop.autostart.count("Calc_TR48"), 0u);
}

TEST_F(SettingsWindow, APathThatIsNotTextWritesNoAutostartEntryAndSaysSoOnce)
{
    desktop.runningFrom = "/tmp/calc\xFF\xFE/calc_tr48";
    putSettings({{"AvtoRun", "1"}});
    start();
    EXPECT_EQ(desktop.autostart.count("Calc_TR48"), 0u);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("автозагрузку"), std::string::npos) << messages.texts[0];

    // Switched off and on again: still no entry, no second message.
    openDialog();
    click(button("autorunBox"));
    click(button("autorunBox"));
    EXPECT_EQ(desktop.autostart.count("Calc_TR48"), 0u);
    EXPECT_EQ(messages.texts.size(), 1u);
}

} // namespace
} // namespace calc

namespace calc {
namespace {

// The controls Tab stops at, in the order it stops at them (the dialog's focus chain).
std::vector<QWidget*> tabStops(QWidget& window)
{
    std::vector<QWidget*> stops;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && window.isAncestorOf(w))
            stops.push_back(w);
    }
    return stops;
}

TEST_F(SettingsWindow, EveryControlHasANameOfItsOwnForAScreenReader)
{
    start();
    openDialog();
    std::vector<QString> groups;
    for (const QGroupBox* g : dialog().findChildren<QGroupBox*>())
        groups.push_back(g->title().trimmed());
    std::vector<QWidget*> named = tabStops(dialog());
    for (const StatePicture p : {StatePicture::StayOnTop, StatePicture::Tray, StatePicture::SingleCopy})
        named.push_back(dialog().picture(p));
    for (QWidget* w : named) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(iface, nullptr);
        const QString name = iface->text(QAccessible::Name).trimmed();
        EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        EXPECT_EQ(std::find(groups.begin(), groups.end(), name), groups.end())
            << w->objectName().toStdString() << ": " << name.toStdString();
    }

    // The controls without a caption: what a reader says for each.
    const std::vector<std::pair<const char*, const char*>> spoken = {
        {"soundFileField", "Файл звука нажатия клавиш"},
        {"soundFileButton", "Выбрать файл звука"},
        {"translucencySlider", "Степень прозрачности, процентов"},
        {"roundingDigitsField", "Число знаков округления"},
        {"roundingDigitsDown", "Уменьшить число знаков округления"},
        {"roundingDigitsUp", "Увеличить число знаков округления"},
        {"roundingRuleList", "Правило округления"},
    };
    for (const auto& [control, name] : spoken) {
        QWidget* w = dialog().findChild<QWidget*>(QString::fromLatin1(control));
        ASSERT_NE(w, nullptr) << control;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString(), name) << control;
    }
}

TEST_F(SettingsWindow, TabWalksTheControlsInTheOrderTheyAreLaidOut)
{
    start();
    openDialog();
    Strings expected;
    for (const ControlRow& row : kExpectedControls) {
        expected.push_back(row.name);
        // The spinner's arrows stand right of its field, before the rule list below them.
        if (expected.back() == "roundingDigitsField")
            expected.insert(expected.end(), {"roundingDigitsDown", "roundingDigitsUp"});
    }
    expected.insert(expected.end(), {"defaultsButton", "optimalButton", "closeButton"});
    Strings walked;
    for (const QWidget* w : tabStops(dialog()))
        walked.push_back(w->objectName().toStdString());
    EXPECT_EQ(walked, expected);
}

// Every control Tab reaches shows that it has the focus: it looks otherwise than when Tab moves on.
TEST_F(SettingsWindow, TheControlTabReachesIsFramed)
{
    putSettings({{"Sound", "1"}, {"Alpha", "1"}, {"CBOkr", "1"}});
    start();
    openDialog();
    dialog().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    std::vector<std::pair<QWidget*, QImage>> focused;
    QWidget* first = dialog().focusWidget();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(dialog().focusWidget(), Qt::Key_Tab);
        QWidget* now = dialog().focusWidget();
        if (!focused.empty() && focused.front().first == now)
            break;
        focused.emplace_back(now, now->grab().toImage());
    }
    ASSERT_GE(focused.size(), 30u);
    // Each control seen again once Tab has moved on.
    for (const auto& [w, withFocus] : focused) {
        ASSERT_NE(dialog().focusWidget(), nullptr);
        if (dialog().focusWidget() == w)
            QTest::keyClick(w, Qt::Key_Tab);
        EXPECT_NE(w->grab().toImage(), withFocus) << w->objectName().toStdString() << ": no focus frame";
    }
}

} // namespace
} // namespace calc
