#pragma once

#include "shell/Settings.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace calc {

class SettingsStore;

// The groups of the settings window, with their captions (the blanks around them belong to them).
enum class SettingsGroup
{
    Behaviour,       // " Поведение "
    Size,            // " Размер "
    ResizeBy,        // " Изменять размер ", inside " Размер "
    ReduceOtherwise, // " Уменьшить размер по-другому ", inside " Размер "
    Extension,       // " Расширение функционала "
};
std::string_view groupCaption(SettingsGroup group);

enum class ControlKind
{
    CheckBox,    // a flag
    RadioButton, // chosen while the flag equals `choice`
    FileName,    // the sound file's name, read-only text
    FileButton,  // opens the file chooser; holds no setting
    Slider,      // an integer, 0..100 in steps of 5
    Spinner,     // an integer shown in a read-only field, -7..7, no wrap-around
    RuleList,    // an integer: the index of the list's item, -1 for none
};

// One control of the settings window and the setting it shows. The window is built from this table
// and refreshed from it; the store holds the values, the controls none of their own.
struct SettingsControl
{
    std::string_view name;    // the widget's object name
    std::string_view caption; // empty for the controls without one
    SettingsGroup group;
    ControlKind kind;
    Setting setting;
    bool choice = true; // radio buttons: the flag's value while this one is chosen
};

inline constexpr std::array kSettingsControls = std::to_array<SettingsControl>({
    // " Поведение ", left column.
    {"autorunBox", "Автозагрузка (и см. пункт ниже)", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::AvtoRun},
    {"minimizeAtStartBox", "Сворачивать программу при запуске", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::Min1},
    {"numLockBox", "Активация по клавише \"NumLock\"", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::NumLock},
    {"trayBox", "Сворачивать программу в трей", SettingsGroup::Behaviour, ControlKind::CheckBox, Setting::Tray},
    {"singleCopyBox", "Запретить запуск нескольких копий программы", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::NoCopyPrg},
    {"stayOnTopBox", "Поверх всех окон", SettingsGroup::Behaviour, ControlKind::CheckBox, Setting::AlwaysTop},
    {"windowButtonsBox", "Отображать кнопки \"Сворачивать...\" и \"Поверх...\"", SettingsGroup::Behaviour,
     ControlKind::CheckBox, Setting::ShowSl},
    {"positionBox", "Запомнить расположение на экране", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::Position},
    // " Поведение ", right column.
    {"magnetBox", "Прилипать к краям экрана", SettingsGroup::Behaviour, ControlKind::CheckBox, Setting::Magnet},
    {"blinkBox", "Моргать индикатором при вычислениях", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::Blink},
    {"inactiveSegmentsBox", "Отображать и неактивные сегменты индикатора", SettingsGroup::Behaviour,
     ControlKind::CheckBox, Setting::ShowNoActSeg},
    {"keyDownBox", "Показывать нажатие клавиш", SettingsGroup::Behaviour, ControlKind::CheckBox, Setting::KeyDown},
    {"soundBox", "Звук.  Файл:", SettingsGroup::Behaviour, ControlKind::CheckBox, Setting::Sound},
    {"soundFileField", "", SettingsGroup::Behaviour, ControlKind::FileName, Setting::FileSound},
    {"soundFileButton", "", SettingsGroup::Behaviour, ControlKind::FileButton, Setting::FileSound},
    {"translucencyBox", "Прозрачность", SettingsGroup::Behaviour, ControlKind::CheckBox, Setting::Alpha},
    {"translucencySlider", "", SettingsGroup::Behaviour, ControlKind::Slider, Setting::AlphaValue},
    {"opaqueOnHoverBox", "Отключать прозрачность при наведении мыши", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::NoAlphaMouse},
    {"clipboardBox", "Результат вычислений в буфер обмена", SettingsGroup::Behaviour, ControlKind::CheckBox,
     Setting::BuffObm},
    // " Размер ".
    {"size1Button", "малый", SettingsGroup::Size, ControlKind::RadioButton, Setting::Size1},
    {"size2Button", "нормальный", SettingsGroup::Size, ControlKind::RadioButton, Setting::Size2},
    {"size3Button", "большой", SettingsGroup::Size, ControlKind::RadioButton, Setting::Size3},
    {"size4Button", "по высоте экрана", SettingsGroup::Size, ControlKind::RadioButton, Setting::Size4},
    {"wheelWithCtrlButton", "Прокрутка мышью + Ctrl", SettingsGroup::ResizeBy, ControlKind::RadioButton,
     Setting::ReSize, true},
    {"wheelAloneButton", "Прокрутка мышью", SettingsGroup::ResizeBy, ControlKind::RadioButton, Setting::ReSize, false},
    {"noKeyboardBox", "Не отображать клавиатуру  [F8]", SettingsGroup::ReduceOtherwise, ControlKind::CheckBox,
     Setting::NoKeyboard},
    {"onlyDisplayBox", "Отобразить только индикатор  [F9]", SettingsGroup::ReduceOtherwise, ControlKind::CheckBox,
     Setting::OnlyDisplay},
    {"fullOnHoverBox", "Отобразить полностью при наведении мыши", SettingsGroup::ReduceOtherwise, ControlKind::CheckBox,
     Setting::ShowKeybMouse},
    // " Расширение функционала ".
    {"logBox", "Лог (двойной клик на логе блокирует автопрокрутку)", SettingsGroup::Extension, ControlKind::CheckBox,
     Setting::ShowLog},
    {"memoryBox", "Отображать значение в памяти", SettingsGroup::Extension, ControlKind::CheckBox, Setting::ShowMem},
    {"extendedKeysBox", "Кнопки расширения функционала программы", SettingsGroup::Extension, ControlKind::CheckBox,
     Setting::ShowBtnF},
    {"activityMarkBox", "Индикатор активности программы", SettingsGroup::Extension, ControlKind::CheckBox,
     Setting::InAct},
    {"roundingBox", "Округлять при нажатии на [O] до ", SettingsGroup::Extension, ControlKind::CheckBox,
     Setting::CBOkr},
    {"roundingDigitsField", "", SettingsGroup::Extension, ControlKind::Spinner, Setting::EOkr},
    {"roundingRuleList", "", SettingsGroup::Extension, ControlKind::RuleList, Setting::TypeOkr},
});

// The rounding rules in list order (index 0..4).
inline constexpr std::array<std::string_view, 5> kRoundingRuleNames = {
    "математики 01234<   >56789", "в большую сторону (вверх)",    "в меньшую сторону (вниз)",
    "заменить нулями (усечь)",    "банковскому (0.5=0, а 1.5=2)",
};

// The two buttons that set every option at once.
enum class SettingsPreset
{
    Defaults, // "Настройки по умолчанию"
    Optimal,  // "Оптимальные настройки"
};

// What the settings window needs beyond the store: the autorun entry and the key-sound player.
class SettingsDialogHost
{
public:
    virtual ~SettingsDialogHost() = default;
    // Whether the autorun entry exists and starts exactly this program (letter case included).
    virtual bool autorunEntryIsThisProgram() const = 0;
    // Gives the key-sound player a file and plays it once.
    virtual void openKeySoundAndPlay(const std::filesystem::path& file) = 0;
};

// The settings window without its widgets: the value each control shows, what a user's change
// does, the two presets, the autorun check and the sound file's choice. Every value is read from
// the store when it is shown and every change is given to the store, whose change actions and
// change notification do the rest.
class SettingsDialogModel
{
public:
    SettingsDialogModel(SettingsStore& store, SettingsDialogHost& host);

    // The value a control shows: a flag or a radio button's chosen state as 0/1, the integers as
    // they are. fileName() is the sound file's name.
    int value(const SettingsControl& control) const;
    const std::string& fileName() const;
    // Whether the user can use the control ("Sound" enables the sound file's name and button).
    bool enabled(const SettingsControl& control) const;

    // The user changed a control. A radio button reports only being chosen (value 1).
    void edit(const SettingsControl& control, int value);
    void applyPreset(SettingsPreset preset);
    // The user chose a sound file (from any folder): its name is kept, the file is played.
    void chooseSoundFile(const std::filesystem::path& file);
    // Each time the window is shown: "AvtoRun" is switched off when the entry does not start
    // this program.
    void checkAutorun();

    std::filesystem::path soundFolder() const;

private:
    void applyPresetSound(SettingsPreset preset);

    SettingsStore& m_store;
    SettingsDialogHost& m_host;
};

const SettingsControl& settingsControl(std::string_view name);

} // namespace calc
