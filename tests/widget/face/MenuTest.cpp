/*
 * Checks the window's popup menu: its items and shortcuts, what the items do, how a right click
 * opens it and that its colours do not follow the desktop palette. Items are mostly triggered
 * through their actions without opening the menu, and the effect is read from the controller, the
 * window, the calculator state or the clipboard. The clipboard and the application palette are
 * shared by the whole process, so the palette test puts back what it changes.
 */
#include "support/ProgramFixture.h"

#include "face/FaceControls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>

namespace calc::face::testing {
namespace {

using PopupMenu = FaceFixture;

// Flattens a menu into strings so that one comparison covers order, captions, separators and
// shortcuts: a separator becomes "-", an item with a shortcut "Копировать [Ctrl+C]". Shortcuts use
// Qt's portable text, which does not change with the platform's language. Submenus are not
// entered; they are passed in separately.
QStringList itemsOf(const QMenu* menu)
{
    QStringList items;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->shortcut().isEmpty())
            items << a->text();
        else
            items << a->text() + QStringLiteral(" [") + a->shortcut().toString() + QStringLiteral("]");
    }
    return items;
}

TEST_F(PopupMenu, AllItemsInOrderWithTheirShortcuts)
{
    const QStringList expected = {
        "Поверх всех окон [F3]", "Свернуть [F12]",    "-", "Размер",  "-", "Настройки... [F7]", "-",
        "Копировать [Ctrl+C]",   "Вставить [Ctrl+V]", "-", "Справка", "-", "Выход [Alt+F4]"};
    EXPECT_EQ(itemsOf((&menu())), expected);
    // Separators take up an index too: "Размер" is entry 3 and "Справка" entry 10 of the 13 listed
    // above. Adding or moving an item shifts these numbers.
    const QList<QAction*> top = (&menu())->actions();
    QMenu* sizes = top.at(3)->menu();
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(itemsOf(sizes), (QStringList{"малый", "нормальный", "большой", "по высоте экрана"}));
    QMenu* help = top.at(10)->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(itemsOf(help), (QStringList{"Краткая справка... [F1]", "-", "Файл «Примеры вычислений.txt»...",
                                          "Файл «TR_48.djvu»...", "-", "О программе..."}));
    EXPECT_TRUE(action(Command::StayOnTop)->isCheckable());
    for (const QAction* a : (&menu())->actions())
        EXPECT_TRUE(a->isEnabled());
}

TEST_F(PopupMenu, SizeItemsAreRadioItemsThatLayTheFaceOut)
{
    controller().chooseSize(2);
    // trigger() acts like a choice made in the menu, while size 2 before it was set through the
    // controller. The check marks must follow either way.
    action(sizeCommand(3))->trigger();
    EXPECT_EQ(controller().checkedSize(), 3);
    // Sizes 1, 2 and 3 are in the ratio 2 : 3 : 4. From 266 x 479 at size 2, four thirds gives 355
    // x 639 and two thirds 177 x 319, rounded.
    EXPECT_EQ(window->size(), QSize(355, 639));
    EXPECT_FALSE(action(sizeCommand(2))->isChecked());
    EXPECT_TRUE(action(sizeCommand(3))->isChecked());
    action(sizeCommand(1))->trigger();
    EXPECT_EQ(window->size(), QSize(177, 319));
}

TEST_F(PopupMenu, ExitAndClosingAskTheProgramToEnd)
{
    // The spy counts requests to end, so the test can raise two in a row: one from the menu item
    // and one from closing the window.
    QSignalSpy exit(program.get(), &CalcProgram::exitRequested);
    action(Command::Exit)->trigger();
    EXPECT_EQ(exit.count(), 1);
    showAtSize(2);
    window->close();
    EXPECT_EQ(exit.count(), 2);
}

TEST_F(PopupMenu, CopyAndPasteGoThroughTheEngine)
{
    showAtSize(2);
    clickAll("1 2 . 5 /-/");
    action(Command::Copy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-12.5"));
    // A comma is accepted as the decimal sign on pasting and is stored as a point. The sign check
    // matters because the number being replaced was negative: -12.5 must not leave its minus
    // behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("3,75"));
    action(Command::Paste)->trigger();
    EXPECT_EQ(state().regX, "3.75");
    EXPECT_EQ(state().signX, 1);
}

TEST_F(PopupMenu, ARightClickOpensTheMenu)
{
    showAtSize(2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, keyPoint("5"), window->mapToGlobal(keyPoint("5")));
    // sendEvent returns after the event is handled, so the menu must open without waiting for a
    // choice; otherwise the next line would not be reached. The menu is then hidden, or the second
    // check could pass on the one already open.
    QCoreApplication::sendEvent(window, &event);
    EXPECT_TRUE((&menu())->isVisible());
    (&menu())->hide();
    // Over a label too.
    setOptions([](FaceSettings& s) { s.memoryLabel = true; });
    QWidget* label = memoryLabel();
    QContextMenuEvent onLabel(QContextMenuEvent::Mouse, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(label, &onLabel);
    EXPECT_TRUE((&menu())->isVisible());
    (&menu())->hide();
}

// The menu wears the face's colours whatever the desktop's theme: on a light and on a dark
// palette its background and text are the same, and so are its submenus'.
TEST_F(PopupMenu, LooksTheSameOnALightAndADarkTheme)
{
    // Kept to be restored at the end, as the palette belongs to the application and would reach
    // later tests. The ASSERT comes before the first change, so an early return leaves nothing to
    // undo.
    const QPalette original = QApplication::palette();
    // Takes two sample pixels from a picture of the menu: one near the left edge at half height,
    // one near the top right corner. Polishing and sizing come first so that the style is applied
    // and the picture has the menu's proper size.
    const auto look = [](QMenu& m) {
        m.ensurePolished();
        m.adjustSize();
        const QImage img = m.grab().toImage();
        return std::make_pair(img.pixelColor(4, img.height() / 2), img.pixelColor(img.width() - 5, 2));
    };
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(250, 250, 250));
    light.setColor(QPalette::Base, Qt::white);
    QMenu* sizes = menu().actions().at(3)->menu();
    ASSERT_NE(sizes, nullptr);
    openMenuOnce();
    for (QMenu* m : {static_cast<QMenu*>(&menu()), sizes}) {
        QApplication::setPalette(light);
        const auto onLight = look(*m);
        QApplication::setPalette(dark);
        const auto onDark = look(*m);
        // The fixed colour is needed as well: comparing light with dark alone would also accept a
        // menu that is wrong in the same way on both.
        EXPECT_EQ(onLight.first, QColor(0xde, 0xda, 0xd1));
        EXPECT_EQ(onDark.first, onLight.first);
        EXPECT_EQ(onDark.second, onLight.second);
    }
    QApplication::setPalette(original);
}

} // namespace
} // namespace calc::face::testing
