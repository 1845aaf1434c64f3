#include "face/art/FaceRender.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "face/geometry/FaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Q_INIT_RESOURCE must be used outside any namespace; the assets live in a static library.
static void initArtResources()
{
    Q_INIT_RESOURCE(face_art);
}

namespace calc::face {

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kNearWhite = 0xfffefefe;
// Below the normal face's width the printed texts are drawn as text.
constexpr int kNormalFaceWidth = 266;
// The smallest text height, in pixels, that still reads.
constexpr int kLegiblePixels = 6;

// White pixels reachable from the picture's edge through white are the outside (see-through);
// any other pure white pixel is inside the body and is made off-white.
void keepWhiteOutsideOnly(QImage& img)
{
    const int w = img.width();
    const int h = img.height();
    if (w == 0 || h == 0)
        return;
    // The pixels are reached through one pointer: asking the picture for a line at every pixel
    // would cost more than the fill itself.
    uchar* const bits = img.bits();
    const auto stride = static_cast<std::size_t>(img.bytesPerLine());
    std::vector<unsigned char> outside(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<std::pair<int, int>> stack;
    auto at = [&](int x, int y) -> QRgb& {
        return reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride)[x];
    };
    auto index = [w](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    auto seed = [&](int x, int y) {
        if (!outside[index(x, y)] && at(x, y) == kWhite) {
            outside[index(x, y)] = 1;
            stack.emplace_back(x, y);
        }
    };
    for (int x = 0; x < w; ++x) {
        seed(x, 0);
        seed(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        seed(0, y);
        seed(w - 1, y);
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x > 0)
            seed(x - 1, y);
        if (x + 1 < w)
            seed(x + 1, y);
        if (y > 0)
            seed(x, y - 1);
        if (y + 1 < h)
            seed(x, y + 1);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!outside[index(x, y)] && at(x, y) == kWhite)
                at(x, y) = kNearWhite;
        }
    }
}

// Each text at a whole pixel size on a whole-pixel baseline, hinted: crisp where a scaled-down
// picture of it would be a blur. A text too small to read is drawn at the legible minimum, its
// capitals centred where the scaled ones would stand, and narrowed if it would overrun its room.
void drawTexts(QPainter& p, const std::vector<PrintedText>& texts, double scaleX, double scaleY)
{
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PrintedText& t : texts) {
        QFont font(t.family);
        font.setBold(t.bold);
        font.setItalic(t.italic);
        font.setHintingPreference(QFont::PreferFullHinting);
        const double scaledPixels = t.size * scaleY;
        const int pixels = std::max(kLegiblePixels, static_cast<int>(std::lround(scaledPixels)));
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(t.text);
        const double grown = pixels / scaledPixels;
        double squeeze = 1.0;
        if (grown > 1.0 && t.room > 0 && width > t.room * scaleX)
            squeeze = t.room * scaleX / width;
        const double drawnWidth = width * squeeze;
        double x = t.x * scaleX;
        if (t.anchor == QLatin1String("middle"))
            x -= drawnWidth / 2;
        else if (t.anchor == QLatin1String("end"))
            x -= drawnWidth;
        // The capitals' middle stays where it would be at the picture's scale.
        const double capHeight = metrics.capHeight();
        const double baseline = t.y * scaleY - capHeight / grown / 2 + capHeight / 2;
        p.save();
        p.setFont(font);
        p.setPen(t.colour);
        p.translate(std::round(x), std::round(baseline));
        p.scale(squeeze, 1.0);
        p.drawText(QPointF(0, 0), t.text);
        p.restore();
    }
}

} // namespace

void registerArtResources()
{
    static const bool once = [] {
        initArtResources();
        return true;
    }();
    (void)once;
}

bool textsDrawnApart(QSize size)
{
    return size.width() < kNormalFaceWidth;
}

std::vector<PrintedText> printedTexts(const QByteArray& svg)
{
    std::vector<PrintedText> texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("text"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        PrintedText t;
        t.x = a.value(QLatin1String("x")).toDouble();
        t.y = a.value(QLatin1String("y")).toDouble();
        t.family = a.value(QLatin1String("font-family")).toString();
        t.size = a.value(QLatin1String("font-size")).toDouble();
        t.bold = a.value(QLatin1String("font-weight")) == QLatin1String("bold");
        t.italic = a.value(QLatin1String("font-style")) == QLatin1String("italic");
        t.anchor = a.value(QLatin1String("text-anchor")).toString();
        t.colour = QColor(a.value(QLatin1String("fill")).toString());
        t.room = a.value(QLatin1String("data-room")).toDouble();
        t.text = xml.readElementText();
        texts.push_back(std::move(t));
    }
    return texts;
}

QByteArray replacedTexts(const QByteArray& svg, const std::function<QString(const PrintedText&)>& replacement)
{
    static const QRegularExpression element(QStringLiteral("<text\\b[^>]*>.*?</text>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString source = QString::fromUtf8(svg);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& m : element.globalMatch(source)) {
        result += QStringView(source).mid(copied, m.capturedStart() - copied);
        for (const PrintedText& t : printedTexts(m.captured().toUtf8()))
            result += replacement(t);
        copied = m.capturedEnd();
    }
    result += QStringView(source).mid(copied);
    return result.toUtf8();
}

QByteArray artworkSvg(const QString& resourcePath)
{
    registerArtResources();
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

namespace {

// The artwork drawn at size on transparent, through Qt's image reader for SVG: the SVG module is
// loaded with the reader's plugin only when a picture has to be drawn, never at an ordinary start.
QImage rasterize(const QByteArray& svg, QSize size)
{
    QBuffer source;
    source.setData(svg);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source, "svg");
    reader.setScaledSize(size);
    const QImage drawn = reader.read();
    if (drawn.isNull() || drawn.size() != size)
        return {};
    return drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage renderFace(const QByteArray& svg, QSize size)
{
    // Rendered on transparent first: the body's coverage of each edge pixel decides whether the
    // pixel belongs to the window's shape. Pixels less than half covered become the see-through
    // white; the others are put on white. Blending every edge pixel with white instead would leave
    // a ring of almost-white pixels around the body, a light halo on a dark desktop.
    const bool textsApart = textsDrawnApart(size);
    QImage img = rasterize(textsApart ? replacedTexts(svg, [](const PrintedText&) { return QString(); }) : svg, size);
    if (img.isNull())
        return {};
    {
        QPainter p(&img);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        if (textsApart) {
            const double sx = size.width() / static_cast<double>(kReferenceWidth);
            const double sy = size.height() / static_cast<double>(kReferenceHeight);
            drawTexts(p, printedTexts(svg), sx, sy);
        }
    }
    uchar* const bits = img.bits();
    const int width = img.width();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * img.bytesPerLine());
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a < 128) {
                line[x] = kWhite;
            } else if (a < 255) {
                const int rest = 255 - a; // premultiplied: over white adds the uncovered part
                line[x] = qRgba(qRed(p) + rest, qGreen(p) + rest, qBlue(p) + rest, 255);
            }
        }
    }
    keepWhiteOutsideOnly(img);
    return img;
}

QImage renderIcon(const QByteArray& svg, int side)
{
    QImage img = rasterize(svg, QSize(side, side));
    if (img.isNull()) {
        img = QImage(QSize(side, side), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
    }
    return img;
}

} // namespace calc::face
