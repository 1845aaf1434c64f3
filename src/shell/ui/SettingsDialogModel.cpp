/*
 * Translates between the rows of kSettingsControls and the settings store, keeping no values of
 * its own. Reading goes through value(), fileName() and enabled(), which look the setting up in
 * the store on each call; changes go back through edit(), chooseSoundFile() and applyPreset(). A
 * preset walks two constant tables with the key sound settled between them, so table order is the
 * order in which the store receives the changes. The host is called on only for playing a sound
 * and for checking the autorun entry.
 */
#include "shell/ui/SettingsDialogModel.h"

#include "shell/SettingsStore.h"
#include "util/Text.h"

#include <stdexcept>
#include <system_error>

namespace calc {

namespace {

// One row of a preset: the value each button gives. Flags are 0/1, the integers as they are.
struct PresetRow
{
    Setting setting;
    int defaults;
    int optimal;
};

// In the order the buttons give them; the sound (after "KeyDown") has its own rule.
constexpr std::array kPresetRowsBeforeSound = std::to_array<PresetRow>({
    {Setting::AvtoRun, 0, 1},
    {Setting::Min1, 0, 1},
    {Setting::NumLock, 0, 1},
    {Setting::Tray, 1, 1},
    {Setting::NoCopyPrg, 1, 1},
    {Setting::AlwaysTop, 0, 0},
    {Setting::ShowSl, 1, 1},
    {Setting::Position, 1, 1},
    {Setting::Magnet, 1, 1},
    {Setting::Blink, 1, 1},
    {Setting::ShowNoActSeg, 1, 1},
    {Setting::KeyDown, 1, 1},
});

// With the rows above and the sound rule, this covers every setting that kSettingsControls shows.
// A setting added there without a row here keeps its current value when a preset button is
// pressed.
constexpr std::array kPresetRowsAfterSound = std::to_array<PresetRow>({
    {Setting::Alpha, 0, 0},
    {Setting::AlphaValue, 50, 50},
    {Setting::NoAlphaMouse, 0, 0},
    {Setting::BuffObm, 0, 1},
    // Size 2 is chosen between the others being cleared: a face already at size 2 is not laid
    // out again, any other is laid out once.
    {Setting::Size1, 0, 0},
    {Setting::Size2, 1, 1},
    {Setting::Size3, 0, 0},
    {Setting::Size4, 0, 0},
    {Setting::ReSize, 1, 1},
    {Setting::NoKeyboard, 0, 0},
    {Setting::OnlyDisplay, 0, 0},
    {Setting::ShowKeybMouse, 0, 0},
    {Setting::ShowLog, 0, 1},
    {Setting::ShowMem, 0, 1},
    {Setting::ShowBtnF, 0, 1},
    {Setting::InAct, 0, 1},
    {Setting::CBOkr, 0, 1},
    {Setting::TypeOkr, 0, 0},
    {Setting::EOkr, 3, 3},
});

constexpr std::string_view kOptimalSoundFile = "Button1.wav";

// Decides which store setter a preset row needs, from the setting's definition rather than from
// its numbers, since 0 and 1 also occur as integers (TypeOkr is 0).
bool isIntegerSetting(Setting id)
{
    return definitionOf(id).form == SettingForm::Integer;
}

} // namespace

std::string_view groupCaption(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::Behaviour:
        return " Поведение ";
    case SettingsGroup::Size:
        return " Размер ";
    case SettingsGroup::ResizeBy:
        return " Изменять размер ";
    case SettingsGroup::ReduceOtherwise:
        return " Уменьшить размер по-другому ";
    case SettingsGroup::Extension:
        return " Расширение функционала ";
    }
    return {};
}

const SettingsControl& settingsControl(std::string_view name)
{
    // Iterates by reference because the result must refer to the constant table itself, not to a
    // loop copy. An unknown name throws instead of yielding a default row.
    for (const SettingsControl& control : kSettingsControls) {
        if (control.name == name)
            return control;
    }
    throw std::out_of_range("no settings control named " + std::string(name));
}

// Both references are kept, so the store and the host must outlive the model.
SettingsDialogModel::SettingsDialogModel(SettingsStore& store, SettingsDialogHost& host) : m_store(store), m_host(host)
{}

int SettingsDialogModel::value(const SettingsControl& control) const
{
    switch (control.kind) {
    case ControlKind::CheckBox:
        return m_store.flag(control.setting) ? 1 : 0;
    case ControlKind::RadioButton:
        // Two buttons can share one flag: with ReSize false, wheelWithCtrlButton (choice true)
        // gives 0 and wheelAloneButton (choice false) gives 1.
        return m_store.flag(control.setting) == control.choice ? 1 : 0;
    case ControlKind::Slider:
    case ControlKind::Spinner:
    case ControlKind::RuleList:
        return m_store.integer(control.setting);
    case ControlKind::FileName:
    case ControlKind::FileButton:
        return 0;
    }
    return 0;
}

const std::string& SettingsDialogModel::fileName() const
{
    return m_store.text(Setting::FileSound);
}

bool SettingsDialogModel::enabled(const SettingsControl& control) const
{
    if (control.kind == ControlKind::FileName || control.kind == ControlKind::FileButton)
        return m_store.flag(Setting::Sound);
    return true;
}

void SettingsDialogModel::edit(const SettingsControl& control, int value)
{
    switch (control.kind) {
    case ControlKind::CheckBox:
        m_store.setFlag(control.setting, value != 0);
        break;
    case ControlKind::RadioButton:
        // A 0 is ignored. If the released wheelAloneButton wrote its choice, it would set ReSize
        // back to false just after the other button had made it true.
        if (value != 0)
            m_store.setFlag(control.setting, control.choice);
        break;
    case ControlKind::Slider:
    case ControlKind::Spinner:
    case ControlKind::RuleList:
        m_store.setInteger(control.setting, value);
        break;
    case ControlKind::FileName:
    case ControlKind::FileButton:
        break;
    }
}

void SettingsDialogModel::applyPreset(SettingsPreset preset)
{
    // An integer row must not go through setFlag: AlphaValue 50 would be reduced to true.
    const auto give = [&](const PresetRow& row) {
        const int value = preset == SettingsPreset::Defaults ? row.defaults : row.optimal;
        if (isIntegerSetting(row.setting))
            m_store.setInteger(row.setting, value);
        else
            m_store.setFlag(row.setting, value != 0);
    };
    for (const PresetRow& row : kPresetRowsBeforeSound)
        give(row);
    applyPresetSound(preset);
    for (const PresetRow& row : kPresetRowsAfterSound)
        give(row);
}

void SettingsDialogModel::applyPresetSound(SettingsPreset preset)
{
    const std::filesystem::path button = soundFolder() / kOptimalSoundFile;
    std::error_code ec;
    // The preset is tested first, so Defaults never touches the disk. The error_code overload
    // makes an unreadable folder count as a missing file instead of throwing halfway through the
    // preset.
    if (preset == SettingsPreset::Optimal && std::filesystem::is_regular_file(button, ec)) {
        m_store.setFlag(Setting::Sound, true);
        // The store gets the bare name, while the player gets the full path.
        m_store.setText(Setting::FileSound, std::string(kOptimalSoundFile));
        m_host.openKeySoundAndPlay(button);
        return;
    }
    // The defaults, or no click to choose: the player keeps the file it has.
    m_store.setFlag(Setting::Sound, false);
    m_store.setText(Setting::FileSound, {});
}

void SettingsDialogModel::chooseSoundFile(const std::filesystem::path& file)
{
    // For /music/click.wav the store receives "click.wav". The Sound flag is left as it is.
    m_store.setText(Setting::FileSound, text::utf8FromPath(file.filename()));
    m_host.openKeySoundAndPlay(file);
}

void SettingsDialogModel::checkAutorun()
{
    // Works in one direction only: a flag that is off stays off, and the host is not asked.
    if (m_store.flag(Setting::AvtoRun) && !m_host.autorunEntryIsThisProgram())
        m_store.setFlag(Setting::AvtoRun, false);
}

std::filesystem::path SettingsDialogModel::soundFolder() const
{
    return m_store.folders().soundFolder;
}

} // namespace calc
