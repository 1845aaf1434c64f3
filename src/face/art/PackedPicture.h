#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <vector>

class QDataStream;
class QPainter;

namespace calc::face {

// A picture kept compressed in bands of rows while the program waits, and unpacked a band at a
// time where it is drawn or read. A face drawn at run time is 2 MiB and more at the largest size;
// packed it is a tenth of that, and a paint that shows one key unpacks only the bands the key
// lies in. A picture read in place from the program's own file, or one still waiting to be
// packed, is held as it is.
class PackedPicture
{
public:
    PackedPicture() = default;
    // Holds the picture as it is.
    explicit PackedPicture(QImage plain);

    // The picture compressed band by band; it keeps the picture's format and device pixel ratio.
    static PackedPicture packed(const QImage& image);

    bool isNull() const { return m_size.isEmpty(); }
    bool isPacked() const { return !m_bands.empty(); }
    QSize size() const { return m_size; }
    QRect rect() const { return QRect(QPoint(), m_size); }
    qreal devicePixelRatio() const { return m_ratio; }
    // The memory the pixels take while held, packed or not.
    qsizetype byteCount() const;

    // Draws the picture's pixels inside area (picture pixels) where they lie when the picture's
    // top left corner is at origin (painter units: picture pixels divided by its ratio).
    void draw(QPainter& painter, const QPointF& origin, const QRect& area) const;
    // The pixels inside area (clipped to the picture), as a picture of their own with the ratio.
    QImage copy(const QRect& area) const;
    // The whole picture.
    QImage unpacked() const;

    // Keeps the whole picture unpacked beside the bands until dropUnpacked(): a picture read packed
    // from a file is shown whole first, and the first paint and the window's shape then read it
    // without unpacking every band twice.
    void holdUnpacked();
    void dropUnpacked();
    // Packed, with no whole copy held beside the bands.
    bool isHeldPacked() const { return isPacked() && m_plain.isNull(); }

    // The packed picture as readFrom takes it back (a plain picture is packed first).
    void writeTo(QDataStream& out) const;
    // A picture writeTo wrote: packed, or null when the stream holds none (its sizes, format and
    // bands do not fit together). The bands' data is not unpacked here: whoever keeps the picture
    // in a file checks the file is whole.
    static PackedPicture readFrom(QDataStream& in);

private:
    // Rows per band: small enough that a key's paint unpacks little more than the key.
    static constexpr int kBandRows = 16;

    // One band's rows, in `storage`, as a picture that uses that memory.
    QImage band(int index, QByteArray& storage) const;

    QImage m_plain; // the picture held as it is, or unpacked beside the bands for a while
    std::vector<QByteArray> m_bands;
    QSize m_size;
    QImage::Format m_format = QImage::Format_Invalid;
    qreal m_ratio = 1.0;
    qsizetype m_rowBytes = 0; // of a packed row: the pixels alone, no padding
};

} // namespace calc::face
