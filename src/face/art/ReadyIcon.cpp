/*
 * Builds a QIcon around an engine that holds its own list of pixmaps. readyIcon() drops null
 * pictures and hands the rest to the engine, which sorts them once by area. Each request then goes
 * through nearest() to choose a source and actualSize() to fit it, and pixmap() scales only when
 * the two sizes differ. Mode and state change nothing, so a disabled icon looks like a normal one.
 */
#include "face/art/ReadyIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace calc::face::art {

namespace {

class ReadyIconEngine : public QIconEngine
{
public:
    explicit ReadyIconEngine(QList<QPixmap> pictures) : m_pictures(std::move(pictures))
    {
        // nearest() relies on this ascending order: its first hit is the smallest picture that
        // covers the size, and the last element is the largest of all.
        std::sort(m_pictures.begin(), m_pictures.end(),
                  [](const QPixmap& a, const QPixmap& b) { return a.width() * a.height() < b.width() * b.height(); });
    }

    QIconEngine* clone() const override { return new ReadyIconEngine(*this); }
    bool isNull() override { return m_pictures.isEmpty(); }
    QString key() const override { return QStringLiteral("calc_ready"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const QPixmap& picture : m_pictures)
            sizes.append(picture.size());
        return sizes;
    }

    // The result never exceeds the picture chosen. With 16 and 32 pixel pictures, a request for 24
    // takes the 32 and shrinks it to 24, while a request for 64 gets 32.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (m_pictures.isEmpty())
            return {};
        const QSize own = nearest(size).size();
        return own.width() <= size.width() && own.height() <= size.height() ? own
                                                                            : own.scaled(size, Qt::KeepAspectRatio);
    }

    // The picture of that size, or the nearest larger one (the largest when none is) made to fit.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (m_pictures.isEmpty())
            return {};
        const QPixmap& picture = nearest(size);
        const QSize fit = actualSize(size, mode, state);
        return picture.size() == fit ? picture : picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is asked for in device pixels: a 16 x 16 rectangle at ratio 2 takes the 32 x
        // 32 picture. Drawing into the rectangle then maps it back, and also stretches a picture
        // that is smaller than asked for.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, picture);
    }

private:
    // Private, as clone() is its one user; the copy shares the pixmaps' data.
    ReadyIconEngine(const ReadyIconEngine&) = default;

    // The smallest picture that covers the size, else the largest.
    const QPixmap& nearest(const QSize& size) const
    {
        // Callers check for an empty list first, because back() needs at least one picture.
        const auto covers = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const QPixmap& p) {
            return p.width() >= size.width() && p.height() >= size.height();
        });
        return covers != m_pictures.end() ? *covers : m_pictures.back();
    }

    QList<QPixmap> m_pictures;
};

} // namespace

QIcon readyIcon(const QList<QPixmap>& pictures)
{
    QList<QPixmap> kept;
    for (const QPixmap& picture : pictures)
        if (!picture.isNull())
            kept.append(picture);
    // The QIcon takes ownership of the engine. With no pictures left the engine reports itself
    // null.
    return QIcon(new ReadyIconEngine(std::move(kept)));
}

} // namespace calc::face::art
