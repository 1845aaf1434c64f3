#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// Drawing the face pictures from our vector artwork. Used by the program for a size that has no
// picture made at build time, and by the build-time tool that makes those pictures.
namespace calc::face {

// The artwork's resources (":/face/face.svg", ":/face/face_down.svg", ":/face/icon.svg").
void registerArtResources();
QByteArray artworkSvg(const QString& resourcePath);

// Renders one face artwork (SVG text) at size on white: edge pixels less than half covered by the
// body turn white (outside, the window's see-through colour), and pure white left inside the body
// is nudged to RGB(254,254,254). On a face smaller than the normal size the printed texts are
// drawn as text at their own pixel size, snapped to the pixel grid and never smaller than a
// legible minimum, instead of being scaled down with the picture.
QImage renderFace(const QByteArray& svg, QSize size);

// Whether a face of this size draws the artwork's printed texts apart, as text at their own pixel
// size (below the normal size), rather than scaled with the picture.
bool textsDrawnApart(QSize size);

// One printed text of the artwork (a <text> element), in reference-face units.
struct PrintedText
{
    double x = 0;
    double y = 0; // baseline
    QString family;
    double size = 0;
    bool bold = false;
    bool italic = false;
    QString anchor; // "start", "middle" or "end"
    QColor colour;
    double room = 0; // the width it may take when drawn larger than its scale (0: its own)
    QString text;
};

// The artwork's printed texts, in the order they are drawn.
std::vector<PrintedText> printedTexts(const QByteArray& svg);

// The artwork with each printed text replaced by the SVG markup replacement gives for it.
QByteArray replacedTexts(const QByteArray& svg, const std::function<QString(const PrintedText&)>& replacement);

// The program's icon at one side length, transparent around it.
QImage renderIcon(const QByteArray& svg, int side);

} // namespace calc::face
