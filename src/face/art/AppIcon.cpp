#include "face/art/SmallArt.h"

#include "face/art/FaceRender.h"
#include "face/art/Prerendered.h"

namespace calc::face::art {

QIcon appIcon()
{
    // The sizes a desktop asks for, made at build time; the artwork is drawn only if none were.
    QIcon icon;
    for (const QSize& side : prerendered::sizes(prerendered::Picture::Icon))
        icon.addPixmap(QPixmap::fromImage(prerendered::find(prerendered::Picture::Icon, side)));
    if (icon.isNull()) {
        const QByteArray svg = artworkSvg(QStringLiteral(":/face/icon.svg"));
        for (int side : {16, 24, 32, 48})
            icon.addPixmap(QPixmap::fromImage(renderIcon(svg, side)));
    }
    return icon;
}

} // namespace calc::face::art
