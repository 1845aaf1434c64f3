#pragma once

#include "engine/EngineState.h"
#include "face/geometry/FaceGeometry.h"

#include <array>
#include <optional>
#include <string_view>

// Where the 25 keys lie on the 507 x 912 reference face, and the points at which the keyboard
// presses them.
namespace calc::face {

// A key's rectangle on the reference face; all four edges belong to the key.
struct KeyRect
{
    Key key;
    int left;
    int top;
    int right;
    int bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// In the order they are tested (the first hit wins).
extern const std::array<KeyRect, 25> kKeyRects;

// The rectangle of a key.
const KeyRect& keyRectOf(Key key);
// The key under a reference-face point, or nothing.
std::optional<KeyRect> keyAtPoint(int x, int y);

// A point of the face as shown (faceWidth x faceHeight) mapped back onto the reference face
// (the fraction dropped, as a float).
Point toReference(int x, int y, int faceWidth, int faceHeight);

// The smallest rectangle of face pixels (at faceWidth x faceHeight) that all map into the key:
// the area a pressed-key copy may change.
Rect keyRectOnFace(const KeyRect& key, int faceWidth, int faceHeight);

// The keyboard's face grid: five rows of five keys, row 0 at the top.
extern const std::array<std::array<Key, 5>, 5> kGridKeys;
// The point at which the keyboard presses key (row, column) on a face of the given size.
Point gridPoint(int row, int column, int faceWidth, int faceHeight);
// The grid point of a key (every key has one).
std::optional<Point> gridPointOf(Key key, int faceWidth, int faceHeight);

} // namespace calc::face
