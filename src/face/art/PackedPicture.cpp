/*
 * Holds a picture plain or as compressed bands of rows, and draws, copies and streams it from
 * either form. packed() and readFrom() fill the bands; draw() and copy() work out which bands an
 * area touches and unpack them one at a time through band(). Both use m_plain first when it is
 * set, even beside bands, so holdUnpacked() and dropUnpacked() change what a paint costs, not
 * where its pixels lie. Size, format and ratio are kept apart from m_plain, so they stay known
 * once it is dropped.
 */
#include "face/art/PackedPicture.h"

#include <QDataStream>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

namespace calc::face {

namespace {

// The length a band unpacks to, as the compressor wrote it before the data (big-endian).
qsizetype unpackedLength(const QByteArray& band)
{
    // Too short to hold a length: -1 matches no band, since an expected length is above zero.
    if (band.size() < 4)
        return -1;
    const auto* b = reinterpret_cast<const uchar*>(band.constData());
    return (qsizetype(b[0]) << 24) | (qsizetype(b[1]) << 16) | (qsizetype(b[2]) << 8) | qsizetype(b[3]);
}

} // namespace

// m_plain is declared first and so initialised first; the other members must read it and not the
// argument, which has been moved from.
PackedPicture::PackedPicture(QImage plain)
    : m_plain(std::move(plain)), m_size(m_plain.size()), m_format(m_plain.format()),
      m_ratio(m_plain.isNull() ? 1.0 : m_plain.devicePixelRatio())
{}

PackedPicture PackedPicture::packed(const QImage& image)
{
    PackedPicture picture;
    if (image.isNull())
        return picture;
    picture.m_size = image.size();
    picture.m_format = image.format();
    picture.m_ratio = image.devicePixelRatio();
    // Scan lines may be padded at the end; copying this many bytes of each packs the pixels alone,
    // and band() hands the same figure to QImage as the stride.
    const qsizetype rowBytes = picture.m_rowBytes = static_cast<qsizetype>(image.width()) * image.depth() / 8;
    QByteArray rows;
    for (int top = 0; top < image.height(); top += kBandRows) {
        // The last band may be shorter: a height of 40 gives bands of 16, 16 and 8 rows.
        const int count = std::min(kBandRows, image.height() - top);
        rows.resize(rowBytes * count);
        for (int y = 0; y < count; ++y)
            std::memcpy(rows.data() + y * rowBytes, image.constScanLine(top + y), static_cast<std::size_t>(rowBytes));
        // The middle level: a quarter smaller than the fastest on a face, for a few milliseconds
        // more, spent once, in the idle moment after the face is first shown; unpacking takes
        // as long at any level.
        QByteArray band = qCompress(rows, 6);
        band.squeeze(); // the compressor's output buffer is as large as the rows
        picture.m_bands.push_back(std::move(band));
    }
    return picture;
}

qsizetype PackedPicture::byteCount() const
{
    // While a whole copy is held beside the bands, both are counted; a null m_plain adds 0.
    qsizetype total = m_plain.sizeInBytes();
    for (const QByteArray& b : m_bands)
        total += b.capacity();
    return total;
}

QImage PackedPicture::band(int index, QByteArray& storage) const
{
    // The picture returned may point into storage, so storage must outlive it and must not be
    // refilled while it is in use. Data that does not unpack leaves storage empty and fails the
    // size check below.
    storage = qUncompress(m_bands[static_cast<std::size_t>(index)]);
    const int top = index * kBandRows;
    const int count = std::min(kBandRows, m_size.height() - top);
    if (count <= 0 || storage.size() != m_rowBytes * count)
        return {}; // not a band packed here: drawn as nothing rather than misread
    QImage rows(reinterpret_cast<const uchar*>(storage.constData()), m_size.width(), count, m_rowBytes, m_format);
    rows.setDevicePixelRatio(m_ratio);
    return rows;
}

void PackedPicture::draw(QPainter& painter, const QPointF& origin, const QRect& area) const
{
    const QRect wanted = area.intersected(rect());
    if (wanted.isEmpty())
        return;
    if (!m_plain.isNull()) {
        // The offset is in picture pixels and the origin in painter units: at ratio 2, a part
        // starting at pixel 32 is drawn 16 units from the origin.
        painter.drawImage(origin + QPointF(wanted.topLeft()) / m_ratio, m_plain, wanted);
        return;
    }
    QByteArray storage;
    // bottom() is the last row itself, hence the <=. Rows 20 to 40 start at band 20 / 16 = 1 and
    // end with band 2, as band 3 would begin at row 48.
    for (int index = wanted.top() / kBandRows; index * kBandRows <= wanted.bottom(); ++index) {
        const int top = index * kBandRows;
        const QImage rows = band(index, storage);
        // A band that failed to unpack has height 0, so its part is empty and is skipped.
        const QRect part = wanted.intersected(QRect(0, top, m_size.width(), rows.height()));
        if (!part.isEmpty())
            painter.drawImage(origin + QPointF(part.topLeft()) / m_ratio, rows, part.translated(0, -top));
    }
}

QImage PackedPicture::copy(const QRect& area) const
{
    const QRect wanted = area.intersected(rect());
    if (!m_plain.isNull()) {
        QImage part = m_plain.copy(wanted);
        part.setDevicePixelRatio(m_ratio);
        return part;
    }
    if (wanted.isEmpty())
        return {};
    QImage part(wanted.size(), m_format);
    part.setDevicePixelRatio(m_ratio);
    const int pixelBytes = part.depth() / 8;
    const auto bytes = static_cast<std::size_t>(wanted.width() * pixelBytes);
    QByteArray storage;
    for (int index = wanted.top() / kBandRows; index * kBandRows <= wanted.bottom(); ++index) {
        const int top = index * kBandRows;
        const QImage rows = band(index, storage);
        // y counts rows of the whole picture and is shifted for each side: with rows 20 to 40
        // wanted, band 1 supplies y 20 to 31, its own rows 4 to 15, as rows 0 to 11 of the part.
        for (int y = std::max(top, wanted.top()); y <= std::min(top + rows.height() - 1, wanted.bottom()); ++y)
            std::memcpy(part.scanLine(y - wanted.top()), rows.constScanLine(y - top) + wanted.left() * pixelBytes,
                        bytes);
    }
    return part;
}

QImage PackedPicture::unpacked() const
{
    return m_plain.isNull() ? copy(rect()) : m_plain;
}

void PackedPicture::holdUnpacked()
{
    if (m_plain.isNull())
        m_plain = copy(rect());
}

void PackedPicture::dropUnpacked()
{
    // A plain picture has no bands to restore it from, so its only copy is kept.
    if (isPacked())
        m_plain = QImage();
}

void PackedPicture::writeTo(QDataStream& out) const
{
    // The temporary has bands, so this goes one call deep. A null picture falls through and writes
    // a zero size, which readFrom() turns back into a null picture.
    if (!isPacked() && !isNull()) {
        packed(m_plain).writeTo(out);
        return;
    }
    // readFrom() takes these fields back in the same order and with the same types; change both
    // together.
    out << qint32(m_size.width()) << qint32(m_size.height()) << qint32(m_format) << double(m_ratio)
        << quint32(m_bands.size());
    for (const QByteArray& band : m_bands)
        out << band;
}

PackedPicture PackedPicture::readFrom(QDataStream& in)
{
    // Large enough for a face on any screen, small enough that a damaged size cannot ask for
    // gigabytes.
    constexpr qint32 kLargestSide = 16384;
    qint32 width = 0;
    qint32 height = 0;
    qint32 format = 0;
    double ratio = 0;
    quint32 bandCount = 0;
    in >> width >> height >> format >> ratio >> bandCount;
    const auto imageFormat = static_cast<QImage::Format>(format);
    const bool knownFormat = imageFormat == QImage::Format_ARGB32_Premultiplied ||
                             imageFormat == QImage::Format_ARGB32 || imageFormat == QImage::Format_RGB32;
    // The ratio test is written as a negation so that NaN is refused too. A height of 40 demands
    // (40 + 15) / 16 = 3 bands.
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide ||
        !knownFormat || !(ratio >= 0.5 && ratio <= 16.0) ||
        bandCount != static_cast<quint32>((height + kBandRows - 1) / kBandRows))
        return {};
    PackedPicture picture;
    picture.m_size = QSize(width, height);
    picture.m_format = imageFormat;
    picture.m_ratio = ratio;
    // Four bytes a pixel holds for each of the three formats accepted above; admitting another
    // depth would need this changed.
    picture.m_rowBytes = static_cast<qsizetype>(width) * 4;
    picture.m_bands.reserve(bandCount);
    for (quint32 index = 0; index < bandCount; ++index) {
        QByteArray band;
        in >> band;
        const int rows = std::min(kBandRows, height - static_cast<int>(index) * kBandRows);
        // The length prefix is compared without unpacking; one band that does not fit makes the
        // whole picture null.
        if (in.status() != QDataStream::Ok || unpackedLength(band) != picture.m_rowBytes * rows)
            return {};
        band.squeeze(); // the stream reads into room to spare
        picture.m_bands.push_back(std::move(band));
    }
    return picture;
}

} // namespace calc::face
