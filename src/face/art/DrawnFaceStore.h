#pragma once

#include "face/art/PackedPicture.h"

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

// Faces drawn from the artwork at run time, kept in files between runs. Drawing the face for the
// screen-height size, or for a screen of finer pixels, takes the vector renderer, its library and
// its caches (well over a megabyte that stays with the program until it ends) and tens of
// milliseconds; read back from its file, the face comes packed, as it is held anyway, and nothing
// is drawn.
//
// One file per face pixel size, "face-<width>x<height>.bin" in the folder given. Inside: which
// drawing it holds (the program's version, the toolkit's and a digest of the artwork: a file of
// another drawing is not used), the face with every key up and the pressed look of each key's
// area, and a digest of all that, so that a damaged file is never shown. A face that is not found
// is drawn as before and its file written afterwards; only the newest few files are kept.
namespace calc::face {

class DrawnFaceStore
{
public:
    struct Face
    {
        PackedPicture up;
        std::vector<std::pair<QRect, PackedPicture>> keys; // a key's area and its pressed look
    };

    // How many faces' files are kept: a screen or two, each at a ratio or two.
    static constexpr int kKeptFaces = 4;

    // Keeps nothing.
    DrawnFaceStore() = default;
    // Keeps the faces in folder (made when the first face is written); an empty path keeps nothing.
    explicit DrawnFaceStore(std::filesystem::path folder);

    bool keeps() const { return !m_folder.empty(); }

    // The face drawn at pixels (the ratio is the one it was drawn for), when a whole file of this
    // drawing holds it.
    std::optional<Face> load(QSize pixels, qreal ratio) const;
    // Writes the face's file (replacing the old one whole) and removes the oldest files beyond
    // kKeptFaces. False when it could not be written: the face is then drawn again next time.
    bool save(const Face& face) const;

    // The file of a face of this pixel size.
    std::filesystem::path fileFor(QSize pixels) const;

    // Which drawing the files hold: the program's and the toolkit's versions and a digest of the
    // artwork and the code that draws it.
    static QByteArray drawingIdentity();

private:
    void removeOldFiles(const std::filesystem::path& kept) const;

    std::filesystem::path m_folder;
};

} // namespace calc::face
