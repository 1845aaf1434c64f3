// Writes the face artwork and the small pictures as PNG files for a look by eye:
//   face_art_preview <folder>
// Not a test; nothing here is checked.
#include "face/art/FaceArt.h"
#include "face/art/IndicatorRenderer.h"
#include "face/art/SmallArt.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace calc::face;

// For each size, lays the indicator and small pictures over the raised face and saves it, then
// saves the pressed face bare. After that come the indicator strips and one sheet of all small
// pictures.
int main(int argc, char** argv)
{
    // QPixmap, used for the icon below, needs a living QGuiApplication.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: face_art_preview <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    FaceArt art;
    IndicatorRenderer indicator;
    // The first size is the one the activity mark's coordinates below are measured in; the other
    // four stand at the index that is also their size number.
    const QSize sizes[] = {{507, 912}, {177, 319}, {266, 479}, {355, 639}, {599, 1079}};
    int n = 0;
    for (const QSize& s : sizes) {
        // Only the call of up() lies between start and print; the later down() is not timed.
        QElapsedTimer timer;
        timer.start();
        QImage face = art.up(s);
        std::printf("%dx%d rendered (up and down) in %lld ms\n", s.width(), s.height(),
                    static_cast<long long>(timer.elapsed()));
        // Index 0 has no size number of its own and borrows 3; indexes 1 to 4 are used as they
        // are.
        const int size = n == 0 ? 3 : n;
        QImage ind = indicator.draw(calc::IndicatorValue{"-12.5", true, true, false}, n == 0 ? 3 : n, 1080, true);
        QPainter p(&face);
        const QPoint at = IndicatorRenderer::place(size, s.width(), s.height(), 0);
        p.drawImage(at, ind);
        // Multiplying before dividing keeps the integer arithmetic from giving 0: at 355x639 the
        // mark lands at 355 * 438 / 507 = 306 and 639 * 235 / 912 = 164.
        p.drawImage(QPoint(s.width() * 438 / 507, s.height() * 235 / 912), art::activityMark(false, n == 4 ? 14 : 7));
        p.drawImage(QPoint(6, 6), art::stayOnTopGlyph(false));
        p.drawImage(QPoint(s.width() - 22, 6), art::minimizeGlyph(false));
        // The first three sizes keep the 23 pixel button; beyond them it grows with the width, to
        // 30 at 355 and 51 at 599.
        const int side = n <= 2 ? 23 : s.width() * 23 / 266;
        p.drawImage(QPoint(s.width() * 228 / 266, s.height() * 219 / 479), art::fButton(false, side));
        const QSize sw = n <= 2 ? QSize(52, 14) : QSize(s.width() * 52 / 266, s.height() * 14 / 479);
        // Leaves a gap of one button width: at 266 wide the switch covers columns 153 to 204 and
        // the button starts at 228.
        p.drawImage(QPoint(s.width() * 228 / 266 - side - sw.width(), s.height() * 219 / 479),
                    art::angleSwitch(false, sw));
        // Ends painting on the face before it is saved.
        p.end();
        // The folder must already exist, since save() does not create it.
        face.save(QStringLiteral("%1/face_%2x%3.png").arg(dir).arg(s.width()).arg(s.height()));
        art.down(s).save(QStringLiteral("%1/face_down_%2x%3.png").arg(dir).arg(s.width()).arg(s.height()));
        ++n;
    }
    for (int st = 1; st <= 3; ++st) {
        onWhite(indicator.strip(st))
            .scaled(indicator.strip(st).size() * 4)
            .save(QStringLiteral("%1/strip%2.png").arg(dir).arg(st));
        // Scaled to four times the strip's size, not its own, so that both files of a pair can be
        // compared directly.
        onWhite(indicator.inactiveBackground(st))
            .scaled(indicator.strip(st).size() * 4)
            .save(QStringLiteral("%1/inactive%2.png").arg(dir).arg(st));
    }
    QImage small(200, 60, QImage::Format_ARGB32_Premultiplied);
    small.fill(QColor(0xd4, 0xcf, 0xc4));
    QPainter p(&small);
    p.drawImage(2, 2, art::fButton(false));
    p.drawImage(28, 2, art::fButton(true));
    p.drawImage(54, 2, art::angleSwitch(false));
    p.drawImage(54, 20, art::angleSwitch(true));
    p.drawImage(110, 2, art::activityMark(false));
    p.drawImage(120, 2, art::activityMark(true));
    p.drawImage(130, 2, art::stayOnTopGlyph(false));
    p.drawImage(150, 2, art::stayOnTopGlyph(true));
    p.drawImage(170, 2, art::minimizeGlyph(false));
    p.drawImage(186, 2, art::minimizeGlyph(true));
    p.drawPixmap(2, 30, art::appIcon().pixmap(24, 24));
    p.end();
    // scaled() does not smooth by default, so each pixel becomes a hard 4x4 block in an 800x240
    // picture.
    small.scaled(small.size() * 4).save(QStringLiteral("%1/small.png").arg(dir));
    return 0;
}
