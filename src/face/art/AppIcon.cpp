#include "face/art/SmallArt.h"

#include "face/art/FaceRender.h"
#include "face/art/Prerendered.h"
#include "face/art/ReadyIcon.h"

namespace calc::face::art {

QIcon appIcon()
{
    // The sizes a desktop asks for, made at build time; the artwork is drawn only if none were.
    QList<QPixmap> pictures;
    for (const QSize& side : prerendered::sizes(prerendered::Picture::Icon))
        pictures.append(QPixmap::fromImage(prerendered::find(prerendered::Picture::Icon, side)));
    if (pictures.isEmpty()) {
        const QByteArray svg = artworkSvg(QStringLiteral(":/face/icon.svg"));
        for (int side : {16, 24, 32, 48})
            pictures.append(QPixmap::fromImage(renderIcon(svg, side)));
    }
    return readyIcon(pictures);
}

} // namespace calc::face::art
