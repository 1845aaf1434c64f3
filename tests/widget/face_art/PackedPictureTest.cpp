// A picture packed in bands gives back exactly its pixels, whole, in parts across the bands and
// drawn by a painter, at ratio 1 and 2.
#include "face/art/PackedPicture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace calc::face {
namespace {

// Flat areas like a face's, with noise in one corner so that every band differs; a height that
// is no whole number of bands.
QImage sample(QSize size, qreal ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(200, 190, 180));
    std::mt19937 random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 3; ++x)
            image.setPixel(x, y, qRgb(static_cast<int>(random() % 256), y % 256, x % 256));
    QPainter(&image).fillRect(QRect(size.width() / 2, 5, 20, size.height() - 10), QColor(30, 40, 50));
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(PackedPicture, GivesBackItsPixelsWholeInPartsAndDrawn)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage original = sample(QSize(97, 150), ratio);
        const PackedPicture packed = PackedPicture::packed(original);
        ASSERT_TRUE(packed.isPacked());
        EXPECT_EQ(packed.size(), original.size());
        EXPECT_EQ(packed.devicePixelRatio(), ratio);
        EXPECT_EQ(packed.unpacked(), original);

        // Within a band, across several, over the picture's edges (clipped), a single row.
        for (const QRect area : {QRect(3, 2, 10, 5), QRect(40, 10, 50, 90), QRect(-5, 140, 200, 30),
                                 QRect(0, 16, 97, 1), QRect(0, 0, 97, 150)}) {
            SCOPED_TRACE(::testing::Message()
                         << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
            const QImage part = packed.copy(area);
            EXPECT_EQ(part, original.copy(area.intersected(original.rect())));
            EXPECT_EQ(part.devicePixelRatio(), ratio);

            // Drawn where the whole picture would put those pixels, and nothing else.
            QImage byBands(original.size(), original.format());
            byBands.fill(Qt::transparent);
            byBands.setDevicePixelRatio(ratio);
            QImage whole = byBands;
            {
                QPainter p(&byBands);
                packed.draw(p, QPointF(0, 0), area);
            }
            {
                QPainter p(&whole);
                const QRect clipped = area.intersected(original.rect());
                p.drawImage(QPointF(clipped.topLeft()) / ratio, original, clipped);
            }
            EXPECT_EQ(byBands, whole);
        }
    }
}

TEST(PackedPicture, AFaceLikePictureTakesAFractionOfItsSizePackedAndAHeldOneItsOwn)
{
    QImage flat(568, 1023, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgb(90, 90, 95));
    QPainter(&flat).fillRect(QRect(40, 60, 480, 300), QColor(20, 60, 20));
    const PackedPicture packed = PackedPicture::packed(flat);
    EXPECT_LT(packed.byteCount(), flat.sizeInBytes() / 10);
    EXPECT_EQ(packed.unpacked(), flat);

    const PackedPicture held(flat);
    EXPECT_FALSE(held.isPacked());
    EXPECT_EQ(held.byteCount(), flat.sizeInBytes());
    EXPECT_EQ(held.copy(QRect(30, 50, 20, 20)), flat.copy(QRect(30, 50, 20, 20)));

    EXPECT_TRUE(PackedPicture().isNull());
    EXPECT_TRUE(PackedPicture::packed(QImage()).isNull());
}

} // namespace
} // namespace calc::face
