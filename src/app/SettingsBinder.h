#pragma once

#include "face/FaceSettings.h"
#include "shell/SettingsHost.h"
#include "shell/SettingsStore.h"
#include "shell/ui/SettingsDialogModel.h"

namespace calc {

class Calculator;
class KeySound;
class MessageBoxes;
class SettingsDialog;
class WindowController;

namespace platform {
class Platform;
}

namespace face {
class CalcWindow;
}

namespace platform {
class Platform;
}

// The options the face and the engine read, as the settings store holds them now.
face::FaceSettings faceSettingsFrom(const SettingsStore& store);

// Owns the settings store and is its host: the store's values reach the calculator, the face
// window and the window controller here, and nowhere else. settingChanged() is the one place
// where the program reacts to a changed option. It also answers the settings window's questions
// about the autorun entry and the key-sound player.
class SettingsBinder : public SettingsHost, public SettingsDialogHost
{
public:
    SettingsBinder(std::filesystem::path programDir, Calculator& calculator, face::CalcWindow& window,
                   WindowController& controller, MessageBoxes& messages, platform::Platform& platform,
                   KeySound& keySound);

    // The settings window, refreshed on every change once it exists.
    void attachDialog(SettingsDialog* dialog) { m_dialog = dialog; }

    SettingsStore& store() { return m_store; }
    const SettingsStore& store() const { return m_store; }

    // Gives the calculator and the views the store's current values (before the load).
    void applyAll();

    void loadLogFile() override;
    void saveLogFile() override;
    int checkedSize() const override;
    void chooseSize(int size) override;
    void uncheckSize(int size) override;
    bool stayOnTop() const override;
    void applyStayOnTop(bool on) override;
    WindowPosition windowPosition() const override;
    void setWindowPosition(WindowPosition position) override;
    MemoryValue memory() const override;
    bool setMemory(const MemoryValue& memory) override;
    bool radians() const override;
    void setRadians(bool radians) override;

    bool numLockOn() const override;
    void pressNumLock() override;
    void startNumLockWatch() override;
    void openKeySound(const std::filesystem::path& file) override;

    bool autorunEntryIsThisProgram() const override;
    void openKeySoundAndPlay(const std::filesystem::path& file) override;

    void showMessage(const std::string& text) override;
    void settingChanged(Setting id) override;

private:
    Calculator& m_calculator;
    face::CalcWindow& m_window;
    WindowController& m_controller;
    MessageBoxes& m_messages;
    platform::Platform& m_platform;
    KeySound& m_keySound;
    SettingsDialog* m_dialog = nullptr;
    SettingsStore m_store;
};

} // namespace calc
