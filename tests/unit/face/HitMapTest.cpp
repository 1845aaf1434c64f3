/*
 * Checks the key rectangles of the reference face, the mapping of a drawn face back onto it, and
 * the 5 by 5 grid of key points. Points on a drawn face pass through toReference and then keyAt,
 * which gives a key's name or "none". The tests share no state of their own. They tie the constant
 * tables to the scaling functions, so a change to a rectangle, a grid step or a rounding rule can
 * show up in several of them.
 */
#include "face/geometry/HitMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace calc::face {
namespace {

std::string keyAt(int x, int y)
{
    const auto key = keyAtPoint(x, y);
    return key ? std::string(keyName(key->key)) : std::string("none");
}

TEST(HitMap, EdgesBelongToTheKey)
{
    // Both corners are inside: x 28 to 97 and y 507 to 554 make this key 70 by 48 pixels, and one
    // pixel further out on either axis misses.
    EXPECT_EQ(keyAt(28, 507), "С");
    EXPECT_EQ(keyAt(97, 554), "С");
    EXPECT_EQ(keyAt(27, 507), "none");
    EXPECT_EQ(keyAt(98, 554), "none");
    EXPECT_EQ(keyAt(28, 506), "none");
    EXPECT_EQ(keyAt(97, 555), "none");
    EXPECT_EQ(keyAt(480, 864), "=");
    EXPECT_EQ(keyAt(481, 864), "none");
    EXPECT_EQ(keyAt(480, 865), "none");
    EXPECT_EQ(keyAt(0, 0), "none");
    EXPECT_EQ(keyAt(250, 240), "none"); // the display
}

TEST(HitMap, EveryCornerOfEveryKeyHitsThatKeyAndNoPointHitsTwo)
{
    for (const KeyRect& key : kKeyRects) {
        EXPECT_EQ(keyAt(key.left, key.top), keyName(key.key));
        EXPECT_EQ(keyAt(key.right, key.top), keyName(key.key));
        EXPECT_EQ(keyAt(key.left, key.bottom), keyName(key.key));
        EXPECT_EQ(keyAt(key.right, key.bottom), keyName(key.key));
    }
    // Correct corners don't rule out an overlap, so each reference pixel is counted against all
    // rectangles; a gap between keys gives 0 hits.
    for (int y = 0; y < kReferenceHeight; ++y) {
        for (int x = 0; x < kReferenceWidth; ++x) {
            int hits = 0;
            for (const KeyRect& key : kKeyRects)
                hits += key.contains(x, y) ? 1 : 0;
            ASSERT_LE(hits, 1) << x << "," << y;
        }
    }
}

// 10 * 507 / 177 is 28.64 and 178 * 912 / 319 is 508.89; rounding to the nearest would give (29,
// 509).
TEST(HitMap, TheFaceMapsBackWithTheFractionDropped)
{
    // Size 1: (10, 178) lands on (28, 508), inside "С"; (140, 300) on (401, 857), between keys.
    EXPECT_EQ(toReference(10, 178, 177, 319), (Point{28, 508}));
    EXPECT_EQ(keyAt(28, 508), "С");
    EXPECT_EQ(toReference(140, 300, 177, 319), (Point{401, 857}));
    EXPECT_EQ(keyAt(401, 857), "none");
    // At the reference size the mapping is the identity.
    EXPECT_EQ(toReference(97, 554, kReferenceWidth, kReferenceHeight), (Point{97, 554}));
    // 266 / 507 does not divide evenly: x 15 is 28.59 on the reference face, 14 is 26.68.
    EXPECT_EQ(toReference(15, 290, 266, 479), (Point{28, 552}));
    EXPECT_EQ(toReference(14, 290, 266, 479), (Point{26, 552}));
}

TEST(HitMap, AKeysRectangleOnTheFaceHoldsExactlyThePixelsThatMapIntoIt)
{
    for (const auto& [w, h] : {std::pair{177, 319}, {266, 479}, {355, 639}, {599, 1079}, {426, 767}}) {
        for (const KeyRect& key : kKeyRects) {
            // At 266 wide, x 14 maps to 26 and x 15 to 28, so a key whose left edge is 28 must
            // start at 15 on the face.
            const Rect r = keyRectOnFace(key, w, h);
            const Point tl = toReference(r.left, r.top, w, h);
            // right() and bottom() name the last pixel inside, hence the + 1 below for the first
            // one outside.
            const Point br = toReference(r.right(), r.bottom(), w, h);
            EXPECT_TRUE(key.contains(tl.x, tl.y)) << keyName(key.key) << " at " << w;
            EXPECT_TRUE(key.contains(br.x, br.y)) << keyName(key.key) << " at " << w;
            const Point before = toReference(r.left - 1, r.top - 1, w, h);
            const Point after = toReference(r.right() + 1, r.bottom() + 1, w, h);
            EXPECT_LT(before.x, key.left);
            EXPECT_LT(before.y, key.top);
            EXPECT_GT(after.x, key.right);
            EXPECT_GT(after.y, key.bottom);
        }
    }
}

TEST(FaceGrid, HoldsEachKeyOnceAndEveryKeyHasItsRectangle)
{
    std::set<Key> grid;
    for (const auto& row : kGridKeys)
        for (Key key : row)
            grid.insert(key);
    std::set<Key> rects;
    for (const KeyRect& rect : kKeyRects)
        rects.insert(rect.key);
    // A key repeated in the grid would leave fewer than 25 in the set.
    EXPECT_EQ(grid.size(), 25u);
    EXPECT_EQ(grid, rects);
    for (Key key : grid)
        EXPECT_EQ(keyRectOf(key).key, key) << keyName(key);
}

TEST(FaceGrid, SizeTwoPoints)
{
    // Origin W*64 div 507, H*530 div 912; steps W*95 div 507 and H*76 div 912.
    EXPECT_EQ(gridPoint(0, 0, 266, 479), (Point{33, 278}));
    // The step is cut to a whole number before it is multiplied: 266 * 95 / 507 is 49.84, so
    // column 4 lies 4 * 49 = 196 pixels from the origin, not 199.
    EXPECT_EQ(gridPoint(4, 4, 266, 479), (Point{33 + 4 * 49, 278 + 4 * 39}));
    EXPECT_EQ(gridPointOf(Key::Equals, 266, 479), gridPoint(4, 4, 266, 479));
    EXPECT_EQ(gridPointOf(Key::MemoryPlus, 266, 479), gridPoint(3, 4, 266, 479));
}

// Every grid point of every face size maps back into its own key, size 4 on any usual screen height.
TEST(FaceGrid, EveryPointOfEverySizeMapsIntoItsKey)
{
    std::vector<Point> faces = {faceSize(1, 0), faceSize(2, 0), faceSize(3, 0)};
    for (int sh = 480; sh <= 2160; ++sh)
        faces.push_back(faceSize(4, sh));
    for (const Point face : faces) {
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                const Point p = gridPoint(r, c, face.x, face.y);
                const Point ref = toReference(p.x, p.y, face.x, face.y);
                ASSERT_EQ(keyAt(ref.x, ref.y),
                          keyName(kGridKeys[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]))
                    << "face " << face.x << "x" << face.y << " row " << r << " column " << c;
            }
        }
    }
}

} // namespace
} // namespace calc::face
