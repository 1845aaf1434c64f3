#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <cstddef>

// Pictures made at build time from our artwork (by the face_prerender tool): the faces of the fixed
// sizes and the icon at the sizes a desktop asks for. Stored as premultiplied ARGB pixels, zlib
// compressed, in the program itself: unpacking one takes a few milliseconds and needs neither the
// SVG module nor an image-format plugin.
namespace calc::face::prerendered {

enum class Picture
{
    FaceUp,
    FaceDown,
    Icon,
};

// One stored picture (the table is generated at build time).
struct Entry
{
    Picture picture;
    int width;
    int height;
    const unsigned char* data; // qCompress output of width * height premultiplied ARGB pixels
    std::size_t size;
};

// The picture made at build time for this size, or a null image when none was.
QImage find(Picture picture, QSize size);
// The sizes made at build time for a picture.
QList<QSize> sizes(Picture picture);

// The generated table.
extern const Entry kEntries[];
extern const std::size_t kEntryCount;

} // namespace calc::face::prerendered
