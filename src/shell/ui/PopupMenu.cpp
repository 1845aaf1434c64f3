#include "shell/ui/PopupMenu.h"

#include "shell/ui/MenuPictures.h"

#include <QActionGroup>
#include <QPixmap>

namespace calc {

namespace {

// The menu in the face's own colours: the body's warm grey, its dark print, the blue of the
// memory keys for the item under the pointer. Set in full, so that a light or dark desktop theme
// changes nothing; the font stays the desktop's. The submenus, children of the menu, take it too.
const char* const kFaceMenuStyle = R"(
QMenu {
    background-color: #dedad1;
    color: #26262a;
    border: 1px solid #8f897d;
    padding: 3px 0px;
}
QMenu::item {
    background-color: transparent;
    padding: 4px 24px 4px 8px;
}
QMenu::item:selected {
    background-color: #30609f;
    color: #f1f3f7;
}
QMenu::item:disabled {
    color: #8a857b;
}
QMenu::separator {
    height: 1px;
    background: #b9b3a6;
    margin: 3px 6px;
}
QMenu::icon {
    padding-left: 4px;
}
)";

} // namespace

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("popupMenu"));

    addItem(this, Command::StayOnTop, QStringLiteral("Поверх всех окон"), QKeySequence(Qt::Key_F3))->setCheckable(true);
    addItem(this, Command::MinimizeRestore, QStringLiteral("Свернуть"), QKeySequence(Qt::Key_F12));
    addSeparator();

    QMenu* sizeMenu = addMenu(QStringLiteral("Размер"));
    sizeMenu->setObjectName(QStringLiteral("sizeMenu"));
    m_sizeGroup = new QActionGroup(this);
    // Not exclusive in Qt's sense: a settings file may leave every size unchecked.
    m_sizeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    static constexpr std::array<const char*, 4> sizeCaptions = {"малый", "нормальный", "большой", "по высоте экрана"};
    for (int s = 1; s <= 4; ++s) {
        QAction* a =
            addItem(sizeMenu, sizeCommand(s), QString::fromUtf8(sizeCaptions[static_cast<std::size_t>(s - 1)]));
        a->setCheckable(true);
        m_sizeGroup->addAction(a);
    }
    addSeparator();

    addItem(this, Command::Settings, QStringLiteral("Настройки..."), QKeySequence(Qt::Key_F7));
    addSeparator();
    addItem(this, Command::Copy, QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(this, Command::Paste, QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    addSeparator();

    QMenu* helpMenu = addMenu(QStringLiteral("Справка"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    addItem(helpMenu, Command::Help, QStringLiteral("Краткая справка..."), QKeySequence(Qt::Key_F1));
    helpMenu->addSeparator();
    addItem(helpMenu, Command::ExamplesFile, QStringLiteral("Файл «Примеры вычислений.txt»..."));
    addItem(helpMenu, Command::ManualFile, QStringLiteral("Файл «TR_48.djvu»..."));
    helpMenu->addSeparator();
    addItem(helpMenu, Command::About, QStringLiteral("О программе..."));
    addSeparator();

    addItem(this, Command::Exit, QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_F4));

    connect(this, &QMenu::aboutToShow, this, &PopupMenu::prepareToShow);
}

void PopupMenu::prepareToShow()
{
    dress();
    showStatePictures();
}

// The style and the pictures wait for the first opening: most starts never open the menu, and
// the style sheet is a good part of the menu's cost. Qt emits aboutToShow before it polishes the
// menu and measures its items, so the first opening is already measured in this style.
void PopupMenu::dress()
{
    if (m_dressed)
        return;
    m_dressed = true;
    setStyleSheet(QString::fromLatin1(kFaceMenuStyle));
    setPicture(Command::Exit, MenuPicture::Exit);
    setPicture(Command::Settings, MenuPicture::Settings);
    setPicture(Command::Copy, MenuPicture::Copy);
    setPicture(Command::Paste, MenuPicture::Paste);
}

void PopupMenu::setPicture(Command command, MenuPicture picture)
{
    action(command)->setIcon(QIcon(QPixmap::fromImage(menuPicture(picture))));
    action(command)->setProperty(kPictureProperty, static_cast<int>(picture));
}

// The two state items show their state each time the menu opens.
void PopupMenu::showStatePictures()
{
    setPicture(Command::StayOnTop,
               action(Command::StayOnTop)->isChecked() ? MenuPicture::StayOnTopOn : MenuPicture::StayOnTopOff);
    const bool shown = action(Command::MinimizeRestore)->text() == QStringLiteral("Свернуть");
    setPicture(Command::MinimizeRestore, shown ? MenuPicture::Minimize : MenuPicture::Restore);
}

QAction* PopupMenu::addItem(QMenu* menu, Command command, const QString& caption, const QKeySequence& shortcut)
{
    QAction* a = menu->addAction(caption);
    if (!shortcut.isEmpty()) {
        // Shown in the menu; the keys themselves are handled by the keyboard map.
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // A checkable item is checked by Qt before the command runs; the command decides, and the
    // state comes back through the show functions.
    connect(a, &QAction::triggered, this, [this, a, command] {
        if (a->isCheckable())
            a->setChecked(!a->isChecked());
        emit commandTriggered(command);
    });
    m_actions[static_cast<std::size_t>(command)] = a;
    return a;
}

void PopupMenu::showCheckedSize(int size)
{
    for (int s = 1; s <= 4; ++s)
        action(sizeCommand(s))->setChecked(s == size);
}

void PopupMenu::showStayOnTop(bool on)
{
    action(Command::StayOnTop)->setChecked(on);
}

void PopupMenu::showMinimizeCaption(const QString& caption)
{
    action(Command::MinimizeRestore)->setText(caption);
}

} // namespace calc
