// Every text a user reads in the program's windows is Russian: the settings window, its file
// chooser, the help window and its context menu, the about box, the calculator's menu and a
// message box. Qt's own texts come from the translation built into the program.
#include "app/MessageBoxes.h"
#include "shell/Settings.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/SettingsDialog.h"
#include "support/ProgramFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace calc {
namespace {

// Latin words that are names, not English: the program's own name, file types, key names of
// shortcuts, the program folder's "Help".
const QStringList kNames{QStringLiteral("Calc"),    QStringLiteral("TR"),  QStringLiteral("wav"),
                         QStringLiteral("djvu"),    QStringLiteral("txt"), QStringLiteral("Ctrl"),
                         QStringLiteral("Shift"),   QStringLiteral("Del"), QStringLiteral("Esc"),
                         QStringLiteral("NumLock"), QStringLiteral("Help")};

// The English words of a text: Latin words that are no names, web addresses and e-mail addresses
// left aside.
QStringList englishWords(QString text)
{
    static const QRegularExpression address(QStringLiteral(R"(\S+@\S+|(https?://|www\.)\S+|/\S*)"));
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    text.remove(QLatin1Char('&'));
    text.remove(address);
    QStringList words;
    for (auto it = latinWord.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        if (!kNames.contains(word))
            words << word;
    }
    return words;
}

QString plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every text a window shows as its user sees it: its title, the captions of its labels, buttons
// and groups, the items of its lists, the headers of its views and every tool tip.
QStringList textsOf(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window))
            continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << plain(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            for (int i = 0; header->model() && i < header->count(); ++i) {
                if (!header->isSectionHidden(i))
                    texts << header->model()->headerData(i, header->orientation()).toString();
            }
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        }
    }
    return texts;
}

QStringList textsOf(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

// The English words found, each with the text it stands in.
QStringList englishIn(const QStringList& texts)
{
    QStringList found;
    for (const QString& text : texts) {
        for (const QString& word : englishWords(text))
            found << word + QStringLiteral(" in \"") + text + QLatin1Char('"');
    }
    return found;
}

TEST(EnglishWords, AreFoundOutsideNamesAndAddresses)
{
    EXPECT_EQ(englishWords(QStringLiteral("&Open")), QStringList{QStringLiteral("Open")});
    EXPECT_EQ(englishWords(QStringLiteral("Look in: /tmp/Sys/Sound")), QStringList({"Look", "in"}));
    EXPECT_TRUE(englishWords(QStringLiteral("Настройки \"Calc_TR48\"")).isEmpty());
    EXPECT_TRUE(englishWords(QStringLiteral("Сайт: www.example.ru, почта: a@b.ru, *.wav")).isEmpty());
}

using RussianTexts = face::testing::ProgramFixture;

TEST_F(RussianTexts, NoEnglishWordInAnyWindowOrMenu)
{
    startProgram();
    QStringList texts = textsOf(program->menu());

    action(Command::Settings)->trigger();
    QDialog& settings = program->settingsDialog();
    ASSERT_TRUE(settings.isVisible());
    texts << textsOf(&settings);

    // The sound-file chooser, as Qt draws it (no desktop's own chooser).
    QStringList chooserTexts;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
                             5000))
            return;
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        chooserTexts = textsOf(chooser);
        chooser->reject();
    });
    store().setFlag(Setting::Sound, true); // the chooser opens only with the sound on
    auto* chooserButton = settings.findChild<QToolButton*>(QStringLiteral("soundFileButton"));
    ASSERT_NE(chooserButton, nullptr);
    chooserButton->click();
    ASSERT_FALSE(chooserTexts.isEmpty()) << "the file chooser was not shown";
    EXPECT_TRUE(chooserTexts.contains(QStringLiteral("Отмена"))) << chooserTexts.join(QLatin1Char('|')).toStdString();
    texts << chooserTexts;
    settings.close();

    action(Command::Help)->trigger();
    ASSERT_TRUE(program->helpWindow().isShown());
    texts << textsOf(&program->helpWindow());
    auto* helpText = program->helpWindow().findChild<QPlainTextEdit*>();
    ASSERT_NE(helpText, nullptr);
    helpText->selectAll();
    std::unique_ptr<QMenu> contextMenu(helpText->createStandardContextMenu());
    ASSERT_FALSE(contextMenu->actions().isEmpty());
    texts << textsOf(*contextMenu);

    action(Command::About)->trigger();
    ASSERT_TRUE(program->aboutBox().isVisible());
    texts << textsOf(&program->aboutBox());
    program->aboutBox().close();

    // A message box as the program shows one.
    QStringList boxTexts;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
                             5000))
            return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxTexts = textsOf(box);
        box->accept();
    });
    QtMessageBoxes().showError("Ошибка!", "Ошибка открытия файла\n/tmp/x.djvu.\nФайл не найден.");
    ASSERT_FALSE(boxTexts.isEmpty()) << "the message box was not shown";
    EXPECT_TRUE(boxTexts.contains(QStringLiteral("ОК"))) << boxTexts.join(QLatin1Char('|')).toStdString();
    texts << boxTexts;

    const QStringList english = englishIn(texts);
    EXPECT_TRUE(english.isEmpty()) << english.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace calc
