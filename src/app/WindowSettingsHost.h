#pragma once

#include "face/FaceSettings.h"
#include "shell/SettingsHost.h"

namespace calc {

class MessageBoxes;
class SettingsStore;

namespace face {
class CalcWindow;
}

// The options the face and its engine read, as the settings store holds them now.
face::FaceSettings faceSettingsFrom(const SettingsStore& store);

// The settings store's hooks over the real window and its engine. The store owns the live value
// of every option; the window's FaceSettings are only ever a fresh copy of it, given to the window
// before any of the store's change actions reaches the face, so that the face never acts on a
// value older than the store's.
class WindowSettingsHost : public SettingsHost
{
public:
    WindowSettingsHost(face::CalcWindow& window, MessageBoxes& messages);

    // The store is made after its host; nothing reaches the store before this.
    void attach(SettingsStore& store);

    void loadLogFile() override;
    void saveLogFile() override;

    bool sizeChecked(int size) const override;
    void setSizeChecked(int size, bool checked) override;
    void actionSizeExecute(int size) override;
    void relayoutCurrentSize() override;

    bool topChecked() const override;
    void setTopChecked(bool checked) override;
    void actionTopExecute() override;

    WindowPosition windowPosition() const override;
    void setWindowPosition(WindowPosition position) override;
    void repaintMainWindow() override;

    MemoryValue memory() const override;
    void setMemory(const MemoryValue& memory) override;
    bool radians() const override;
    void setRadians(bool radians) override;
    void redrawIndicator() override;
    void refreshMemoryLabel() override;

    // The NumLock activation and the key sound come with their own parts of the program: until
    // then NumLock reads off and nothing is pressed, watched or opened.
    bool numLockOn() const override { return false; }
    void pressNumLock() override {}
    void startNumLockWatch() override {}
    void openKeySound(const std::filesystem::path&) override {}

    void showMessage(const std::string& text) override;
    void settingChanged(Setting id) override;

private:
    // Gives the window the store's values; true when any of them differed (the window then ran
    // its own change actions for them).
    bool syncFace();

    face::CalcWindow& m_window;
    MessageBoxes& m_messages;
    SettingsStore* m_store = nullptr;
};

} // namespace calc
