// The function labels and the angle switch of the fixed sizes come as pictures made at build time;
// the window must show exactly what drawing their text at run time shows.
#include "support/ProgramFixture.h"

#include "face/FaceControls.h"
#include "face/art/SmallArt.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace calc::face::testing {
namespace {

using LabelPictures = FaceFixture;

QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The labels as text, laid out and coloured as the window's: what the window drew before the
// pictures, and still draws where there are none.
class TextLabels
{
public:
    TextLabels(const FaceLayout& layout, const std::array<FaceLabel*, kFunctionLabelCount>& shown)
    {
        for (int i = 0; i < kFunctionLabelCount; ++i) {
            const auto id = static_cast<FunctionLabel>(i);
            m_labels[static_cast<std::size_t>(i)] =
                new FaceLabel(functionLabelObjectName(id), QString::fromUtf8(functionLabelText(id)), m_holder.get());
        }
        layOutFunctionLabelsAsText(m_labels, layout);
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            m_labels[i]->setTextColour(shown[i]->textColour());
    }
    const std::array<FaceLabel*, kFunctionLabelCount>& labels() const { return m_labels; }
    // Each label's text drawn over picture at the label's place.
    void drawOver(QImage& picture) const
    {
        for (FaceLabel* l : m_labels)
            l->render(&picture, l->pos(), QRegion(), QWidget::RenderFlags());
    }

private:
    std::unique_ptr<QWidget> m_holder = std::make_unique<QWidget>();
    std::array<FaceLabel*, kFunctionLabelCount> m_labels{};
};

TEST_F(LabelPictures, EachFixedSizeShowsTheLabelsExactlyAsTheirTextDraws)
{
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    struct Look
    {
        const char* name;
        bool fMode;
        bool arc;
    };
    // Grey; blue; blue with the arc prefix's red and maroon.
    const Look looks[] = {{"F off", false, false}, {"F on", true, false}, {"arc", true, true}};
    for (int size = 1; size <= 3; ++size) {
        showAtSize(size);
        for (const Look& look : looks) {
            SCOPED_TRACE(::testing::Message() << "size " << size << ", " << look.name);
            if (state().fMode != look.fMode)
                calculator().toggleFMode();
            if (state().arcMode != look.arc)
                calculator().pressKey(*keyFromName("0"));
            settle();
            ASSERT_EQ(state().fMode, look.fMode);
            ASSERT_EQ(state().arcMode, look.arc);

            std::array<FaceLabel*, kFunctionLabelCount> shown{};
            for (int i = 0; i < kFunctionLabelCount; ++i) {
                shown[static_cast<std::size_t>(i)] = functionLabel(static_cast<FunctionLabel>(i));
                ASSERT_TRUE(shown[static_cast<std::size_t>(i)]->isVisible());
                EXPECT_TRUE(shown[static_cast<std::size_t>(i)]->showsTextPicture()) << i;
            }
            const QImage withPictures = premultiplied(window->grab().toImage());
            for (FaceLabel* l : shown)
                l->hide();
            QImage withText = premultiplied(window->grab().toImage());
            for (FaceLabel* l : shown)
                l->show();
            ASSERT_NE(withText, withPictures) << "the labels paint something";

            const TextLabels text(window->layout(), shown);
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_EQ(shown[i]->geometry(), text.labels()[i]->geometry()) << shown[i]->text().toStdString();
            text.drawOver(withText);
            // Where two letters' edges meet, the text blends that pixel twice and a picture of
            // the text once: the two may differ there by one step of a channel, nowhere by more.
            int differing = 0;
            int beyondRounding = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < withText.height(); ++y) {
                for (int x = 0; x < withText.width(); ++x) {
                    const QRgb a = withText.pixel(x, y);
                    const QRgb b = withPictures.pixel(x, y);
                    if (a == b)
                        continue;
                    ++differing;
                    const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                               std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    if (most > 1 && beyondRounding++ == 0)
                        first = QPoint(x, y);
                }
            }
            EXPECT_EQ(beyondRounding, 0) << "first at " << first.x() << ", " << first.y();
            EXPECT_LE(differing, kFunctionLabelCount);
        }
    }
}

TEST_F(LabelPictures, TheSwitchOfTheFixedSizesIsItsDrawingMadeAtBuildTime)
{
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    for (int size = 1; size <= 3; ++size) {
        showAtSize(size);
        for (const bool radians : {false, true}) {
            const PictureControl* sw = angleSwitch(radians);
            const QSize side = art::angleSwitchSize(sw->size());
            EXPECT_EQ(premultiplied(sw->picture()), art::angleSwitch(radians, side)) << "size " << size;
        }
    }
}

// The screen-high size has no pictures made for it: its labels are text.
TEST_F(LabelPictures, TheScreenHighSizeDrawsItsLabelsAsText)
{
    setOptions([](FaceSettings& s) { s.engine.extendedKeys = true; });
    showAtSize(2);
    EXPECT_TRUE(functionLabel(FunctionLabel::LN)->showsTextPicture());
    showAtSize(4);
    std::array<FaceLabel*, kFunctionLabelCount> shown{};
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        shown[static_cast<std::size_t>(i)] = functionLabel(static_cast<FunctionLabel>(i));
        EXPECT_FALSE(shown[static_cast<std::size_t>(i)]->showsTextPicture()) << i;
    }
    const TextLabels text(window->layout(), shown);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i]->geometry(), text.labels()[i]->geometry()) << shown[i]->text().toStdString();
}

} // namespace
} // namespace calc::face::testing
