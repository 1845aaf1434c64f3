#pragma once

#include "shell/Command.h"

#include <QMenu>

#include <array>

class QActionGroup;

namespace calc {

enum class MenuPicture;

// The calculator's pop-up menu. It shows the state it is given (the checked size, stay-on-top,
// the minimize item's caption) and reports the chosen item as a command; it carries nothing out.
class PopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    QAction* action(Command command) const { return m_actions[static_cast<std::size_t>(command)]; }

    // 0 unchecks every size.
    void showCheckedSize(int size);
    void showStayOnTop(bool on);
    void showMinimizeCaption(const QString& caption);
    // Sets the pictures of the stay-on-top and minimize items from their state (run as the menu
    // opens). Each item's picture number is kept in the action's property kPictureProperty.
    void showStatePictures();

    static constexpr const char* kPictureProperty = "menuPicture";

signals:
    void commandTriggered(calc::Command command);

private:
    void prepareToShow();
    void dress();
    void setPicture(Command command, MenuPicture picture);
    QAction* addItem(QMenu* menu, Command command, const QString& caption, const QKeySequence& shortcut = {});

    std::array<QAction*, kCommandCount> m_actions{};
    QActionGroup* m_sizeGroup = nullptr;
    bool m_dressed = false;
};

} // namespace calc
