#pragma once

#include "shell/ui/SettingsDialogModel.h"
#include "shell/ui/StatePictures.h"

#include <QDialog>

#include <array>
#include <string_view>

class QLabel;

namespace calc {

// The settings window: the controls of kSettingsControls in their groups, the three state
// pictures and the three buttons. It shows what the model reads from the store (refresh) and
// reports what the user did; the command router carries it out. No control keeps a value of its
// own: after every report the window shows the store again.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(const SettingsDialogModel& model, QWidget* parent = nullptr);

    static constexpr int kClientWidth = 824;
    static constexpr int kClientHeight = 592;

    // Shows every control's value and enabled state, and the state pictures, from the model.
    void refresh();

    // Where a control of the table lies in the window's client area.
    static QRect placeInWindow(std::string_view name);

    // The widget of a control of the table (by its name).
    QWidget* control(std::string_view name) const;
    QLabel* picture(StatePicture picture) const;

signals:
    // index: the control's row in kSettingsControls.
    void edited(int index, int value);
    void presetClicked(calc::SettingsPreset preset);
    void soundFileChosen(const QString& path);
    // Closed in any way: "Закрыть", the close box, Escape.
    void closed();

protected:
    void done(int result) override;

private:
    void build();
    QWidget* makeControl(std::size_t index, QWidget* parent);
    void report(std::size_t index, int value);
    void chooseSoundFile();

    const SettingsDialogModel& m_model;
    std::array<QWidget*, kSettingsControls.size()> m_controls{};
    std::array<QLabel*, 3> m_pictures{};
};

} // namespace calc
