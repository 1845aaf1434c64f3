/*
 * Paints the small controls and marks as vector shapes on transparent images, and gathers the
 * application icon. Each drawing function gets its canvas from blank(), which is already enlarged
 * by the ratio, scales the painter from design units to those pixels, and tags the result through
 * withRatio() at the end. Coordinates in the drawing code are therefore design units, except in
 * activityMark(), which fills the canvas directly. The icon takes another path: stored pictures
 * first, rendered artwork as the fallback, both wrapped by readyIcon().
 */
#include "face/art/SmallArt.h"

#include "face/art/FaceRender.h"
#include "face/art/Prerendered.h"
#include "face/art/ReadyIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace calc::face::art {

namespace {

// A transparent picture of a size in window pixels, with ratio pixels to each of them.
QImage blank(QSize size, qreal ratio = 1.0)
{
    // Rounded to the nearest whole pixel: a side of 23 at ratio 1.5 is 34.5 and becomes 35.
    if (ratio != 1.0)
        size = QSize(static_cast<int>(std::lround(size.width() * ratio)),
                     static_cast<int>(std::lround(size.height() * ratio)));
    // A size of zero still gives one pixel, so that a painter can open on the image.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The picture, drawn, takes the ratio it was drawn for.
QImage withRatio(QImage img, qreal ratio)
{
    // Set only after the drawing: a painter opened on an image that already has a ratio applies it
    // by itself, and the scaling done here would then count twice.
    img.setDevicePixelRatio(ratio);
    return img;
}

// A painter that draws in a design space of designW x designH scaled onto the picture.
void beginDesign(QPainter& p, const QImage& img, double designW, double designH)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The scale comes from the real pixel size, not from the ratio, so the design fills the canvas
    // after rounding too: 35 / 23 for the 35 pixel button.
    p.scale(img.width() / designW, img.height() / designH);
}

} // namespace

QImage fButton(bool pressed, int side, qreal ratio)
{
    QImage img = blank(QSize(side, side), ratio);
    QPainter p(&img);
    beginDesign(p, img, 23.0, 23.0);
    p.setPen(Qt::NoPen);

    // The well the button sits in.
    p.setBrush(QColor(0x8a, 0x84, 0x78));
    p.drawRoundedRect(QRectF(0.5, 0.5, 22, 22), 5, 5);
    const double sink = pressed ? 1.2 : 0.0;
    // Skirt, then the top.
    QLinearGradient skirt(0, 0, 0, 23);
    skirt.setColorAt(0, QColor(0xa9, 0xa4, 0x9a));
    skirt.setColorAt(1, QColor(0x7d, 0x78, 0x6e));
    p.setBrush(skirt);
    // The sink is taken off the height as well, so the skirt's lower edge stays at 21.5 while its
    // upper edge goes from 1.5 to 2.7.
    p.drawRoundedRect(QRectF(1.5, 1.5 + sink, 20, 20 - sink), 4, 4);
    QLinearGradient top(0, 2, 0, 19);
    if (pressed) {
        top.setColorAt(0, QColor(0xc9, 0xc5, 0xbc));
        top.setColorAt(0.4, QColor(0xdc, 0xd8, 0xd0));
        top.setColorAt(1, QColor(0xd2, 0xce, 0xc5));
    } else {
        top.setColorAt(0, QColor(0xf2, 0xf0, 0xea));
        top.setColorAt(1, QColor(0xd3, 0xcf, 0xc6));
    }
    p.setBrush(top);
    // The top moves further than the skirt, by 1.2 * 1.5 = 1.8. Its lower edge goes from 18.7 to
    // 20.5, so the skirt showing below it shrinks from 2.8 to 1.0 and the button looks pushed in.
    p.drawRoundedRect(QRectF(2.5, 2.2 + sink * 1.5, 18, 16.5), 3.5, 3.5);

    // The letter F from three strokes.
    const QColor ink = pressed ? QColor(0x1f, 0x4f, 0xe0) : QColor(128, 128, 128);
    // The same 1.8 as the top's shift, which keeps the letter in place on it.
    const double dy = pressed ? sink * 1.5 : 0.0;
    p.setBrush(ink);
    p.drawRect(QRectF(8.2, 5.5 + dy, 2.6, 11));
    p.drawRect(QRectF(8.2, 5.5 + dy, 7.4, 2.3));
    p.drawRect(QRectF(8.2, 10.0 + dy, 6.0, 2.1));
    return withRatio(img, ratio);
}

QImage angleSwitch(bool radians, QSize size, qreal ratio)
{
    QImage img = blank(size, ratio);
    QPainter p(&img);
    beginDesign(p, img, 52.0, 14.0);

    const QColor active(0x1f, 0x4f, 0xe0);
    const QColor idle(0x5f, 0x5b, 0x54);
    QFont font(QStringLiteral("Liberation Sans"));
    // Ten design units, which the painter's scale turns into the final size of the letters.
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(radians ? idle : active);
    p.drawText(QRectF(0, 0, 13, 14), Qt::AlignCenter, QStringLiteral("гр"));
    p.setPen(radians ? active : idle);
    p.drawText(QRectF(33, 0, 19, 14), Qt::AlignCenter, QStringLiteral("рад"));

    // The slot of the slider and its knob.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xed, 0xe6));
    // This light shape lies half a unit lower than the slot drawn over it and is a little taller,
    // so a bright edge from 9 to 10 remains below the slot.
    p.drawRoundedRect(QRectF(14.5, 5.0, 18, 5), 2.5, 2.5);
    QLinearGradient slot(0, 4, 0, 9);
    slot.setColorAt(0, QColor(0x3c, 0x3a, 0x36));
    slot.setColorAt(1, QColor(0x6a, 0x66, 0x5e));
    p.setBrush(slot);
    p.drawRoundedRect(QRectF(14.5, 4.5, 18, 4.5), 2.25, 2.25);
    // The slot spans 14.5 to 32.5 and the knob is 8 wide, so these two positions put it flush with
    // the left or the right end.
    const double knobX = radians ? 24.5 : 14.5;
    p.setBrush(QColor(0x5a, 0x56, 0x4e));
    p.drawRoundedRect(QRectF(knobX, 1.5, 8, 11.5), 2, 2);
    QLinearGradient knob(0, 1, 0, 12);
    knob.setColorAt(0, QColor(0xf3, 0xf1, 0xec));
    knob.setColorAt(1, QColor(0xc4, 0xbf, 0xb5));
    p.setBrush(knob);
    // The lighter face is inset by 0.6 on both sides and ends 1.2 above the base, which leaves a
    // dark rim at the sides and below.
    p.drawRoundedRect(QRectF(knobX + 0.6, 1.5, 6.8, 10.3), 1.6, 1.6);
    // Grip lines on the knob.
    p.setBrush(QColor(0x8a, 0x85, 0x7b));
    // The grip lines cover 2.4 to 3.3 and 4.7 to 5.6 from the knob's left edge, symmetric about
    // its middle at 4.
    p.drawRect(QRectF(knobX + 2.4, 3.8, 0.9, 5.8));
    p.drawRect(QRectF(knobX + 4.7, 3.8, 0.9, 5.8));
    return withRatio(img, ratio);
}

QImage activityMark(bool inactive, int side, qreal ratio)
{
    QImage img = blank(QSize(side, side), ratio);
    {
        // The block ends the painter before the image is handed to withRatio().
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(inactive ? QColor(186, 0, 0) : QColor(0, 128, 0));
        p.drawEllipse(QRectF(0, 0, img.width(), img.height()));
    }
    return withRatio(img, ratio);
}

QImage stayOnTopGlyph(bool onTop, qreal ratio)
{
    QImage img = blank(QSize(16, 16), ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on the 16 x 16 grid; the canvas has ratio pixels to each unit.
    p.scale(ratio, ratio);
    const QColor head = onTop ? QColor(0x2a, 0x5c, 0xb0) : QColor(0x5d, 0x60, 0x66);
    const QColor headLight = onTop ? QColor(0x7d, 0xa4, 0xe6) : QColor(0xa9, 0xac, 0xb2);
    const QColor needle(0x44, 0x44, 0x48);
    if (!onTop) {
        // A loose pin, lying tilted: head up right, needle down left.
        p.translate(8, 8);
        // Turned about the centre (8, 8) by the translations around it. The needle's tip at (8,
        // 15.5) lands near (2.7, 13.3), and the top of the cap near (13, 3).
        p.rotate(45);
        p.translate(-8, -8);
        p.setPen(QPen(needle, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 10), QPointF(8, 15.5));
        p.setPen(Qt::NoPen);
        p.setBrush(head);
        p.drawRoundedRect(QRectF(4, 8.5, 8, 2), 1, 1);       // collar
        p.drawRect(QRectF(5.8, 3.5, 4.4, 5.5));              // body
        p.drawRoundedRect(QRectF(3.5, 1.0, 9, 3), 1.3, 1.3); // cap
        p.setBrush(headLight);
        p.drawRect(QRectF(6.5, 4, 1.2, 4.5));
    } else {
        // The pin pushed in: upright, the needle hidden, a small shadow where it went in.
        p.setPen(Qt::NoPen);
        // Translucent black, painted first so that the needle and the head lie over it.
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(QRectF(4.5, 12.5, 8, 3));
        p.setPen(QPen(needle, 1.2, Qt::SolidLine, Qt::RoundCap));
        // The needle ends at 14 here instead of 15.5, and the collar covers its start, so just a
        // short stub shows above the shadow.
        p.drawLine(QPointF(8, 11), QPointF(8, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(head);
        p.drawRoundedRect(QRectF(3.5, 9.5, 9, 2.2), 1, 1);
        p.drawRect(QRectF(5.5, 4.5, 5, 5.5));
        p.drawRoundedRect(QRectF(3, 1.5, 10, 3.5), 1.5, 1.5);
        p.setBrush(headLight);
        p.drawRect(QRectF(6.3, 5, 1.3, 4.5));
    }
    return withRatio(img, ratio);
}

QImage minimizeGlyph(bool twoWindows, qreal ratio)
{
    QImage img = blank(QSize(16, 16), ratio);
    QPainter p(&img);
    // The shapes are whole-unit rectangles, and without smoothing their edges stay hard.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(ratio, ratio);
    const QColor ink(0x3d, 0x40, 0x46);
    const QColor pane(0xee, 0xeb, 0xe4);
    if (!twoWindows) {
        p.fillRect(QRect(3, 11, 10, 3), ink);
        p.fillRect(QRect(4, 12, 8, 1), QColor(0x6d, 0x70, 0x76));
    } else {
        // Two overlapping windows, each with its title bar.
        auto window = [&](QRect r) {
            p.fillRect(r, ink);
            // What the pane leaves uncovered is the frame: one unit at the sides and the bottom,
            // three at the top as the title bar. A 9 x 8 window gets a 7 x 4 pane.
            p.fillRect(r.adjusted(1, 3, -1, -1), pane);
        };
        window(QRect(5, 2, 9, 8));
        // Drawn second, so it covers the lower left part of the window behind it.
        window(QRect(2, 6, 9, 8));
    }
    return withRatio(img, ratio);
}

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
