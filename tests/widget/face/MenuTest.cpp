#include "FaceFixture.h"

#include "face/FaceControls.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>

namespace calc::face::testing {
namespace {

using PopupMenu = FaceFixture;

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
    EXPECT_EQ(itemsOf(window->popupMenu()), expected);
    const QList<QAction*> top = window->popupMenu()->actions();
    QMenu* sizes = top.at(3)->menu();
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(itemsOf(sizes), (QStringList{"малый", "нормальный", "большой", "по высоте экрана"}));
    QMenu* help = top.at(10)->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(itemsOf(help), (QStringList{"Краткая справка... [F1]", "-", "Файл «Примеры вычислений.txt»...",
                                          "Файл «TR_48.djvu»...", "-", "О программе..."}));
    EXPECT_TRUE(window->actionTop()->isCheckable());
    for (const QAction* a : window->popupMenu()->actions())
        EXPECT_TRUE(a->isEnabled());
}

TEST_F(PopupMenu, SizeItemsAreRadioItemsThatLayTheFaceOut)
{
    window->ActionSizeExecute(2);
    window->actionSize(3)->trigger();
    EXPECT_EQ(window->currentSize(), 3);
    EXPECT_EQ(window->size(), QSize(355, 639));
    EXPECT_FALSE(window->actionSize(2)->isChecked());
    EXPECT_TRUE(window->actionSize(3)->isChecked());
    window->actionSize(1)->trigger();
    EXPECT_EQ(window->size(), QSize(177, 319));
}

TEST_F(PopupMenu, ExitAndClosingAskTheProgramToEnd)
{
    QSignalSpy exit(window.get(), &CalcWindow::exitRequested);
    window->actionExit()->trigger();
    EXPECT_EQ(exit.count(), 1);
    showAtSize(2);
    window->close();
    EXPECT_EQ(exit.count(), 2);
}

TEST_F(PopupMenu, CopyAndPasteGoThroughTheEngine)
{
    showAtSize(2);
    clickAll("1 2 . 5 /-/");
    window->actionCopy()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-12.5"));
    QGuiApplication::clipboard()->setText(QStringLiteral("3,75"));
    window->actionPaste()->trigger();
    EXPECT_EQ(window->engine().RegX, "3.75");
    EXPECT_EQ(window->engine().SignX, 1);
}

TEST_F(PopupMenu, ARightClickOpensTheMenu)
{
    showAtSize(2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, keyPoint("5"), window->mapToGlobal(keyPoint("5")));
    QCoreApplication::sendEvent(window.get(), &event);
    EXPECT_TRUE(window->popupMenu()->isVisible());
    window->popupMenu()->hide();
    // Over a label too.
    setOptions([](FaceSettings& s) { s.showMem = true; });
    QWidget* label = window->memoryLabel();
    QContextMenuEvent onLabel(QContextMenuEvent::Mouse, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(label, &onLabel);
    EXPECT_TRUE(window->popupMenu()->isVisible());
    window->popupMenu()->hide();
}

} // namespace
} // namespace calc::face::testing
