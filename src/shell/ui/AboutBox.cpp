/*
 * Builds and shows the about dialog. The constructor sets up only the window itself; the first
 * showing adds the widgets, and later ones reuse them. The link is a label that turns a mouse
 * press or an activating key into one signal, which the dialog passes on as a URL of the help
 * folder without opening it. Closing only hides the dialog, so the same object can be shown again.
 */
#include "shell/ui/AboutBox.h"

#include "face/art/SmallArt.h"
#include "shell/ui/CentreOnScreen.h"
#include "shell/ui/FocusFrame.h"

#include "Version.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace calc {

namespace {

constexpr int kClientWidth = 354;
constexpr int kClientHeight = 351;
constexpr int kPictureSide = 40;
constexpr int kTitlePixels = 20;

// The name is the Qt object name, not shown to the user; the parent owns the label.
QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Works on its own copy, so the caller must set the result on the widget.
QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

// "Caption: value" on one line.
QHBoxLayout* captionedLine(QLabel* caption, QLabel* value)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(caption);
    line->addWidget(value);
    line->addStretch(1);
    return line;
}

} // namespace

PressableLabel::PressableLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(name);
    // A plain label takes no focus; this lets both Tab and a click give it.
    setFocusPolicy(Qt::StrongFocus);
}

// Reports at the press, not the release. Accepting the event keeps it from going on to the parent
// widget.
void PressableLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

void PressableLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        event->accept();
        emit pressed();
        return;
    }
    // Other keys go on through the base class, so Escape can still reach the dialog and close it.
    QLabel::keyPressEvent(event);
}

void PressableLabel::paintEvent(QPaintEvent* event)
{
    // The text comes first, so that the frame is drawn over it.
    QLabel::paintEvent(event);
    drawKeyboardFocusFrame(*this, rect());
}

// Qt::CustomizeWindowHint turns off the default window decorations, leaving just those named here:
// a title and a close button.
AboutBox::AboutBox(const QString& helpFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_helpFolder(helpFolder)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(face::art::appIcon());
    setWindowModality(Qt::ApplicationModal);
    // Without this, closing the box while no other window is visible could end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Set here rather than in build(), so the size is settled before the window is centred.
    setFixedSize(kClientWidth, kClientHeight);
}

// The box's contents are made at its first showing: a start that never shows it loads no font and
// no icon theme for it.
void AboutBox::build()
{
    if (m_built)
        return;
    m_built = true;

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("bevel"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto* picture = label(QStringLiteral("picture"), QString(), bevel);
    picture->setPixmap(face::art::appIcon().pixmap(kPictureSide, kPictureSide));
    // An icon may yield a smaller pixmap than asked for; the fixed size keeps the title in its
    // place.
    picture->setFixedSize(kPictureSide, kPictureSide);

    auto* title = label(QStringLiteral("title"), QStringLiteral("Calc_TR48"), bevel);
    QFont titleFont = bold(title->font());
    titleFont.setPixelSize(kTitlePixels);
    title->setFont(titleFont);

    auto* author = label(QStringLiteral("author"), QStringLiteral("Разработчики Calc_TR48"), bevel);
    author->setFont(bold(author->font()));

    auto* link = new PressableLabel(QStringLiteral("helpLink"), QStringLiteral("папка «Help»"), bevel);
    link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    link->setToolTip(QStringLiteral("Открыть папку справки программы"));
    link->setCursor(Qt::PointingHandCursor);
    // The path is made into a URL at each press, and the dialog stays open.
    connect(link, &PressableLabel::pressed, this,
            [this] { emit linkPressed(QUrl::fromLocalFile(m_helpFolder).toString()); });

    auto* note = label(QStringLiteral("note"),
                       QStringLiteral("Эмулятор калькулятора \"ТР 48\"\n\n"
                                      "Горячие клавиши и примеры вычислений: пункт «Краткая справка...» "
                                      "меню «Справка»."),
                       bevel);
    // The window's width is fixed, so the long text has to wrap.
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(picture);
    top->addWidget(title);
    top->addStretch(1);

    auto* inside = new QVBoxLayout(bevel);
    inside->setContentsMargins(12, 12, 12, 12);
    inside->setSpacing(10);
    inside->addLayout(top);
    inside->addSpacing(6);
    inside->addLayout(captionedLine(label(QStringLiteral("authorCaption"), QStringLiteral("Автор:"), bevel), author));
    inside->addLayout(captionedLine(label(QStringLiteral("versionCaption"), QStringLiteral("Версия:"), bevel),
                                    label(QStringLiteral("version"), QString::fromLatin1(kProgramVersion), bevel)));
    inside->addLayout(captionedLine(label(QStringLiteral("linkCaption"), QStringLiteral("Справка:"), bevel), link));
    inside->addSpacing(6);
    // The note alone stretches, taking the height the lines above leave over.
    inside->addWidget(note, 1);

    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFont(bold(close->font()));
    // In a dialog a push button is auto-default unless told otherwise, and Enter given to the
    // dialog could then press it from another widget.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The box opens with "Закрыть" in the focus, as before the link took the focus too.
    close->setFocus(Qt::OtherFocusReason);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(bevel, 1);
    layout->addLayout(buttons);
}

// Centring comes before showing, so the box does not appear elsewhere and then jump. If it is
// already open, show() changes nothing, and raising and activating bring it back to the front.
void AboutBox::showModal()
{
    build();
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
}

} // namespace calc
