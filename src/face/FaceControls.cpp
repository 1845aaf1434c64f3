#include "face/FaceControls.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace calc::face {

QString functionLabelObjectName(FunctionLabel label)
{
    return QStringLiteral("functionLabel%1").arg(static_cast<int>(label));
}

namespace {
// At this height and below, letters get a pixel of air between them.
constexpr int kTightestPixelSize = 13;
} // namespace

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
    // Small letters snapped to whole pixels stay apart ("rn" must not melt into "m").
    font.setHintingPreference(QFont::PreferFullHinting);
    if (font.pixelSize() <= kTightestPixelSize)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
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

FaceLabel::FaceLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText); // before the text, which is then taken in once
    setMargin(0);
    setIndent(0);
    setText(text);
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
    m_inkKnown = false;
    m_fontSet = true;
    m_coverage = QImage();
    m_painted = QImage();
    setFont(font);
    adjustSize();
}

void FaceLabel::setTextPicture(const QImage& coverage, const QFont& font)
{
    m_inkKnown = false;
    m_fontSet = false; // a later text change does not measure the text
    m_coverage = coverage;
    m_painted = QImage();
    setFont(font);
    resize(coverage.size());
    update();
}

void FaceLabel::paintEvent(QPaintEvent* event)
{
    if (m_coverage.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const QColor colour = textColour();
    if (m_painted.isNull() || m_paintedColour != colour.rgba()) {
        // The colour where the letters cover the pixel, as much as they cover it: the pixels
        // the text itself gives when it is drawn on a transparent picture.
        m_painted = QImage(m_coverage.size(), QImage::Format_ARGB32_Premultiplied);
        m_painted.fill(colour);
        QPainter p(&m_painted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, m_coverage);
        m_paintedColour = colour.rgba();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_painted);
}

void FaceLabel::setFaceText(const QString& text)
{
    if (text == this->text())
        return;
    m_inkKnown = false;
    setText(text);
    if (m_fontSet)
        adjustSize();
}

} // namespace calc::face

namespace calc::face {

QRect FaceLabel::inkRect() const
{
    if (m_inkKnown)
        return m_ink;
    // Measured on the pixels the text really paints: a font's metrics say where its glyphs may
    // reach, not where this glyph does.
    QImage img(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (!m_coverage.isNull()) {
        img = m_coverage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        QPainter p(&img);
        p.setFont(font());
        p.setPen(Qt::black);
        p.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }
    int left = img.width();
    int right = -1;
    int top = img.height();
    int bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    m_ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    m_inkKnown = true;
    return m_ink;
}

} // namespace calc::face

namespace calc::face {

namespace {

Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

} // namespace

void layOutFunctionLabelsAsText(const std::array<FaceLabel*, kFunctionLabelCount>& labels, const FaceLayout& layout)
{
    std::array<Point, kFunctionLabelCount> sizes{};
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        FaceLabel* l = labels[static_cast<std::size_t>(i)];
        l->setFaceFont(faceFont(kSerifFamily, functionLabelFont(static_cast<FunctionLabel>(i), layout.size)));
        sizes[static_cast<std::size_t>(i)] = {l->width(), l->height()};
    }
    auto places = placeFunctionLabels(layout, sizes);
    // Each exponent is set against its base by the boxes their letters really paint.
    const auto at = [](auto& array, FunctionLabel l) -> auto&
    {
        return array[static_cast<std::size_t>(l)];
    };
    const std::pair<FunctionLabel, FunctionLabel> raised[] = {{FunctionLabel::E, FunctionLabel::Ex},
                                                              {FunctionLabel::X, FunctionLabel::XY},
                                                              {FunctionLabel::X21, FunctionLabel::X22}};
    for (const auto& [base, part] : raised) {
        const QRect baseInk = at(labels, base)->inkRect();
        const QRect partInk = at(labels, part)->inkRect();
        if (!baseInk.isEmpty() && !partInk.isEmpty())
            at(places, part) = placeRaisedPart(at(places, base), toRect(baseInk), toRect(partInk));
    }
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const Point p = places[static_cast<std::size_t>(i)];
        labels[static_cast<std::size_t>(i)]->move(p.x, p.y);
    }
}

} // namespace calc::face
