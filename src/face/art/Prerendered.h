#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <cstddef>

// Pictures made at build time from our artwork (by the face_prerender tool): the faces of the fixed
// sizes, the icon at the sizes a desktop asks for and the indicator's digit strips. Stored in the program itself as the
// premultiplied ARGB pixels a QImage holds, so a picture is used where it lies: no unpacking, no
// copy until something draws on it, and neither the SVG module nor an image-format plugin.
namespace calc::face::prerendered {

enum class Picture
{
    FaceUp,
    FaceDown,
    Icon,
    DigitStrip,         // DigitStrips::makeStrip, by the strip's size
    InactiveBackground, // DigitStrips::makeInactiveBackground, by the strip's size
};

// One stored picture (the table is generated at build time).
struct Entry
{
    Picture picture;
    int width;
    int height;
    const unsigned char* data; // width * height premultiplied ARGB pixels, 64-byte aligned
    bool opaque;               // every pixel's alpha is 255
};

// The picture made at build time for this size, or a null image when none was. The image reads
// the stored pixels in place; drawing on it makes a copy first, as for any read-only QImage. An
// opaque picture comes as Format_RGB32 (the same bytes), which a window draws by plain copying
// rather than blending.
QImage find(Picture picture, QSize size);
// The sizes made at build time for a picture.
QList<QSize> sizes(Picture picture);

// The generated table.
extern const Entry kEntries[];
extern const std::size_t kEntryCount;

} // namespace calc::face::prerendered
