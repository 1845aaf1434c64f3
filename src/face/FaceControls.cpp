#include "face/FaceControls.h"

#include <QPainter>

namespace calc::face {

QString functionLabelObjectName(FunctionLabel label)
{
    return QStringLiteral("functionLabel%1").arg(static_cast<int>(label));
}

int pixelsForPoints(int points)
{
    // MulDiv(points, 96, 72): rounded to nearest, halves away from zero.
    return (points * 96 + 36) / 72;
}

QFont faceFont(const char* family, int points, bool bold)
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QString::fromLatin1(kSerifFamily), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QString::fromLatin1(kSansFamily), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelsForPoints(points));
    font.setBold(bold);
    return font;
}

PictureControl::PictureControl(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PictureControl::setPictures(const QImage& state0, const QImage& state1)
{
    m_pictures = {state0, state1};
    update();
}

void PictureControl::setState(int state)
{
    const int s = state == 0 ? 0 : 1;
    if (s == m_state)
        return;
    m_state = s;
    update();
}

void PictureControl::paintEvent(QPaintEvent*)
{
    const QImage& image = picture();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

FaceLabel::FaceLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
}

void FaceLabel::setTextColour(const QColor& colour)
{
    if (textColour() == colour)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QColor FaceLabel::textColour() const
{
    return palette().color(QPalette::WindowText);
}

void FaceLabel::setFaceFont(const QFont& font)
{
    setFont(font);
    adjustSize();
}

void FaceLabel::setFaceText(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    adjustSize();
}

} // namespace calc::face
