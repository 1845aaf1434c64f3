#include "face/art/FaceArt.h"

#include "face/art/FaceRender.h"
#include "face/art/Prerendered.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace calc::face {

namespace {

constexpr QRgb kNearWhite = 0xfffefefe;
constexpr std::size_t kMaxCachedPictures = 6;

} // namespace

FaceArt::FaceArt() = default;

FaceArt::~FaceArt() = default;

bool FaceArt::isValid() const
{
    registerArtResources();
    return QFile::exists(QStringLiteral(":/face/face.svg")) && QFile::exists(QStringLiteral(":/face/face_down.svg"));
}

const QImage& FaceArt::picture(Look look, QSize size)
{
    const auto key = std::make_tuple(look, size.width(), size.height());
    if (auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    if (m_cache.size() >= kMaxCachedPictures)
        m_cache.clear(); // sizes change rarely; a full reset keeps this simple
    QImage img;
    if (!size.isEmpty()) {
        img = prerendered::find(look == Look::Up ? prerendered::Picture::FaceUp : prerendered::Picture::FaceDown, size);
        if (img.isNull()) {
            // No picture made at build time for this size: draw it; the artwork is released after.
            img = renderFace(artworkSvg(look == Look::Up ? QStringLiteral(":/face/face.svg")
                                                         : QStringLiteral(":/face/face_down.svg")),
                             size);
        }
    }
    if (img.isNull()) {
        img = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        img.fill(kNearWhite);
    }
    return m_cache.emplace(key, std::move(img)).first->second;
}

bool FaceArt::pressedLookReadyMade(QSize size)
{
    return prerendered::sizes(prerendered::Picture::FaceDown).contains(size);
}

QImage FaceArt::up(QSize size)
{
    return picture(Look::Up, size);
}

QImage FaceArt::down(QSize size)
{
    return picture(Look::Down, size);
}

QRect FaceArt::scaledArea(int left, int top, int right, int bottom, QSize faceSize)
{
    const double sx = faceSize.width() / static_cast<double>(kRefWidth);
    const double sy = faceSize.height() / static_cast<double>(kRefHeight);
    const int x0 = static_cast<int>(std::floor(left * sx));
    const int y0 = static_cast<int>(std::floor(top * sy));
    const int x1 = static_cast<int>(std::ceil(right * sx));
    const int y1 = static_cast<int>(std::ceil(bottom * sy));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void FaceArt::copyArea(QImage& target, const QImage& source, const QRect& area)
{
    const QRect r = area.intersected(target.rect()).intersected(source.rect());
    if (r.isEmpty())
        return;
    if (source.format() != target.format()) {
        copyArea(target, source.convertToFormat(target.format()), r);
        return;
    }
    const int depth = target.depth() / 8;
    const auto bytes = static_cast<std::size_t>(r.width() * depth);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(target.scanLine(y) + r.left() * depth, source.constScanLine(y) + r.left() * depth, bytes);
    }
}

void FaceArt::showPressed(QImage& shown, const QRect& area)
{
    copyArea(shown, picture(Look::Down, shown.size()), area);
}

void FaceArt::showReleased(QImage& shown, const QRect& area)
{
    copyArea(shown, picture(Look::Up, shown.size()), area);
}

void FaceArt::clearCache()
{
    m_cache.clear();
}

} // namespace calc::face
