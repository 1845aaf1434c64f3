#pragma once

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "face/geometry/FaceGeometry.h"

#include <array>

namespace calc::face {

// The face's sizes are in pixels, so its fonts are too: a point size becomes the pixel height a
// 96-dpi screen gives it (8 pt -> 11 px), whatever the X server's own dpi says.
int pixelsForPoints(int points);

// "Times New Roman" for the function labels and marks, "Microsoft Sans Serif" for the memory
// label and the log; installs the metric-compatible substitutes once.
QFont faceFont(const char* family, int points, bool bold = false);
inline constexpr const char* kSerifFamily = "Times New Roman";
inline constexpr const char* kSansFamily = "Microsoft Sans Serif";

// The object name of a function label on the face ("functionLabel3"), by which it can be found.
QString functionLabelObjectName(FunctionLabel label);

// A picture on the face with up to two states (the F button's halves, the switch's halves, the
// activity mark's two dots, a window button's two glyphs), painted unscaled from the top left:
// the window renders each picture at the size it is shown.
class PictureControl : public QWidget
{
    Q_OBJECT
public:
    explicit PictureControl(const QString& name, QWidget* parent);

    void setPictures(const QImage& state0, const QImage& state1 = QImage());
    void setState(int state);
    int state() const { return m_state; }
    const QImage& picture() const { return m_pictures[static_cast<std::size_t>(m_state)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 2> m_pictures;
    int m_state = 0;
};

// A transparent text label sized to its text.
//
// Or, where a picture of its text was made beforehand, that picture painted in the text colour:
// then the label neither measures nor draws its text, so that no font is loaded for it.
class FaceLabel : public QLabel
{
    Q_OBJECT
public:
    FaceLabel(const QString& name, const QString& text, QWidget* parent);
    void setTextColour(const QColor& colour);
    QColor textColour() const;
    // Font and size: the label takes the size of its text (from the first font on; before it the
    // label keeps its text unmeasured). Draws the text, not a picture.
    void setFaceFont(const QFont& font);
    void setFaceText(const QString& text);
    // Shows the picture of its text in the font given (which stays a description: nothing
    // measures it): coverage is how much of each pixel the letters cover (Format_Alpha8), the
    // label's size. The label takes its size; the text stays the label's for what reads it.
    void setTextPicture(const QImage& coverage, const QFont& font);
    bool showsTextPicture() const { return !m_coverage.isNull(); }
    // The box the label's text paints, in the label's own pixels (empty for an empty text).
    QRect inkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_fontSet = false; // the label measures its text only once it has its font
    mutable QRect m_ink;
    mutable bool m_inkKnown = false;
    QImage m_coverage;
    mutable QImage m_painted; // m_coverage in the text colour m_paintedColour
    mutable QRgb m_paintedColour = 0;
};

// Lays the function labels out for a layout as text: each takes its font, the size of its text
// and its place on the grid, the exponents set against their bases by the boxes their letters
// really paint. Used where the size depends on the screen or the screen's pixels are finer than
// the window's, and by the build-time tool that makes the pictures of the other sizes.
void layOutFunctionLabelsAsText(const std::array<FaceLabel*, kFunctionLabelCount>& labels, const FaceLayout& layout);

} // namespace calc::face
