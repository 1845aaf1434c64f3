// Build-time tool: renders the faces of the fixed sizes and the icon from our artwork, the
// indicator's digit strips, and the function labels, the angle switch and the memory label's
// letters of the fixed sizes (as the window draws them at run time: the labels by the window's own
// label widgets). Each
// picture's bytes go into a file of their own beside OUTPUT.cpp, which the assembler includes as
// they are, and OUTPUT.cpp gets the table of them (see face/art/Prerendered.h).
//   face_prerender OUTPUT.cpp
#include "face/FaceControls.h"
#include "face/art/DigitStrips.h"
#include "face/art/FaceRender.h"
#include "face/art/SmallArt.h"
#include "face/geometry/FaceGeometry.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

using calc::face::faceSize;

// The size of a first start: its faces are stored as they are, to be used in place; the other
// sizes' faces are stored compressed.
constexpr int kDefaultSize = 2;

struct Made
{
    const char* picture;
    QImage image;
    int faceSize = 0;
    int variant = 0;
    QPoint place;
    const char* storage = "Pixels"; // or "Coverage" (image: Format_Alpha8) or "Compressed"
    int advance = 0;
};

QByteArray pixelBytes(const QImage& image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    const auto lineBytes = static_cast<qsizetype>(img.width()) * 4;
    bytes.reserve(lineBytes * img.height());
    for (int y = 0; y < img.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(img.constScanLine(y)), lineBytes);
    return bytes;
}

QByteArray storedBytes(const Made& made)
{
    if (QByteArray(made.storage) == "Coverage") {
        QByteArray bytes;
        for (int y = 0; y < made.image.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(made.image.constScanLine(y)), made.image.width());
        return bytes;
    }
    const QByteArray pixels = pixelBytes(made.image);
    return QByteArray(made.storage) == "Compressed" ? qCompress(pixels, 9) : pixels;
}

// The function labels of a face size as the window draws them: laid out as text by the window's
// label widgets, each drawn in black on transparent, so that its alpha is how much the letters
// cover each pixel.
void makeFunctionLabels(int size, std::vector<Made>& made)
{
    using namespace calc::face;
    QWidget face;
    std::array<FaceLabel*, kFunctionLabelCount> labels{};
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const auto label = static_cast<FunctionLabel>(i);
        labels[static_cast<std::size_t>(i)] =
            new FaceLabel(functionLabelObjectName(label), QString::fromUtf8(functionLabelText(label)), &face);
        labels[static_cast<std::size_t>(i)]->setTextColour(Qt::black);
    }
    layOutFunctionLabelsAsText(labels, computeLayout(size, 0));
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        FaceLabel* l = labels[static_cast<std::size_t>(i)];
        QImage drawn(l->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        l->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        made.push_back({"FunctionLabel", drawn.convertToFormat(QImage::Format_Alpha8), size, i, l->pos(), "Coverage"});
    }
}

// Every letter the memory label's caption can hold: "П= ", a minus, the digits and the points.
constexpr const char* kMemoryLetters = "П= -0123456789.,";

// The memory label's letters of a face size, each drawn by the label widget alone, with room on
// both sides for a letter that reaches past its advance; kept as the columns it covers, placed from
// the pen.
void makeMemoryLetters(int size, std::vector<Made>& made)
{
    using namespace calc::face;
    constexpr int kRoom = 4;
    const QFont font = faceFont(kSansFamily, computeLayout(size, 0).memoryFont);
    for (const QChar c : QString::fromUtf8(kMemoryLetters)) {
        QWidget face;
        auto* l = new FaceLabel(QStringLiteral("memoryLabel"), QString(c), &face);
        l->setTextColour(Qt::black);
        l->setFaceFont(font);
        const int advance = l->width();
        l->setIndent(kRoom);
        l->resize(advance + 2 * kRoom, l->height());
        QImage drawn(l->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        l->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        const QImage coverage = drawn.convertToFormat(QImage::Format_Alpha8);
        int left = coverage.width();
        int right = -1;
        for (int y = 0; y < coverage.height(); ++y)
            for (int x = 0; x < coverage.width(); ++x)
                if (coverage.constScanLine(y)[x] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (right < left) // a space: nothing drawn
            left = right = kRoom;
        made.push_back({"MemoryLetter", coverage.copy(left, 0, right - left + 1, coverage.height()), size, c.unicode(),
                        QPoint(left - kRoom, 0), "Coverage", advance});
    }
}

bool isOpaque(const QImage& image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "face_prerender: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: face_prerender OUTPUT.cpp\n");
        return 2;
    }
    const QByteArray up = calc::face::artworkSvg(QStringLiteral(":/face/face.svg"));
    const QByteArray down = calc::face::artworkSvg(QStringLiteral(":/face/face_down.svg"));
    const QByteArray icon = calc::face::artworkSvg(QStringLiteral(":/face/icon.svg"));
    if (up.isEmpty() || down.isEmpty() || icon.isEmpty()) {
        std::fprintf(stderr, "face_prerender: the artwork is missing\n");
        return 1;
    }

    std::vector<Made> made;
    // The three fixed sizes; the screen-high size is drawn at run time.
    std::vector<QSize> switchSizes;
    for (int size = 1; size <= 3; ++size) {
        const auto s = faceSize(size, 0);
        const char* storage = size == kDefaultSize ? "Pixels" : "Compressed";
        made.push_back({"FaceUp", calc::face::renderFace(up, QSize(s.x, s.y)), size, 0, {}, storage});
        made.push_back({"FaceDown", calc::face::renderFace(down, QSize(s.x, s.y)), size, 0, {}, storage});
        makeFunctionLabels(size, made);
        makeMemoryLetters(size, made);
        const calc::face::Rect r = calc::face::computeLayout(size, 0).angleSwitch;
        const QSize sw = calc::face::art::angleSwitchSize(QSize(r.width, r.height));
        if (std::find(switchSizes.begin(), switchSizes.end(), sw) == switchSizes.end()) {
            switchSizes.push_back(sw);
            for (const bool radians : {false, true})
                made.push_back(
                    {"AngleSwitch", calc::face::art::angleSwitch(radians, sw), size, radians ? 1 : 0, {}, "Pixels"});
        }
    }
    for (int side : {16, 24, 32, 48})
        made.push_back({"Icon", calc::face::renderIcon(icon, side), 0, 0, {}, "Pixels"});
    for (int strip = 1; strip <= calc::face::DigitStrips::kStripCount; ++strip) {
        made.push_back({"DigitStrip", calc::face::DigitStrips::makeStrip(strip), 0, 0, {}, "Pixels"});
        made.push_back(
            {"InactiveBackground", calc::face::DigitStrips::makeInactiveBackground(strip), 0, 0, {}, "Pixels"});
    }

    const QFileInfo output(QString::fromLocal8Bit(argv[1]));
    QByteArray out;
    out += "// Generated by face_prerender at build time; do not edit.\n";
    out += "#include \"face/art/Prerendered.h\"\n\nnamespace calc::face::prerendered {\n\n";
    std::vector<QByteArray> stored;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].image.isNull()) {
            std::fprintf(stderr, "face_prerender: a picture could not be drawn\n");
            return 1;
        }
        const QByteArray n = QByteArray::number(static_cast<qulonglong>(i));
        const QString pixelsPath = output.absolutePath() + QStringLiteral("/") + output.completeBaseName() +
                                   QStringLiteral("-") + QString::fromLatin1(n) + QStringLiteral(".bin");
        stored.push_back(storedBytes(made[i]));
        if (!writeFile(pixelsPath, stored.back()))
            return 1;
        // Aligned for reading as 32-bit pixels in place; hidden, as only this table refers to it.
        const QByteArray symbol = "calc_prerendered_picture" + n;
        if (pixelsPath.contains(QLatin1Char('"')) || pixelsPath.contains(QLatin1Char('\\'))) {
            std::fprintf(stderr, "face_prerender: the build folder's name has a quote or a backslash\n");
            return 1;
        }
        out += "asm(\".section .rodata\\n.balign 64\\n.hidden " + symbol + "\\n" + symbol + ":\\n.incbin \\\"" +
               QFile::encodeName(pixelsPath) + "\\\"\\n.previous\");\n";
        out += "extern \"C\" const unsigned char " + symbol + "[];\n";
    }
    out += "\nconst Entry kEntries[] = {\n";
    for (std::size_t i = 0; i < made.size(); ++i) {
        const QByteArray n = QByteArray::number(static_cast<qulonglong>(i));
        const Made& m = made[i];
        const bool coverage = QByteArray(m.storage) == "Coverage";
        out += "    {Picture::" + QByteArray(m.picture) + ", " + QByteArray::number(m.faceSize) + ", " +
               QByteArray::number(m.variant) + ", " + QByteArray::number(m.image.width()) + ", " +
               QByteArray::number(m.image.height()) + ", QPoint(" + QByteArray::number(m.place.x()) + ", " +
               QByteArray::number(m.place.y()) + "), " + QByteArray::number(m.advance) +
               ", Storage::" + QByteArray(m.storage) + ", calc_prerendered_picture" + n + ", " +
               QByteArray::number(static_cast<qulonglong>(stored[i].size())) + ", " +
               (!coverage && isOpaque(m.image) ? "true" : "false") + "},\n";
    }
    out += "};\nconst std::size_t kEntryCount = " + QByteArray::number(static_cast<qulonglong>(made.size())) +
           ";\n\n} // namespace calc::face::prerendered\n";

    return writeFile(output.filePath(), out) ? 0 : 1;
}
