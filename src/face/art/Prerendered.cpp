#include "face/art/Prerendered.h"

#include <QByteArray>

#include <cstring>

namespace calc::face::prerendered {

QImage find(Picture picture, QSize size)
{
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const Entry& e = kEntries[i];
        if (e.picture != picture || e.width != size.width() || e.height != size.height())
            continue;
        const QByteArray pixels = qUncompress(e.data, static_cast<qsizetype>(e.size));
        const qsizetype lineBytes = static_cast<qsizetype>(e.width) * 4;
        if (pixels.size() != lineBytes * e.height)
            return {};
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < e.height; ++y)
            std::memcpy(img.scanLine(y), pixels.constData() + lineBytes * y, static_cast<std::size_t>(lineBytes));
        return img;
    }
    return {};
}

QList<QSize> sizes(Picture picture)
{
    QList<QSize> found;
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if (kEntries[i].picture == picture)
            found.append(QSize(kEntries[i].width, kEntries[i].height));
    return found;
}

} // namespace calc::face::prerendered
