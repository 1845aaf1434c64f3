#include "face/art/Prerendered.h"

namespace calc::face::prerendered {

QImage find(Picture picture, QSize size)
{
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const Entry& e = kEntries[i];
        if (e.picture != picture || e.width != size.width() || e.height != size.height())
            continue;
        return QImage(e.data, e.width, e.height, static_cast<qsizetype>(e.width) * 4,
                      e.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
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
