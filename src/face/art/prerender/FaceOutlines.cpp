// Build-time tool: copies of the face artwork whose printed texts are their letters' outlines, so
// that a face drawn from them at run time opens no font. Each text becomes one filled path where
// the text stood, at its size, weight, slant and anchor.
//   face_outlines INPUT.svg OUTPUT.svg [INPUT.svg OUTPUT.svg ...]
#include "face/art/FaceRender.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QSaveFile>
#include <QTransform>

#include <cstdio>

namespace {

using calc::face::PrintedText;

// The letters are laid out at a large size and scaled down, so that no hinting or rounding of the
// font at a small size shapes them.
constexpr double kLayoutPixels = 100.0;

QString number(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString pathData(const QPainterPath& path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += QLatin1Char('M');
            break;
        case QPainterPath::LineToElement:
            d += QLatin1Char('L');
            break;
        case QPainterPath::CurveToElement:
            d += QLatin1Char('C');
            break;
        case QPainterPath::CurveToDataElement:
            d += QLatin1Char(' ');
            break;
        }
        d += number(e.x) + QLatin1Char(' ') + number(e.y);
    }
    return d;
}

QString outline(const PrintedText& t)
{
    QFont font(t.family);
    font.setBold(t.bold);
    font.setItalic(t.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(static_cast<int>(kLayoutPixels));
    // As SVG sets a text by default: runs of white space are one space, none at the ends.
    const QString text = t.text.simplified();
    QPainterPath letters;
    letters.addText(0, 0, font, text);
    const double scale = t.size / kLayoutPixels;
    const double width = QFontMetricsF(font).horizontalAdvance(text) * scale;
    double x = t.x;
    if (t.anchor == QLatin1String("middle"))
        x -= width / 2;
    else if (t.anchor == QLatin1String("end"))
        x -= width;
    const QPainterPath placed = QTransform(scale, 0, 0, scale, x, t.y).map(letters);
    return QStringLiteral("<path d=\"%1\" fill=\"%2\" fill-rule=\"%3\"/>")
        .arg(pathData(placed), t.colour.name(),
             placed.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero") : QStringLiteral("evenodd"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc % 2 != 1) {
        std::fprintf(stderr, "usage: face_outlines INPUT.svg OUTPUT.svg [INPUT.svg OUTPUT.svg ...]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "face_outlines: cannot read %s\n", argv[i]);
            return 1;
        }
        const QByteArray outlined = calc::face::replacedTexts(in.readAll(), outline);
        QSaveFile out(QString::fromLocal8Bit(argv[i + 1]));
        if (!out.open(QIODevice::WriteOnly) || out.write(outlined) != outlined.size() || !out.commit()) {
            std::fprintf(stderr, "face_outlines: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
