// Build-time tool: draws the program's icon at the sizes of the icon theme, for the installed copy.
//   icon_pngs ICON.svg OUTPUT_FOLDER SIZE... [--ico FILE.ico]
// writes OUTPUT_FOLDER/<size>x<size>/apps/calc_tr48.png for each size, and with --ico the same
// pictures as one Windows icon file (for the executable's resources).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

void appendLittleEndian(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A Windows icon file holding each picture as PNG data (read by Windows since Vista): the header,
// one 16-byte entry per picture, then the pictures. A side of 256 is written as 0.
QByteArray iconFile(const std::vector<std::pair<int, QByteArray>>& pngs)
{
    QByteArray out;
    appendLittleEndian(out, 0, 2); // reserved
    appendLittleEndian(out, 1, 2); // an icon, not a cursor
    appendLittleEndian(out, static_cast<std::uint32_t>(pngs.size()), 2);
    auto offset = static_cast<std::uint32_t>(6 + 16 * pngs.size());
    for (const auto& [side, png] : pngs) {
        const auto stored = static_cast<std::uint32_t>(side >= 256 ? 0 : side);
        appendLittleEndian(out, stored, 1); // width
        appendLittleEndian(out, stored, 1); // height
        appendLittleEndian(out, 0, 1);      // no palette
        appendLittleEndian(out, 0, 1);      // reserved
        appendLittleEndian(out, 1, 2);      // colour planes
        appendLittleEndian(out, 32, 2);     // bits per pixel
        appendLittleEndian(out, static_cast<std::uint32_t>(png.size()), 4);
        appendLittleEndian(out, offset, 4);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const auto& picture : pngs)
        out.append(picture.second);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const char* icoFile = nullptr;
    if (argc >= 3 && std::strcmp(argv[argc - 2], "--ico") == 0) {
        icoFile = argv[argc - 1];
        argc -= 2;
    }
    if (argc < 4) {
        std::fputs("usage: icon_pngs ICON.svg OUTPUT_FOLDER SIZE... [--ico FILE.ico]\n", stderr);
        return 2;
    }
    std::vector<std::pair<int, QByteArray>> pngs;
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon_pngs: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int side = QString::fromLatin1(argv[i]).toInt();
        if (side <= 0)
            return 2;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, side, side));
        painter.end();
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        if (!out.mkpath(folder) || !image.save(out.filePath(folder + QStringLiteral("/calc_tr48.png")), "PNG")) {
            std::fprintf(stderr, "icon_pngs: cannot write the %d px icon\n", side);
            return 1;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (side <= 256 && image.save(&buffer, "PNG"))
            pngs.emplace_back(side, png);
    }
    if (icoFile) {
        QFile ico(QString::fromLocal8Bit(icoFile));
        const QByteArray bytes = iconFile(pngs);
        if (!ico.open(QIODevice::WriteOnly) || ico.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "icon_pngs: cannot write %s\n", icoFile);
            return 1;
        }
    }
    return 0;
}
