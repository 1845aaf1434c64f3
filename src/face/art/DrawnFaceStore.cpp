/*
 * Packs a drawn face into one block of bytes ending in a digest, and keeps such blocks as files in
 * a folder. Saving replaces the face's file whole and then deletes older face files. Loading reads
 * the file into memory, then checks the digest, the header and the keys, and gives nothing as soon
 * as one check fails, so the caller must be ready to draw the face. Writer and reader mirror each
 * other: a field added or moved in one must change in the other.
 */
#include "face/art/DrawnFaceStore.h"

#include "Version.h"
#include "face/art/DrawingDigest.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QtGlobal>

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

namespace calc::face {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[] = "Calc_TR48 drawn face\n";
// Raise this when the layout written by faceBytes changes: faceFrom turns down a file that carries
// another number.
constexpr quint32 kFileFormat = 1;
constexpr auto kDigest = QCryptographicHash::Sha1;
// A face on the largest screen packs to a few megabytes; anything far larger is no file of ours.
constexpr std::uintmax_t kLargestFile = 64u << 20;
constexpr quint32 kMostKeys = 64;

constexpr std::u8string_view kFilePrefix = u8"face-";
constexpr std::u8string_view kFileSuffix = u8".bin";

QDataStream::Version streamVersion()
{
    // Fixes how Qt encodes rectangles, byte arrays and numbers, so that a file reads the same
    // under a later Qt 6.
    return QDataStream::Qt_6_0;
}

QByteArray faceBytes(const DrawnFaceStore::Face& face)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion());
    out.writeRawData(kMagic, static_cast<int>(sizeof kMagic - 1));
    out << kFileFormat << DrawnFaceStore::drawingIdentity() << qint32(face.up.size().width())
        << qint32(face.up.size().height());
    face.up.writeTo(out);
    out << quint32(face.keys.size());
    for (const auto& [area, look] : face.keys) {
        out << area;
        look.writeTo(out);
    }
    // The hash covers everything written so far and is appended last; faceFrom splits off the same
    // number of bytes before it compares.
    bytes += QCryptographicHash::hash(bytes, kDigest);
    return bytes;
}

std::optional<DrawnFaceStore::Face> faceFrom(const QByteArray& bytes, QSize pixels, qreal ratio)
{
    const qsizetype digestLength = QCryptographicHash::hashLength(kDigest);
    if (bytes.size() <= digestLength)
        return std::nullopt;
    // Read where it lies: the file's bytes are not copied again.
    const QByteArray content = QByteArray::fromRawData(bytes.constData(), bytes.size() - digestLength);
    if (QCryptographicHash::hash(content, kDigest) != bytes.last(digestLength))
        return std::nullopt; // damaged, or cut short by a full disk
    QDataStream in(content);
    in.setVersion(streamVersion());
    QByteArray magic(static_cast<qsizetype>(sizeof kMagic - 1), '\0');
    in.readRawData(magic.data(), static_cast<int>(magic.size()));
    quint32 format = 0;
    QByteArray identity;
    qint32 width = 0;
    qint32 height = 0;
    in >> format >> identity >> width >> height;
    if (in.status() != QDataStream::Ok || magic != QByteArray(kMagic) || format != kFileFormat ||
        identity != DrawnFaceStore::drawingIdentity() || QSize(width, height) != pixels)
        return std::nullopt; // another drawing, or another program's file
    DrawnFaceStore::Face face;
    face.up = PackedPicture::readFrom(in);
    if (face.up.size() != pixels || face.up.devicePixelRatio() != ratio)
        return std::nullopt;
    quint32 keyCount = 0;
    in >> keyCount;
    if (in.status() != QDataStream::Ok || keyCount > kMostKeys)
        return std::nullopt;
    for (quint32 i = 0; i < keyCount; ++i) {
        QRect area;
        in >> area;
        PackedPicture look = PackedPicture::readFrom(in);
        // The area must lie wholly on the face and have the look's size, because the look is later
        // cut and laid over the face by that area. One bad key refuses the whole file.
        if (look.isNull() || !face.up.rect().contains(area) || look.size() != area.size())
            return std::nullopt;
        face.keys.emplace_back(area, std::move(look));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return face;
}

} // namespace

DrawnFaceStore::DrawnFaceStore(std::filesystem::path folder) : m_folder(std::move(folder))
{}

fs::path DrawnFaceStore::fileFor(QSize pixels) const
{
    const std::string size = std::to_string(pixels.width()) + "x" + std::to_string(pixels.height());
    // The ratio is no part of the name: 300 x 500 pixels give face-300x500.bin at any ratio. Two
    // faces of equal pixel size thus share one file, and the last one saved stays.
    return m_folder /
           (std::u8string(kFilePrefix) + std::u8string(size.begin(), size.end()) + std::u8string(kFileSuffix));
}

QByteArray DrawnFaceStore::drawingIdentity()
{
    // The artwork and the drawing code by their digest taken at build time; the toolkit, which
    // rasterizes, by its version at run time.
    return QByteArray(kProgramVersion) + ' ' + kDrawingDigest + ' ' + qVersion();
}

std::optional<DrawnFaceStore::Face> DrawnFaceStore::load(QSize pixels, qreal ratio) const
{
    if (!keeps())
        return std::nullopt;
    const fs::path file = fileFor(pixels);
    std::error_code error;
    const std::uintmax_t length = fs::file_size(file, error);
    if (error || length > kLargestFile)
        return std::nullopt;
    std::string bytes;
    if (!platform::readFileBytes(file, bytes))
        return std::nullopt;
    return faceFrom(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), pixels, ratio);
}

bool DrawnFaceStore::save(const Face& face) const
{
    // The folder is made last in this chain, so a store that keeps nothing, or a null face, leaves
    // no folder behind.
    if (!keeps() || face.up.isNull() || !platform::makePrivateFolders(m_folder))
        return false;
    const fs::path file = fileFor(face.up.size());
    if (!platform::replaceFileAtomically(file, faceBytes(face).toStdString()))
        return false;
    removeOldFiles(file);
    return true;
}

void DrawnFaceStore::removeOldFiles(const fs::path& kept) const
{
    std::vector<std::pair<fs::file_time_type, fs::path>> others;
    std::error_code error;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::u8string name = it->path().filename().u8string();
        // Kept apart from the iterator's error, so that one unreadable entry is passed over and
        // does not end the scan.
        std::error_code entryError;
        if (it->path() == kept || !name.starts_with(kFilePrefix) || !name.ends_with(kFileSuffix) ||
            !it->is_regular_file(entryError))
            continue;
        const fs::file_time_type written = it->last_write_time(entryError);
        if (!entryError)
            others.emplace_back(written, it->path());
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The file just written is not in the list but counts as one of the four, so three others may
    // stay. With five others, sorted newest first, those at index 3 and 4 are removed.
    for (std::size_t i = kKeptFaces - 1; i < others.size(); ++i)
        fs::remove(others[i].second, error);
}

} // namespace calc::face
