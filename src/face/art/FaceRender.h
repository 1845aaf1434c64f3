#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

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

// The program's icon at one side length, transparent around it.
QImage renderIcon(const QByteArray& svg, int side);

} // namespace calc::face
