// The real program in a real X session: clicks with real X pointer events (xdotool, XTest), the end
// by a signal, and the log file it leaves behind. Runs only inside scripts/x-session.sh.
#include "support/RealProgramFixture.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <csignal>

namespace calc::face {
namespace {

using test::waitUntil;
using test::xdotool;

class RealWindow : public test::RealProgramFixture
{
};

TEST_F(RealWindow, ClicksComputeAndSigtermSavesTheLog)
{
    auto g = geometry();
    EXPECT_EQ(g[QStringLiteral("WIDTH")], QStringLiteral("266"));
    EXPECT_EQ(g[QStringLiteral("HEIGHT")], QStringLiteral("479"));
    clickKeys("1 5 + 2 0 - 1 0 =");
    EXPECT_EQ(endAndReadLog(SIGTERM), QByteArray("15 + 20 =\xA0"
                                                 "35\r\n"
                                                 "35 - 10 =\xA0"
                                                 "25\r\n"
                                                 "\r\n"));
}

TEST_F(RealWindow, APressBesideTheKeysDragsTheWindowAndSigintSavesTheLog)
{
    clickKeys("7 * 6 =");
    const QPoint before = origin();
    pointAt(QPoint(133, 250)); // the display frame, no key
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Each step is followed before the next: the press offset is kept all the way.
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = before + QPoint(133 - 10 * step, 250 - 5 * step);
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        EXPECT_TRUE(waitUntil([&] { return origin() == before + QPoint(-10 * step, -5 * step); }))
            << "step " << step << ": " << origin().x() << "," << origin().y();
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_EQ(origin(), before + QPoint(-40, -20));
    EXPECT_EQ(endAndReadLog(SIGINT), QByteArray("7 * 6 =\xA0"
                                                "42\r\n"
                                                "\r\n"));
}

} // namespace
} // namespace calc::face
