/*
 * Supplies the calculator's face pictures, taking a picture made at build time where one fits and
 * drawing the artwork otherwise. Whole pictures at ratio 1 go through a small cache, while the
 * window's path holds one up face and the pressed looks of its keys. On that path heldUpAt first
 * tries the store; if it finds nothing, preparePressedLook must have run for the same size and
 * ratio before keepDrawnFace can write the file. The key looks and the note of what is already
 * stored describe one face at a time, so moving to another size or ratio replaces them.
 */
#include "face/art/FaceArt.h"

#include "face/art/FaceRender.h"
#include "face/art/Prerendered.h"
#include "face/geometry/HitMap.h"
#include "platform/System.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <optional>

namespace calc::face {

namespace {

// One step below pure white, which is the window's see-through colour: a blank face therefore
// stays a visible surface in a mask built from pure white.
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

// The reference points into the cache and holds until a later call empties it, so callers copy the
// QImage or use it at once. The copy shares its pixels and costs little.
const QImage& FaceArt::picture(Look look, QSize size, qreal ratio)
{
    const auto key = std::make_tuple(look, size.width(), size.height(), ratio);
    if (auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    if (m_cache.size() >= kMaxCachedPictures)
        m_cache.clear(); // sizes change rarely; a full reset keeps this simple
    return m_cache.emplace(key, makePicture(look, size, ratio)).first->second;
}

QImage FaceArt::makePicture(Look look, QSize size, qreal ratio)
{
    QImage img;
    const QSize pixels = deviceSize(size, ratio);
    if (!pixels.isEmpty()) {
        // The pictures made at build time are the faces at ratio 1 only.
        if (ratio == 1.0)
            img = prerendered::find(look == Look::Up ? prerendered::Picture::FaceUp : prerendered::Picture::FaceDown,
                                    size);
        if (img.isNull()) {
            // No picture made at build time for this size and ratio: draw it; the artwork is released after.
            img = drawnFace(look, pixels);
        }
    }
    // Reached for an empty size as well as for a failed drawing; at least one pixel is made, so
    // that callers get a picture they can use.
    if (img.isNull()) {
        img = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        img.fill(kNearWhite);
    }
    img.setDevicePixelRatio(ratio);
    return img;
}

bool FaceArt::upReadInPlace(QSize size, qreal ratio)
{
    return ratio == 1.0 && prerendered::readInPlace(prerendered::Picture::FaceUp, size);
}

bool FaceArt::pressedLookReadyMade(QSize size, qreal ratio)
{
    return ratio == 1.0 && prerendered::readInPlace(prerendered::Picture::FaceDown, size);
}

void FaceArt::keepDrawnFacesIn(std::filesystem::path folder)
{
    m_store = DrawnFaceStore(std::move(folder));
    // Forgets what was stored in the former folder, so that the current face can be written to the
    // new one.
    m_kept = {};
}

bool FaceArt::keptBetweenRuns(QSize size, qreal ratio)
{
    const bool madeAtBuildTime = ratio == 1.0 && prerendered::sizes(prerendered::Picture::FaceUp).contains(size);
    return !madeAtBuildTime && !textsDrawnApart(deviceSize(size, ratio));
}

PackedPicture FaceArt::heldUpAt(QSize size, qreal ratio)
{
    if (m_store.keeps() && keptBetweenRuns(size, ratio)) {
        if (std::optional<DrawnFaceStore::Face> face = m_store.load(deviceSize(size, ratio), ratio)) {
            // Filling both members here makes preparePressedLook return at once for this face and
            // keeps keepDrawnFace from writing back what was just read.
            m_keyLooks = {size, ratio, std::move(face->keys)};
            m_kept = {size, ratio};
            return std::move(face->up);
        }
    }
    return PackedPicture(upAt(size, ratio));
}

void FaceArt::keepDrawnFace(QSize size, qreal ratio, const PackedPicture& up)
{
    // The file must hold a matching pair, so the up face has to be packed and of the right pixel
    // size, and the key looks must belong to the same size and ratio. Otherwise the call does
    // nothing and may be repeated later.
    if (!m_store.keeps() || m_kept == std::pair(size, ratio) || !keptBetweenRuns(size, ratio) || !up.isPacked() ||
        up.size() != deviceSize(size, ratio) || m_keyLooks.size != size || m_keyLooks.ratio != ratio ||
        m_keyLooks.areas.empty())
        return;
    m_kept = {size, ratio}; // not tried again in this run when the file cannot be written
    m_store.save({up, m_keyLooks.areas});
    platform::returnFreedMemory(); // the file's bytes were made in memory first
}

QSize FaceArt::deviceSize(QSize size, qreal ratio)
{
    if (ratio == 1.0)
        return size;
    // Rounds to the nearest pixel, halves upwards: a width of 507 at ratio 1.5 is 760.5 and
    // becomes 761.
    return QSize(static_cast<int>(std::lround(size.width() * ratio)),
                 static_cast<int>(std::lround(size.height() * ratio)));
}

QRect FaceArt::keyArea(int left, int top, int right, int bottom, QSize size, qreal ratio)
{
    return scaledArea(left, top, right, bottom, deviceSize(size, ratio));
}

QImage FaceArt::upAt(QSize size, qreal ratio)
{
    return makePicture(Look::Up, size, ratio);
}

void FaceArt::preparePressedLook(QSize size, qreal ratio)
{
    if (pressedLookReadyMade(size, ratio) || (m_keyLooks.size == size && m_keyLooks.ratio == ratio))
        return;
    // The former face's looks go before the new face is drawn, so both are not held together. If
    // drawing fails, the members stay empty and the next call tries again.
    m_keyLooks = {};
    // Unpacked or drawn whole, so that every key looks exactly as on the whole pressed face, and
    // dropped once the keys' areas are cut out of it.
    {
        QImage down = ratio == 1.0 ? prerendered::find(prerendered::Picture::FaceDown, size) : QImage();
        if (down.isNull())
            down = drawnFace(Look::Down, deviceSize(size, ratio));
        if (down.isNull())
            return;
        m_keyLooks.size = size;
        m_keyLooks.ratio = ratio;
        for (const KeyRect& k : kKeyRects) {
            const QRect area = keyArea(k.left, k.top, k.right, k.bottom, size, ratio).intersected(down.rect());
            m_keyLooks.areas.emplace_back(area, PackedPicture::packed(down.copy(area)));
        }
    }
    platform::returnFreedMemory(); // the whole pressed face is gone
}

QImage FaceArt::drawnFace(Look look, QSize pixels)
{
    const QString folder = textsDrawnApart(pixels) ? QStringLiteral(":/face/") : QStringLiteral(":/face/outlined/");
    const QString name = look == Look::Up ? QStringLiteral("face.svg") : QStringLiteral("face_down.svg");
    QImage face = renderFace(artworkSvg(folder + name), pixels);
    // The drawing's working pictures are large: freed, they would stay with the program.
    platform::returnFreedMemory();
    return face;
}

QImage FaceArt::pressedLook(QSize size, qreal ratio, const QRect& area)
{
    QImage look;
    if (pressedLookReadyMade(size, ratio)) {
        // Read in place: only the pixels of the area are touched.
        look = prerendered::find(prerendered::Picture::FaceDown, size).copy(area.intersected(QRect(QPoint(), size)));
    } else {
        preparePressedLook(size, ratio);
        const QRect clipped = area.intersected(QRect(QPoint(), deviceSize(size, ratio)));
        for (const auto& [keyArea, keyLook] : m_keyLooks.areas) {
            if (keyArea.contains(clipped)) {
                // Face pixels become pixels of the key's own look: with a key area starting at
                // (40, 60), a clipped area at (42, 63) is cut from (2, 3).
                look = keyLook.copy(clipped.translated(-keyArea.topLeft()));
                break;
            }
        }
        if (look.isNull() && !clipped.isEmpty())
            look = picture(Look::Down, size, ratio).copy(clipped); // not a key's area: the whole face
    }
    look.setDevicePixelRatio(ratio);
    return look;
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
    // Rounding outwards keeps partly covered pixels in the area. On a face 338 wide the scale is
    // 2/3, so left 10 and right 20 give 6.67 and 13.33, hence pixels 6 to 13, a width of 8.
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
        // The second call finds equal formats and goes straight to the copying, so this goes only
        // one level deep.
        copyArea(target, source.convertToFormat(target.format()), r);
        return;
    }
    const int depth = target.depth() / 8;
    const auto bytes = static_cast<std::size_t>(r.width() * depth);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // scanLine gives target its own pixels first if it shares them, so writing on a picture
        // obtained from up() leaves the cached one unchanged.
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
    // The store itself stays, so a face dropped here can still be read back from its file.
    m_keyLooks = {};
    m_kept = {};
}

} // namespace calc::face
