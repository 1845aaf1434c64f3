/*
 * Draws the menu pictures in code at a requested pixel size. menuPicture picks a helper by enum
 * value: some paint by hand, the tray picture comes from the program icon, and the window-button
 * glyphs are only rescaled. The hand-painted ones share one path: blank makes the image, begin
 * sets up the coordinates, and shapes follow from back to front, since later ones cover earlier
 * ones. Nothing is cached here.
 */
#include "shell/ui/MenuPictures.h"

#include "face/art/SmallArt.h"

#include <QPainter>
#include <QPainterPath>

namespace calc {

namespace {

const QColor kInk(0x3d, 0x40, 0x46);
const QColor kPane(0xee, 0xeb, 0xe4);
const QColor kBlue(0x2a, 0x5c, 0xb0);

QImage blank(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so this fill is what makes the
    // surroundings transparent.
    img.fill(Qt::transparent);
    return img;
}

// A painter over a 16 x 16 design space scaled onto the picture.
void begin(QPainter& p, const QImage& img)
{
    // The painter must already be active on img, which is read only for its size. At side 32 the
    // scale is 2, so a 1-unit pen comes out 2 pixels wide.
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(img.width() / 16.0, img.height() / 16.0);
}

// A sheet of paper with a folded corner and three lines of text.
void sheet(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(QPen(QColor(0x8a, 0x8d, 0x94), 1));
    // The bound is strict: a sheet with top 1.5 and height 10 gets lines at y 5.5 and 8, and 10.5
    // ends the loop.
    for (double y = r.top() + 4; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

QImage exitPicture(int side)
{
    QImage img = blank(side);
    QPainter p(&img);
    begin(p, img);
    // An open door and an arrow leaving through it.
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPane);
    p.drawRect(QRectF(2.5, 1.5, 8, 13));
    p.setBrush(QColor(0x9a, 0x6b, 0x3f));
    QPolygonF door;
    door << QPointF(2.5, 1.5) << QPointF(7.5, 3) << QPointF(7.5, 15.5) << QPointF(2.5, 14.5);
    p.drawPolygon(door);
    // The round cap of the 2-unit pen carries the arrow tip from x 15 to 16, the very edge of the
    // design space.
    p.setPen(QPen(QColor(186, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(9, 8), QPointF(15, 8));
    p.drawLine(QPointF(12.5, 5.5), QPointF(15, 8));
    p.drawLine(QPointF(12.5, 10.5), QPointF(15, 8));
    return img;
}

QImage settingsPicture(int side)
{
    QImage img = blank(side);
    QPainter p(&img);
    begin(p, img);
    // A gear wheel of eight teeth.
    p.translate(8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5d, 0x60, 0x66));
    // Eight turns of 45 degrees make a full circle. Each tooth reaches in to 3.5 units from the
    // centre, so the disc of radius 5.2 drawn afterwards hides the inner ends.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5.2, 5.2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 2.2, 2.2);
    return img;
}

QImage trayPicture(int side)
{
    return face::art::appIcon().pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The face's own window-button glyphs, at the menu's size.
QImage scaled(const QImage& glyph, int side)
{
    // Only the width is compared. A glyph that is not square keeps its proportions and ends up
    // shorter than side in one direction.
    return side == glyph.width() ? glyph : glyph.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage copyPicture(int side)
{
    QImage img = blank(side);
    QPainter p(&img);
    begin(p, img);
    sheet(p, QRectF(1.5, 1.5, 8, 10));
    sheet(p, QRectF(6.5, 4.5, 8, 10));
    return img;
}

QImage pastePicture(int side)
{
    QImage img = blank(side);
    QPainter p(&img);
    begin(p, img);
    // A clipboard with a sheet on it.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x9a, 0x6b, 0x3f));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1.2, 1.2);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 1, 5, 3), 1, 1);
    sheet(p, QRectF(6.5, 5.5, 8, 10));
    return img;
}

} // namespace

QImage menuPicture(MenuPicture picture, int side)
{
    switch (picture) {
    case MenuPicture::Exit:
        return exitPicture(side);
    case MenuPicture::Settings:
        return settingsPicture(side);
    case MenuPicture::Tray:
        return trayPicture(side);
    case MenuPicture::StayOnTopOff:
        return scaled(face::art::stayOnTopGlyph(false), side);
    case MenuPicture::StayOnTopOn:
        return scaled(face::art::stayOnTopGlyph(true), side);
    case MenuPicture::Minimize:
        return scaled(face::art::minimizeGlyph(false), side);
    case MenuPicture::Restore:
        return scaled(face::art::minimizeGlyph(true), side);
    case MenuPicture::Copy:
        return copyPicture(side);
    case MenuPicture::Paste:
        return pastePicture(side);
    }
    // Reached only by a value outside the enumerators, which gives an empty picture instead of a
    // null image.
    return blank(side);
}

} // namespace calc
