#include "shell/ui/StatePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace calc {

namespace {

constexpr int kSide = 32;
const QColor kFrame(40, 40, 40);
const QColor kActiveTitle(30, 90, 190);
const QColor kIdleTitle(150, 150, 150);
const QColor kBody(245, 245, 245);
const QColor kOnMark(40, 150, 60);

// A small window: a body with a title bar.
void drawWindow(QPainter& p, const QRect& r, const QColor& title)
{
    p.setPen(kFrame);
    p.setBrush(kBody);
    p.drawRect(r);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 4), title);
}

void drawStayOnTop(QPainter& p, bool on)
{
    // The back window, then the calculator's window: in front when on, behind when off.
    const QRect back(2, 10, 18, 14);
    const QRect front(11, 4, 18, 14);
    if (on) {
        drawWindow(p, back, kIdleTitle);
        drawWindow(p, front, kActiveTitle);
        // An arrow up: it stays above.
        p.setPen(QPen(kOnMark, 2));
        p.drawLine(20, 29, 20, 21);
        p.drawLine(17, 24, 20, 21);
        p.drawLine(23, 24, 20, 21);
    } else {
        drawWindow(p, front, kActiveTitle);
        drawWindow(p, back, kIdleTitle);
    }
}

void drawTray(QPainter& p, bool on)
{
    // The panel along the bottom edge.
    p.setPen(kFrame);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(0, 24, kSide - 1, 7);
    drawWindow(p, QRect(4, 2, 18, 14), kActiveTitle);
    p.setPen(QPen(on ? kOnMark : kIdleTitle, 2));
    if (on) {
        // Down into the tray corner, where a small icon waits.
        p.drawLine(22, 12, 27, 22);
        p.fillRect(QRect(25, 26, 4, 4), kOnMark);
    } else {
        // Down onto a taskbar button.
        p.drawLine(10, 17, 10, 22);
        p.fillRect(QRect(4, 26, 14, 4), kIdleTitle);
    }
}

void drawSingleCopy(QPainter& p, bool on)
{
    if (on) {
        drawWindow(p, QRect(7, 7, 18, 16), kActiveTitle);
        p.setPen(QPen(kOnMark, 2));
        p.drawLine(14, 15, 16, 13);
        p.drawLine(16, 13, 16, 21);
    } else {
        drawWindow(p, QRect(2, 2, 18, 14), kActiveTitle);
        drawWindow(p, QRect(7, 9, 18, 14), kActiveTitle);
        drawWindow(p, QRect(12, 16, 18, 14), kActiveTitle);
    }
}

} // namespace

QImage statePicture(StatePicture picture, bool on)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    switch (picture) {
    case StatePicture::StayOnTop:
        drawStayOnTop(p, on);
        break;
    case StatePicture::Tray:
        drawTray(p, on);
        break;
    case StatePicture::SingleCopy:
        drawSingleCopy(p, on);
        break;
    }
    return image;
}

} // namespace calc
