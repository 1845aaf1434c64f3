#include "face/art/FaceArt.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstring>
#include <vector>

// Q_INIT_RESOURCE must be used outside any namespace; the assets live in a static library.
static void initArtResources()
{
    Q_INIT_RESOURCE(face_art);
}

namespace calc::face {

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kNearWhite = 0xfffefefe;
constexpr std::size_t kMaxCachedSizes = 4;

std::unique_ptr<QSvgRenderer> loadSvg(const QString& path)
{
    auto svg = std::make_unique<QSvgRenderer>(path);
    if (!svg->isValid())
        return nullptr;
    return svg;
}

// White pixels reachable from the picture's edge through white are the outside (see-through);
// any other pure white pixel is inside the body and is made off-white.
void keepWhiteOutsideOnly(QImage& img)
{
    const int w = img.width();
    const int h = img.height();
    if (w == 0 || h == 0)
        return;
    std::vector<unsigned char> outside(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<std::pair<int, int>> stack;
    auto at = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(img.scanLine(y))[x]; };
    auto index = [w](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    auto seed = [&](int x, int y) {
        if (!outside[index(x, y)] && at(x, y) == kWhite) {
            outside[index(x, y)] = 1;
            stack.emplace_back(x, y);
        }
    };
    for (int x = 0; x < w; ++x) {
        seed(x, 0);
        seed(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        seed(0, y);
        seed(w - 1, y);
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x > 0)
            seed(x - 1, y);
        if (x + 1 < w)
            seed(x + 1, y);
        if (y > 0)
            seed(x, y - 1);
        if (y + 1 < h)
            seed(x, y + 1);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!outside[index(x, y)] && at(x, y) == kWhite)
                at(x, y) = kNearWhite;
        }
    }
}

} // namespace

void registerArtResources()
{
    static const bool once = [] {
        initArtResources();
        return true;
    }();
    (void)once;
}

QImage renderFace(QSvgRenderer& svg, QSize size)
{
    // Rendered on transparent first: the body's coverage of each edge pixel decides whether the
    // pixel belongs to the window's shape. Pixels less than half covered become the see-through
    // white; the others are put on white. Blending every edge pixel with white instead would leave
    // a ring of almost-white pixels around the body, a light halo on a dark desktop.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        svg.render(&p, QRectF(0, 0, size.width(), size.height()));
    }
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a < 128) {
                line[x] = kWhite;
            } else if (a < 255) {
                const int rest = 255 - a; // premultiplied: over white adds the uncovered part
                line[x] = qRgba(qRed(p) + rest, qGreen(p) + rest, qBlue(p) + rest, 255);
            }
        }
    }
    keepWhiteOutsideOnly(img);
    return img;
}

FaceArt::FaceArt()
{
    registerArtResources();
    m_upSvg = loadSvg(QStringLiteral(":/face/face.svg"));
    m_downSvg = loadSvg(QStringLiteral(":/face/face_down.svg"));
}

FaceArt::~FaceArt() = default;

bool FaceArt::isValid() const
{
    return m_upSvg && m_downSvg;
}

const FaceArt::Rendered& FaceArt::rendered(QSize size)
{
    const auto key = std::make_pair(size.width(), size.height());
    if (auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    if (m_cache.size() >= kMaxCachedSizes)
        m_cache.clear(); // sizes change rarely; a full reset keeps this simple
    Rendered r;
    if (isValid() && !size.isEmpty()) {
        r.up = renderFace(*m_upSvg, size);
        r.down = renderFace(*m_downSvg, size);
    } else {
        r.up = QImage(size, QImage::Format_ARGB32_Premultiplied);
        r.up.fill(kNearWhite);
        r.down = r.up;
    }
    return m_cache.emplace(key, std::move(r)).first->second;
}

QImage FaceArt::up(QSize size)
{
    return rendered(size).up;
}

QImage FaceArt::down(QSize size)
{
    return rendered(size).down;
}

QRect FaceArt::scaledArea(int left, int top, int right, int bottom, QSize faceSize)
{
    const double sx = faceSize.width() / static_cast<double>(kRefWidth);
    const double sy = faceSize.height() / static_cast<double>(kRefHeight);
    const int x0 = static_cast<int>(std::floor(left * sx));
    const int y0 = static_cast<int>(std::floor(top * sy));
    const int x1 = static_cast<int>(std::ceil(right * sx));
    const int y1 = static_cast<int>(std::ceil(bottom * sy));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void FaceArt::copyArea(QImage& target, const QImage& source, const QRect& area)
{
    const QRect r = area.intersected(target.rect()).intersected(source.rect());
    if (r.isEmpty())
        return;
    if (source.format() != target.format()) {
        copyArea(target, source.convertToFormat(target.format()), r);
        return;
    }
    const int depth = target.depth() / 8;
    const auto bytes = static_cast<std::size_t>(r.width() * depth);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(target.scanLine(y) + r.left() * depth, source.constScanLine(y) + r.left() * depth, bytes);
    }
}

void FaceArt::showPressed(QImage& shown, const QRect& area)
{
    copyArea(shown, rendered(shown.size()).down, area);
}

void FaceArt::showReleased(QImage& shown, const QRect& area)
{
    copyArea(shown, rendered(shown.size()).up, area);
}

void FaceArt::clearCache()
{
    m_cache.clear();
}

} // namespace calc::face
