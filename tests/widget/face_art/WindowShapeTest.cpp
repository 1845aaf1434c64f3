#include "face/art/WindowShape.h"
#include "face/art/FaceArt.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QPixmap>

using calc::face::windowShape;

namespace {

// Qt's own way to the same shape: a mask of every pixel but the pure white ones, on the face
// copied into a window-sized picture (whose area outside the face counts as shown).
QRegion qtShape(const QImage& face, int faceTop, QSize window)
{
    const QImage visible = face.copy(0, -faceTop, window.width(), window.height());
    return QRegion(QPixmap::fromImage(visible).createMaskFromColor(Qt::white, Qt::MaskInColor));
}

bool sameArea(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

} // namespace

// Every face size and form: the full face, the face below a strip (window taller than the face
// and the face's top lower), and the indicator alone (a short window over a face moved up).
TEST(WindowShape, IsQtsMaskOfTheNonWhitePixelsForEveryFaceAndForm)
{
    calc::face::FaceArt art;
    for (const QSize face : {QSize(177, 319), QSize(266, 479), QSize(355, 639)}) {
        const QImage picture = art.up(face);
        struct Form
        {
            int faceTop;
            QSize window;
        };
        for (const Form& f : {Form{0, face}, Form{13, face + QSize(0, 13)},
                              Form{-face.height() / 5, {face.width(), 40}}, Form{0, face + QSize(12, 0)}}) {
            const QRegion shape = windowShape(picture, f.faceTop, f.window);
            EXPECT_TRUE(sameArea(shape, qtShape(picture, f.faceTop, f.window)))
                << face.width() << " top " << f.faceTop << " window " << f.window.width() << "x" << f.window.height();
            // Rows with the same runs are merged: far fewer rectangles than rows with a cut.
            EXPECT_LT(shape.rectCount(), f.window.height() * 4);
        }
    }
}

// The small cases: white is cut wherever it lies, any other colour (a transparent pixel too) is
// shown, and a picture in another format is read by its colours.
TEST(WindowShape, CutsOnlyPureWhite)
{
    QImage img(4, 3, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xffffffff);
    img.setPixel(1, 0, 0xff000000);
    img.setPixel(2, 1, 0xfffefefe); // near white is shown
    img.setPixel(3, 2, 0x00000000); // so is a transparent pixel
    const QRegion expected = QRegion(1, 0, 1, 1) + QRegion(2, 1, 1, 1) + QRegion(3, 2, 1, 1);
    EXPECT_TRUE(sameArea(windowShape(img, 0, img.size()), expected));
    // Without alpha the transparent pixel turns black, still shown.
    EXPECT_TRUE(sameArea(windowShape(img.convertToFormat(QImage::Format_RGB888), 0, img.size()), expected));
    // All white: nothing shown; an empty window: an empty shape.
    QImage white(5, 5, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(windowShape(white, 0, white.size()).isEmpty());
    EXPECT_TRUE(windowShape(img, 0, QSize(0, 0)).isEmpty());
}
