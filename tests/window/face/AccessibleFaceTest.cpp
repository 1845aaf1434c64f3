// The face as a screen reader sees it through the desktop's accessibility bus (AT-SPI): named key
// buttons pressed through their actions, the indicator and the memory read as text. Runs in an X
// session of its own with the accessibility bus (CALC_X_ACCESSIBILITY=1 scripts/x-session.sh).
#include "support/RealProgramFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace calc::face {
namespace {

using test::waitUntil;

class AccessibleFace : public test::RealProgramFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            FAIL() << "no session bus: run with CALC_X_ACCESSIBILITY=1 scripts/x-session.sh";
        m_launchInSetUp = false;
        ASSERT_NO_FATAL_FAILURE(RealProgramFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(putSettings({{"ShowMem", "1"}}));
        // What the desktop does when a screen reader is switched on: the programs started then
        // open themselves to the accessibility bus.
        ASSERT_EQ(QProcess::execute(QStringLiteral("dbus-send"),
                                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                     QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                     QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                     QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"),
                                     QStringLiteral("variant:boolean:true")}),
                  0);
        ASSERT_NO_FATAL_FAILURE(launch());
    }

    // One question to the accessibility bus about our program; empty when it was not answered.
    QStringList atspi(const QStringList& args) const
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(CALC_ATSPI_TOOL), QString::number(m_copy->pid())} + args);
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString indicator() const { return atspi({QStringLiteral("indicator")}).value(0); }
};

TEST_F(AccessibleFace, TwentyFiveNamedKeysPressedThroughTheirActionsComputeAndTheIndicatorReadsOut)
{
    QStringList keys;
    ASSERT_TRUE(waitUntil([&] {
        keys = atspi({QStringLiteral("keys")});
        return keys.size() >= kKeyCount;
    })) << keys.join(QLatin1Char(' ')).toStdString();
    QStringList expected;
    for (int k = 0; k < kKeyCount; ++k)
        expected << QString::fromUtf8(keyName(static_cast<Key>(k)).data());
    // The keys, and beside them only the window buttons.
    for (const QString& name : expected)
        EXPECT_TRUE(keys.contains(name)) << name.toStdString();
    keys.removeIf([&](const QString& name) { return expected.contains(name); });
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Поверх всех окон"), QStringLiteral("Свернуть")}));

    const QStringList presses = {QStringLiteral("С"), QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("2"),
                                 QStringLiteral("=")};
    ASSERT_EQ(atspi(QStringList{QStringLiteral("press")} + presses), presses);
    EXPECT_TRUE(waitUntil([&] { return indicator() == QStringLiteral("3"); })) << indicator().toStdString();

    ASSERT_EQ(atspi({QStringLiteral("press"), QStringLiteral("П+")}), QStringList{QStringLiteral("П+")});
    EXPECT_TRUE(waitUntil([&] { return indicator() == QStringLiteral("3, память"); })) << indicator().toStdString();
    EXPECT_TRUE(waitUntil([&] { return atspi({QStringLiteral("memory")}).value(0) == QStringLiteral("Память: 3"); }))
        << atspi({QStringLiteral("memory")}).join(QLatin1Char(' ')).toStdString();

    // A change of the number is announced to the reader as it happens.
    const QStringList announced =
        atspi({QStringLiteral("announce"), QStringLiteral("минус 3, память"), QStringLiteral("/-/")});
    EXPECT_EQ(announced.value(announced.size() - 1), QStringLiteral("минус 3, память"))
        << announced.join(QLatin1Char('|')).toStdString();

    // The presses went the way of clicks: the log has the computation.
    EXPECT_TRUE(endAndReadLog(SIGTERM).startsWith("1 + 2 =\xA0"
                                                  "3\r\n"));
}

} // namespace
} // namespace calc::face
