#include "shell/ui/HelpWindow.h"

#include "face/art/SmallArt.h"
#include "shell/ui/CentreOnScreen.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must be used outside any namespace; the text lives in a static library.
static void initHelpTextResource()
{
    Q_INIT_RESOURCE(help_text);
}

namespace calc {

namespace {

constexpr int kWidth = 898;
constexpr int kHeight = 476;
constexpr int kFontPixels = 20;

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Справка \"Calc_TR48\""));
    setWindowIcon(face::art::appIcon());
    // Closing it only hides it; it never ends the program, even when the calculator is in the tray.
    setAttribute(Qt::WA_QuitOnClose, false);

    resize(kWidth, kHeight);
}

QStringList HelpWindow::textLines()
{
    initHelpTextResource();
    QFile file(QStringLiteral(":/help/help_text.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Every line ends with a line feed, the last one too.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QFont HelpWindow::textFont()
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Courier New CYR"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("Courier New CYR"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(kFontPixels);
    return font;
}

// The text control is made at the first showing: even an empty one measures text, and a start
// that never shows help loads no font for it.
void HelpWindow::createText()
{
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    m_text->setFont(textFont());
    m_text->setPlainText(textLines().join(QLatin1Char('\n')));
}

void HelpWindow::showHelp()
{
    if (!m_placed) {
        createText();
        centreOnScreen(*this);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

bool HelpWindow::closeIfActive()
{
    if (!isVisible() || !isActiveWindow())
        return false;
    hide();
    return true;
}

} // namespace calc
