/*
 * Searches the generated table kEntries from front to back and turns the entry it finds into a
 * QImage. The general lookups match a picture by its exact pixel size, while function labels and
 * memory letters are matched by face size and variant. Both ways end in image(), which chooses the
 * pixel format and either wraps the stored bytes or unpacks them. A miss gives a null picture,
 * never a near match.
 */
#include "face/art/Prerendered.h"

#include <QByteArray>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace calc::face::prerendered {

namespace {

const Entry* entry(Picture picture, QSize size, int variant)
{
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const Entry& e = kEntries[i];
        if (e.picture == picture && e.variant == variant && e.width == size.width() && e.height == size.height())
            return &e;
    }
    return nullptr;
}

// The picture of a face size (and variant), whatever its pixel size.
const Entry* entryOfSize(Picture picture, int faceSize, int variant)
{
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const Entry& e = kEntries[i];
        if (e.picture == picture && e.faceSize == faceSize && e.variant == variant)
            return &e;
    }
    return nullptr;
}

QImage image(const Entry& e)
{
    const QImage::Format format = e.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const auto line = static_cast<qsizetype>(e.width) * 4;
    switch (e.storage) {
    case Storage::Pixels:
        // The constructor for const data keeps just the pointer, which stays valid because the
        // table's bytes live as long as the program.
        return QImage(e.data, e.width, e.height, line, format);
    case Storage::Coverage:
        // Coverage rows are stored without padding, so the stride is passed as the width: a row of
        // 13 pixels takes 13 bytes, where QImage would by itself assume 16.
        return QImage(e.data, e.width, e.height, e.width, QImage::Format_Alpha8);
    case Storage::Compressed: {
        // The unpacked bytes become the image's own, without a copy.
        auto* pixels = new QByteArray(qUncompress(e.data, static_cast<qsizetype>(e.bytes)));
        // qUncompress returns an empty array for damaged data, and this check turns that into a
        // null image. A 10 x 5 picture has to unpack to 40 * 5 = 200 bytes.
        if (pixels->size() != line * e.height) {
            delete pixels;
            return {};
        }
        // The image owns the array through the cleanup function, which runs when the last QImage
        // sharing these pixels is gone.
        return QImage(
            reinterpret_cast<uchar*>(pixels->data()), e.width, e.height, line, format,
            [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, pixels);
    }
    }
    return {};
}

} // namespace

QImage find(Picture picture, QSize size, int variant)
{
    const Entry* e = entry(picture, size, variant);
    return e ? image(*e) : QImage();
}

bool readInPlace(Picture picture, QSize size, int variant)
{
    const Entry* e = entry(picture, size, variant);
    return e && e->storage != Storage::Compressed;
}

QList<QSize> sizes(Picture picture)
{
    QList<QSize> found;
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if (kEntries[i].picture == picture)
            found.append(QSize(kEntries[i].width, kEntries[i].height));
    return found;
}

PlacedPicture functionLabel(int faceSize, int label)
{
    const Entry* e = entryOfSize(Picture::FunctionLabel, faceSize, label);
    return e ? PlacedPicture{image(*e), e->place} : PlacedPicture{};
}

QImage memoryCaption(int faceSize, QStringView caption)
{
    std::vector<const Entry*> letters;
    int width = 0;
    int height = 0;
    for (const QChar c : caption) {
        const Entry* found = entryOfSize(Picture::MemoryLetter, faceSize, c.unicode());
        if (!found)
            return {};
        letters.push_back(found);
        width += found->advance;
        height = found->height;
    }
    // An empty caption gives one transparent pixel rather than a null image, which is kept for a
    // missing letter.
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_Alpha8);
    picture.fill(0);
    // Each letter blended over the ones before, as text paints its glyphs one after another.
    QPainter painter(&picture);
    int pen = 0;
    for (const Entry* e : letters) {
        // The pen moves by the advance, not by the picture's width: with advances of 6 and 5 the
        // letters start from 0 and 6 in a picture 11 wide. The place shifts a letter from its pen,
        // to the left when negative.
        painter.drawImage(QPoint(pen, 0) + e->place, image(*e));
        pen += e->advance;
    }
    return picture;
}

} // namespace calc::face::prerendered
