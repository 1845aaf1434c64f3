#pragma once

#include "face/FaceSettings.h"
#include "shell/SettingsHost.h"
#include "shell/SettingsStore.h"
#include "shell/ui/SettingsDialogModel.h"

namespace calc {

class Calculator;
class HoverLook;
class KeySound;
class MessageBoxes;
class NumLockActivation;
class SettingsDialog;
class WindowController;

namespace platform {
class Platform;
}

namespace face {
class CalcWindow;
}

// The options the face and the engine read, as the settings store holds them now.
face::FaceSettings faceSettingsFrom(const SettingsStore& store);

// What the settings act on: the parts of the program that follow an option.
struct SettingsTargets
{
    Calculator& calculator;
    face::CalcWindow& window;
    WindowController& controller;
    HoverLook& look;
    NumLockActivation& numLock;
    KeySound& keySound;
    MessageBoxes& messages;
    platform::Platform& platform;
};

// Owns the settings store and listens to it: settingChanged() is the one place where the program
// reacts to a changed option, whoever changed it. It also puts the values that live elsewhere
// (the window's place, the engine's memory and angle unit) into the store before they are read
// for a save, and answers the settings window's questions about the autorun entry and the
// key-sound player.
class SettingsBinder : public SettingsHost, public SettingsDialogHost
{
public:
    SettingsBinder(ProgramFolders folders, SettingsTargets targets);

    // The settings window, refreshed on every change once it exists.
    void attachDialog(SettingsDialog* dialog) { m_dialog = dialog; }

    SettingsStore& store() { return m_store; }
    const SettingsStore& store() const { return m_store; }

    // Gives the calculator and the views the store's current values.
    void applyAll();
    // The window's place, the memory and the angle unit, as they are now, into the store.
    void recordLiveValues();
    // The full save of the settings with the live values, and the log file with it (a settings
    // file that cannot be written is no reason to lose the log as well).
    void saveAll();

    bool autorunEntryIsThisProgram() const override;
    void openKeySoundAndPlay(const std::filesystem::path& file) override;

    void showMessage(const std::string& text) override;
    void settingChanged(Setting id) override;

private:
    void placeWindow(Setting coordinate);

    SettingsTargets m_to;
    SettingsDialog* m_dialog = nullptr;
    // The program's path could not go into an autostart entry; said once a run.
    bool m_autostartRefusalShown = false;
    SettingsStore m_store;
};

} // namespace calc
