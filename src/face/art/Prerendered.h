#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringView>

#include <cstddef>

// Pictures made at build time from our artwork (by the face_prerender tool): the faces of the fixed
// sizes, the icon at the sizes a desktop asks for, the indicator's digit strips, and the function
// labels, the angle switch and the memory label's letters of the fixed sizes (their letters are
// text, which would otherwise load the fonts). Stored in the program itself as the premultiplied ARGB pixels a QImage
// holds (a label as the coverage of its letters, one byte a pixel), so a picture is used where it lies: no unpacking,
// no copy until something draws on it, and neither the SVG module nor an image-format plugin. The faces of the sizes
// other than the default one are stored compressed and unpacked when asked for: they are most of the program's size,
// and a start at the default size never reads them.
namespace calc::face::prerendered {

enum class Picture
{
    FaceUp,
    FaceDown,
    Icon,
    DigitStrip,         // DigitStrips::makeStrip, by the strip's size
    InactiveBackground, // DigitStrips::makeInactiveBackground, by the strip's size
    FunctionLabel,      // a function label's letters as drawn on the face of a fixed size
    AngleSwitch,        // art::angleSwitch at a fixed size's switch rectangle
    MemoryLetter,       // a letter of the memory label's caption, as its text draws it
};

enum class Storage
{
    Pixels,     // premultiplied ARGB pixels, read in place
    Coverage,   // one byte a pixel: how much of it the letters cover (Format_Alpha8), read in place
    Compressed, // premultiplied ARGB pixels packed by qCompress, unpacked on each find()
};

// One stored picture (the table is generated at build time).
struct Entry
{
    Picture picture;
    int faceSize; // the face size it was made for (1..3); 0 for the icon and the strips
    int variant;  // a function label: its FunctionLabel; the angle switch: 1 with radians; a
                  // memory letter: its character (UTF-16); else 0
    int width;
    int height;
    QPoint place; // a function label's place on the face (its widget's corner); a memory letter's
                  // corner from the pen's place; else (0, 0)
    int advance;  // a memory letter: how far it moves the pen; else 0
    Storage storage;
    const unsigned char* data; // 64-byte aligned
    std::size_t bytes;         // of data
    bool opaque;               // every pixel's alpha is 255
};

// The picture made at build time for this size (and variant), or a null image when none was. A
// stored picture is read in place: drawing on it makes a copy first, as for any read-only QImage;
// a compressed one is unpacked into an image of its own. An opaque picture comes as
// Format_RGB32 (the same bytes), which a window draws by plain copying rather than blending.
QImage find(Picture picture, QSize size, int variant = 0);
// True when find() reads that picture where it lies, without unpacking it.
bool readInPlace(Picture picture, QSize size, int variant = 0);
// The sizes made at build time for a picture.
QList<QSize> sizes(Picture picture);

// A function label of a face size made at build time: the coverage of its letters (Format_Alpha8)
// and where the label lies on the face. A null picture when none was made for that size.
struct PlacedPicture
{
    QImage picture;
    QPoint place;
};
PlacedPicture functionLabel(int faceSize, int label);

// The memory label's caption of a face size put together from the letters made at build time, as
// the label would draw the text (the coverage of its letters, Format_Alpha8, the label's size). A
// null picture when a letter of it was not made for that size.
QImage memoryCaption(int faceSize, QStringView caption);

// The generated table.
extern const Entry kEntries[];
extern const std::size_t kEntryCount;

} // namespace calc::face::prerendered
