// Faces kept in files between runs: what is written reads back pixel for pixel; a file that is
// damaged, cut short or of another drawing is never used; only the newest few files stay.
#include "face/art/DrawnFaceStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace calc::face {
namespace {

namespace fs = std::filesystem;

// Makes a test picture with many shades: the antialiased edge of the ellipse mixes both colours,
// so a loss in packing would show.
QImage picture(QSize size, QRgb colour, qreal ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 120, 40));
    p.drawEllipse(QRect(QPoint(3, 5), size / 2));
    // The painter must be finished before the image is changed further. The ratio is set after
    // painting, so the ellipse is drawn in real pixels and does not depend on the ratio.
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

DrawnFaceStore::Face face(QSize size, qreal ratio)
{
    DrawnFaceStore::Face f;
    f.up = PackedPicture::packed(picture(size, qRgb(230, 225, 210), ratio));
    // Three keys of different shapes. The last one is tied to the bottom edge, so its place
    // changes with the face: at height 97 it covers rows 80 to 96.
    for (const QRect area : {QRect(4, 6, 20, 9), QRect(30, 40, 11, 30), QRect(0, size.height() - 17, 25, 17)})
        f.keys.emplace_back(area, PackedPicture::packed(picture(area.size(), qRgb(90, 90, 90), ratio)));
    return f;
}

fs::path folderOf(const QTemporaryDir& dir)
{
    // The temporary directory exists but this subfolder does not, so the first save has to create
    // it.
    return fs::path(dir.path().toStdString()) / "Cache";
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the caller has
// to check for emptiness itself.
QByteArray readAll(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const fs::path& file, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(file.string()));
    // An ASSERT returns from this helper only and not from the test that called it; it also
    // requires the helper to return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The content changed and its digest taken again, as a file of another build would be whole.
QByteArray changedWholeFile(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    const qsizetype digest = QCryptographicHash::hashLength(QCryptographicHash::Sha1);
    // The file ends with a SHA-1 digest, 20 bytes long, over everything before it; the part before
    // it is the content.
    QByteArray content = bytes.first(bytes.size() - digest);
    const qsizetype at = content.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    content.replace(at, from.size(), to);
    // With a matching digest the file passes as undamaged, so load must refuse it for what the
    // content says. Altering the bytes alone would test the digest and nothing else.
    return content + QCryptographicHash::hash(content, QCryptographicHash::Sha1);
}

TEST(DrawnFaceStore, AFaceReadsBackAsItWasWritten)
{
    QTemporaryDir dir;
    const DrawnFaceStore store(folderOf(dir));
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // Width and height double along with the ratio, so both faces have the same logical size
        // but different pixel sizes, and each size has its own file.
        const QSize size = ratio == 1.0 ? QSize(61, 97) : QSize(122, 194);
        const DrawnFaceStore::Face written = face(size, ratio);
        ASSERT_TRUE(store.save(written));
        const std::optional<DrawnFaceStore::Face> read = store.load(size, ratio);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->up.isPacked());
        EXPECT_EQ(read->up.devicePixelRatio(), ratio);
        // Compared unpacked, so it is the pixels that must agree and not the packed bytes.
        EXPECT_EQ(read->up.unpacked(), written.up.unpacked());
        ASSERT_EQ(read->keys.size(), written.keys.size());
        for (std::size_t i = 0; i < written.keys.size(); ++i) {
            EXPECT_EQ(read->keys[i].first, written.keys[i].first);
            EXPECT_EQ(read->keys[i].second.unpacked(), written.keys[i].second.unpacked());
        }
        // The file for this size exists, so the refusal has to come from the ratio recorded with
        // the face.
        EXPECT_FALSE(store.load(size, ratio == 1.0 ? 2.0 : 1.0)) << "drawn for another ratio";
        EXPECT_FALSE(store.load(size + QSize(1, 0), ratio)) << "another size has no file";
    }
    // A store built without a folder keeps nothing, and says so: save reports failure.
    EXPECT_FALSE(DrawnFaceStore().keeps());
    EXPECT_FALSE(DrawnFaceStore().save(face(QSize(61, 97), 1.0)));
}

TEST(DrawnFaceStore, AFileThatIsNotWholeOrOfAnotherDrawingIsNotUsed)
{
    QTemporaryDir dir;
    const DrawnFaceStore store(folderOf(dir));
    const QSize size(61, 97);
    ASSERT_TRUE(store.save(face(size, 1.0)));
    const fs::path file = store.fileFor(size);
    const QByteArray good = readAll(file);
    ASSERT_FALSE(good.isEmpty());

    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    QByteArray flippedInPixels = good;
    // Exclusive or with a non-zero value is certain to change the byte, whatever it was.
    flippedInPixels[good.size() / 2] = static_cast<char>(flippedInPixels[good.size() / 2] ^ 0x10);
    QByteArray flippedInDigest = good;
    flippedInDigest[good.size() - 1] = static_cast<char>(flippedInDigest[good.size() - 1] ^ 0x01);
    const QByteArray identity = DrawnFaceStore::drawingIdentity();
    QByteArray otherIdentity = identity;
    // One character is replaced and the length stays the same, so the rest of the file keeps its
    // place and the identity is the only difference.
    otherIdentity[otherIdentity.size() - 1] = 'x';
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"cut after the header", good.first(40)},
        {"cut in the pixels", good.first(good.size() / 2)},
        {"cut by a byte", good.chopped(1)},
        {"a byte of the pixels changed", flippedInPixels},
        {"a byte of the digest changed", flippedInDigest},
        {"bytes after the end", good + QByteArray("more")},
        {"whole, but of another drawing", changedWholeFile(good, identity, otherIdentity)},
        {"whole, but another program's", changedWholeFile(good, "Calc_TR48 drawn face", "Calc_TR48 drawn fake")},
    };
    for (const Case& c : cases) {
        // The file is overwritten for each case, so a case does not build on the damage of the one
        // before.
        writeAll(file, c.bytes);
        EXPECT_FALSE(store.load(size, 1.0)) << c.what;
    }
    // The counter-check: in the same place the untouched bytes load again, so the refusals above
    // came from the content.
    writeAll(file, good);
    EXPECT_TRUE(store.load(size, 1.0)) << "the good file again";

    // A folder where the file should be: nothing read, and nothing written over it.
    fs::remove(file);
    // The face's own path now belongs to a folder, which can be neither read nor replaced as a
    // file. Both calls must report this by their result.
    fs::create_directories(file);
    EXPECT_FALSE(store.load(size, 1.0));
    EXPECT_FALSE(store.save(face(size, 1.0)));
}

TEST(DrawnFaceStore, OnlyTheNewestFacesStay)
{
    QTemporaryDir dir;
    const DrawnFaceStore store(folderOf(dir));
    const fs::path other = folderOf(dir) / "notes.txt";
    std::vector<QSize> sizes;
    // Two more faces than the store keeps, so the two oldest have to go.
    for (int i = 0; i < DrawnFaceStore::kKeptFaces + 2; ++i) {
        // The widths differ by one pixel, which is enough to give each face its own file.
        sizes.emplace_back(40 + i, 70);
        ASSERT_TRUE(store.save(face(sizes.back(), 1.0)));
        // Written after the first save because the folder does not exist before it. That also
        // makes the note older than the later faces, so deleting purely by age would reach it
        // early.
        if (i == 0)
            writeAll(other, "not a face");
        // Files written within one tick of the file system's clock would look as old.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int kept = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // With kKeptFaces + 2 sizes this is true from i = 2 on: the first two files must be gone
        // and the rest still there.
        const bool newest = i + DrawnFaceStore::kKeptFaces >= sizes.size();
        EXPECT_EQ(fs::exists(store.fileFor(sizes[i])), newest) << i;
        kept += fs::exists(store.fileFor(sizes[i])) ? 1 : 0;
    }
    // The count guards the loop above: it shows that the kept files really exist and are as many
    // as the limit allows.
    EXPECT_EQ(kept, DrawnFaceStore::kKeptFaces);
    EXPECT_TRUE(fs::exists(other)) << "files not of ours are left alone";
}

} // namespace
} // namespace calc::face
