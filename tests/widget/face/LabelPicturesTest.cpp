// The function labels, the angle switch and the memory label's letters of the fixed sizes come as
// pictures made at build time; the window must show exactly what drawing their text at run time
// shows.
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

// The pixels of two pictures of the same size: how many differ, and how many by more than one
// step of a channel (text blends a pixel where two letters meet twice, a picture once).
struct Difference
{
    int differing = 0;
    int beyondRounding = 0;
    QPoint first{-1, -1};
};

Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++d.differing;
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > 1 && d.beyondRounding++ == 0)
                d.first = QPoint(x, y);
        }
    }
    return d;
}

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
            const Difference d = differenceOf(withText, withPictures);
            EXPECT_EQ(d.beyondRounding, 0) << "first at " << d.first.x() << ", " << d.first.y();
            EXPECT_LE(d.differing, kFunctionLabelCount);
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

// The memory label's caption is put together from its letters: the label must take the place and
// size its text would, and show the same pixels, for every letter a caption can hold.
TEST_F(LabelPictures, TheMemoryCaptionPutTogetherFromLettersIsWhatItsTextDraws)
{
    setOptions([](FaceSettings& s) { s.memoryLabel = true; });
    const char* const captions[] = {"П= 0", "П= -12345678", "П= 0.9876543", "П= 99999999.", "П= -4,5", "П= 1010101"};
    for (int size = 1; size <= 3; ++size) {
        showAtSize(size);
        for (const char* caption : captions) {
            SCOPED_TRACE(::testing::Message() << "size " << size << ", " << caption);
            window->showMemoryCaption(QString::fromUtf8(caption));
            settle();
            FaceLabel* shown = memoryLabel();
            ASSERT_TRUE(shown->isVisible());
            ASSERT_TRUE(shown->showsTextPicture());
            EXPECT_EQ(shown->text(), QString::fromUtf8(caption)) << "the text stays the label's";

            const QImage withPicture = premultiplied(window->grab().toImage());
            shown->hide();
            QImage withText = premultiplied(window->grab().toImage());
            shown->show();
            ASSERT_NE(withText, withPicture) << "the label paints something";

            QWidget holder;
            FaceLabel text(QStringLiteral("memoryLabel"), QString::fromUtf8(caption), &holder);
            text.setTextColour(shown->textColour());
            text.setFaceFont(faceFont(kSansFamily, window->layout().memoryFont));
            text.move(shown->pos());
            EXPECT_EQ(shown->geometry(), text.geometry());
            text.render(&withText, text.pos(), QRegion(), QWidget::RenderFlags());
            const Difference d = differenceOf(withText, withPicture);
            EXPECT_EQ(d.beyondRounding, 0) << "first at " << d.first.x() << ", " << d.first.y();
            EXPECT_LE(d.differing, 4);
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
