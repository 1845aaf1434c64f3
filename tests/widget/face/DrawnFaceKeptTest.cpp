// A face drawn at run time is written to its file once it is ready, and the next face of that size
// comes from the file, every key's pressed look with it; a damaged file is drawn again and mended.
#include "face/FacePicture.h"
#include "face/art/DrawnFaceStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace calc::face {
namespace {

namespace fs = std::filesystem;

// What a picture shows: up, and with each key pressed.
std::vector<QImage> looks(FacePicture& face)
{
    std::vector<QImage> shown{face.shown()};
    for (const KeyRect& key : kKeyRects) {
        face.press(key);
        shown.push_back(face.shown());
        face.release(key);
    }
    return shown;
}

// The face drawn for a size and ratio, as the window has it, once the idle moment after its first
// paint has passed.
void drawAndSettle(FacePicture& face, QSize size, qreal ratio)
{
    face.drawFor(size, ratio);
    QObject context;
    face.prepareAfterPaint(&context);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(DrawnFaceKept, TheNextFaceOfThatSizeComesFromItsFile)
{
    // A size between the fixed ones (the screen-height size), and a fixed size on a screen of
    // finer pixels: both drawn at run time.
    const std::vector<std::pair<QSize, qreal>> cases = {{QSize(300, 540), 1.0}, {QSize(177, 319), 2.0}};
    for (const auto& [size, ratio] : cases) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " at " << ratio);
        QTemporaryDir dir;
        const fs::path folder = fs::path(dir.path().toStdString()) / "Cache";
        const DrawnFaceStore store(folder);
        const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));

        FacePicture drawn;
        drawn.keepDrawnFacesIn(folder);
        drawAndSettle(drawn, size, ratio);
        ASSERT_TRUE(fs::exists(store.fileFor(pixels))) << "written once the pressed looks were ready";
        const std::vector<QImage> expected = looks(drawn);

        FacePicture read;
        read.keepDrawnFacesIn(folder);
        read.drawFor(size, ratio);
        EXPECT_EQ(looks(read), expected);

        // Read from the file, not drawn again: a pixel changed in the file shows.
        std::optional<DrawnFaceStore::Face> kept = store.load(pixels, ratio);
        ASSERT_TRUE(kept);
        QImage marked = kept->up.unpacked();
        marked.setPixel(pixels.width() / 2, pixels.height() / 2, qRgb(255, 0, 255));
        kept->up = PackedPicture::packed(marked);
        ASSERT_TRUE(store.save(*kept));
        FacePicture fromMarked;
        fromMarked.keepDrawnFacesIn(folder);
        fromMarked.drawFor(size, ratio);
        EXPECT_EQ(fromMarked.shown().pixel(pixels.width() / 2, pixels.height() / 2), qRgb(255, 0, 255));

        // Damaged: drawn again, the same face, and the file is written whole again.
        {
            QFile file(QString::fromStdString(store.fileFor(pixels).string()));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2);
            file.write("damage");
        }
        ASSERT_FALSE(store.load(pixels, ratio));
        FacePicture again;
        again.keepDrawnFacesIn(folder);
        drawAndSettle(again, size, ratio);
        EXPECT_EQ(looks(again), expected);
        EXPECT_TRUE(store.load(pixels, ratio)) << "mended";
    }
}

// The faces made at build time, and those whose texts are drawn with the system's fonts, are not
// written: the first are in the program, the second depend on the fonts of the machine.
TEST(DrawnFaceKept, FacesMadeAtBuildTimeOrDrawnWithFontsAreNotWritten)
{
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "Cache";
    for (const QSize size : {QSize(266, 479), QSize(355, 639), QSize(150, 270)}) {
        FacePicture face;
        face.keepDrawnFacesIn(folder);
        drawAndSettle(face, size, 1.0);
    }
    EXPECT_FALSE(fs::exists(folder)) << "nothing written, not even the folder";
}

} // namespace
} // namespace calc::face
