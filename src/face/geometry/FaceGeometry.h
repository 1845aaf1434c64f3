#pragma once

#include <array>
#include <optional>

// The face's geometry as plain numbers: the four sizes, the layout of every control, the reduced
// forms, the marks and the centring. Everything is in window pixels unless a name says otherwise.
// No Qt here, so that the whole layout table can be checked without a display.
namespace calc::face {

struct Point
{
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width - 1; }
    int bottom() const { return top + height - 1; }
    bool contains(int x, int y) const { return x >= left && x <= right() && y >= top && y <= bottom(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// round(numerator / denominator) with an exact half going to the even neighbour, computed exactly.
// Both arguments must be non-negative, the denominator positive.
int roundRatio(long long numerator, long long denominator);
// The same rule for a floating value (nearest, a half to even).
int roundHalfEven(double value);
// trunc(numerator / denominator) in floating point, as the face's formulas are written.
int truncRatio(double numerator, double denominator);
// Integer division rounding towards minus infinity (for the centring, where the difference may be negative).
int floorDiv(int numerator, int denominator);

inline constexpr int kReferenceWidth = 507;
inline constexpr int kReferenceHeight = 912;
inline constexpr int kSmallestSize = 1;
inline constexpr int kLargestSize = 4;

// The face size's window (and face picture) size; size 4 follows the screen height.
Point faceSize(int size, int screenHeight);

enum class FaceForm
{
    Full,          // the whole face
    IndicatorOnly, // only the strip around the indicator ("OnlyDisplay")
    NoKeyboard,    // down to the bottom of the display frame ("NoKeyboard")
};

// "OnlyDisplay" wins over "NoKeyboard"; the hover full face overrides both.
FaceForm chooseFaceForm(bool hoverFullFace, bool noKeyboard, bool onlyDisplay);

// Every control's place for one size. Controls keep these places in every face form.
struct FaceLayout
{
    int size = 2;
    int screenHeight = 0;
    int width = 0;  // window and face picture
    int height = 0; // window and face picture in the full form
    bool moveTopToZero = false;

    Rect fButton;
    Rect angleSwitch;

    int c0 = 0; // function-label grid: column centre c(i) = c0 + i * dc
    int dc = 0;
    int r0 = 0; // row centre r(j) = r0 + j * dr
    int dr = 0;
    int labelMainFont = 0;
    int labelSmallFont = 0;

    Rect logPanel;
    int logFont = 0;

    Point memoryLabel;
    int memoryFont = 0;

    int indicatorOnlyFaceTop = 0;
    int indicatorOnlyHeight = 0;
    int noKeyboardHeight = 0;

    int faceTop(FaceForm form) const { return form == FaceForm::IndicatorOnly ? indicatorOnlyFaceTop : 0; }
    int windowHeight(FaceForm form) const;
    int columnCentre(int i) const { return c0 + i * dc; }
    int rowCentre(int j) const { return r0 + j * dr; }
};

FaceLayout computeLayout(int size, int screenHeight);

// A window whose right edge touches the screen's right edge stays docked there after a size change.
int dockedLeft(int screenWidth, int oldLeft, int oldWidth, int newWidth);

// One size smaller (direction < 0) or larger (direction > 0); nothing at either end.
std::optional<int> stepSizeTarget(int currentSize, int direction);

// The top-left corner that centres a window on the screen, each half rounded down.
Point centredPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// The 17 function labels above the keys, in one fixed order.
enum class FunctionLabel
{
    LN,
    LG,
    NN,
    E,
    Ex,
    Pi,
    X,
    XY,
    Sin,
    Cos,
    Tg,
    Arc,
    X1,
    CTG,
    RND,
    X21,
    X22,
};
inline constexpr int kFunctionLabelCount = 17;

// The label's own text ("ln", "x", "2", ...), UTF-8.
const char* functionLabelText(FunctionLabel label);
// Point size of the label's font in the given face size.
int functionLabelFont(FunctionLabel label, int size);

// Places the labels on their grid from their rendered sizes (width, height in x, y).
std::array<Point, kFunctionLabelCount> placeFunctionLabels(const FaceLayout& layout,
                                                           const std::array<Point, kFunctionLabelCount>& labelSizes);

// The marks "F" and "г"/"р" on the indicator strip, shown when the keys are cut off.
struct StripMarks
{
    int font = 0;
    Point labelF;
    Point labelGR;
};
StripMarks stripMarks(int size, int faceHeight, int faceTop);

// A mark's place moved so that what it paints lies wholly inside the window and clear of an
// obstacle (the stay-on-top pin): the fixed places assume where a font draws its glyph, and a font
// may draw it a pixel or two higher, over the window's edge. ink is the painted box relative to
// the mark's place; an empty obstacle is ignored. The mark moves down (or up) into the window,
// then right of the obstacle if it still meets it.
Point keepInkInside(Point place, const Rect& ink, int windowWidth, int windowHeight, const Rect& obstacle);

// A raised part (an exponent) placed against its base as a typesetter sets it: its painted box
// starts right after the base's painted box and its bottom stands at the upper part of the base's
// letter, so the two boxes touch. Boxes are painted boxes relative to each label's place.
Point placeRaisedPart(Point basePlace, const Rect& baseInk, const Rect& partInk);

// The activity mark's rectangle; indicatorOnly is the "OnlyDisplay" form without the hover face.
Rect activityMarkRect(int size, int faceWidth, int faceHeight, int windowHeight, bool indicatorOnly);

// The stay-on-top and minimize buttons (16 x 16, drawn unscaled).
inline constexpr int kWindowButtonSide = 16;
Point stayOnTopButtonPos(int size);
Point minimizeButtonPos(int size, int windowWidth);

} // namespace calc::face
