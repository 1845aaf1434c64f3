// The clipboard as the calculator uses it: three attempts with their pauses when the clipboard is
// held by another program, and texts refused before they reach the engine (too long, binary, an
// owner that does not answer).
#include "input/ClipboardBridge.h"
#include "support/FakePlatform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <vector>

namespace calc::input {
namespace {

using platform::ForeignClipboard;

// Filled in by the callbacks of recordingBridge(), so one copy can be checked for its tries, waits
// and focus calls.
struct CopyRecord
{
    int attempts = 0;
    std::vector<int> pauses;
    int focused = 0;
};

// The callbacks keep a reference to the record, so it must outlive the bridge; callers declare it
// first. The failure count is captured by value.
ClipboardBridge recordingBridge(CopyRecord& record, int failures)
{
    ClipboardBridge bridge;
    // The count goes up before the comparison: with 2 failures, tries 1 and 2 return false and try
    // 3 returns true.
    bridge.setTextSetter([&record, failures](const QString&) { return ++record.attempts > failures; });
    // The wait is only noted, not slept through, so the test does not depend on real time.
    bridge.setPause([&record](int ms) { record.pauses.push_back(ms); });
    bridge.setFocusWindow([&record] { ++record.focused; });
    return bridge;
}

TEST(ClipboardBridge, CopyTriesThreeTimesWithTheirPauses)
{
    struct Case
    {
        int failures;
        bool done;
        int attempts;
        std::vector<int> pauses;
    };
    // With 5 failures all three tries fail and copy() returns false, yet there are just two
    // pauses, as none follows the last try.
    const Case cases[] = {
        {0, true, 1, {}},
        {1, true, 2, {150}},
        {2, true, 3, {150, 250}},
        {5, false, 3, {150, 250}}, // a third failure is dropped
    };
    for (const Case& c : cases) {
        CopyRecord record;
        ClipboardBridge bridge = recordingBridge(record, c.failures);
        EXPECT_EQ(bridge.copy("-12.5"), c.done) << c.failures;
        EXPECT_EQ(record.attempts, c.attempts) << c.failures;
        EXPECT_EQ(record.pauses, c.pauses) << c.failures;
        // One focus call is expected for every pause, so a copy that succeeds at once makes none.
        EXPECT_EQ(record.focused, static_cast<int>(c.pauses.size())) << c.failures;
    }
}

TEST(ClipboardBridge, CopyPutsTheTextOnTheClipboard)
{
    ClipboardBridge bridge;
    EXPECT_TRUE(bridge.copy("-12.5"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("-12.5"));
    EXPECT_EQ(bridge.paste(), std::optional<std::string>("-12.5"));
}

TEST(ClipboardBridge, HugeAndBinaryTextsAreRefused)
{
    ClipboardBridge bridge;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString(4 * 1024 * 1024, QLatin1Char('7')));
    EXPECT_EQ(bridge.paste(), std::nullopt);
    // QString stores its length, so the zero character stays inside the text instead of ending it
    // after "12".
    clipboard->setText(QStringLiteral("12") + QChar(0) + QStringLiteral("34"));
    EXPECT_EQ(bridge.paste(), std::nullopt);
    auto* image = new QMimeData;
    image->setData(QStringLiteral("image/png"), QByteArray(100, 'x'));
    // The clipboard takes ownership of the data object, so the test must not delete it.
    clipboard->setMimeData(image);
    EXPECT_EQ(bridge.paste(), std::nullopt);
    clipboard->clear();
    EXPECT_EQ(bridge.paste(), std::nullopt);
}

TEST(ClipboardBridge, AnotherProgramsTextIsTakenOnlyWhenItAnswered)
{
    platform::FakePlatform desktop;
    ClipboardBridge bridge(&desktop);
    // With the application's own clipboard empty, paste() has to rely on the answer the fake
    // desktop gives.
    QGuiApplication::clipboard()->clear(); // another program holds it
    struct Case
    {
        ForeignClipboard answer;
        std::optional<std::string> pasted;
    };
    // The decimal comma comes back unchanged. The explicit length 3 keeps the zero character in
    // the second text, and the split literal stops "\0" and "2" from being read as one octal
    // escape.
    const Case cases[] = {
        {{ForeignClipboard::Result::Text, "3,75"}, "3,75"},
        {{ForeignClipboard::Result::Text, std::string("1\0"
                                                      "2",
                                                      3)},
         std::nullopt},
        {{ForeignClipboard::Result::NoText, {}}, std::nullopt},
        {{ForeignClipboard::Result::Refused, {}}, std::nullopt},
        {{ForeignClipboard::Result::NoAnswer, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        desktop.foreignClipboard = c.answer;
        EXPECT_EQ(bridge.paste(), c.pasted) << static_cast<int>(c.answer.result);
    }
}

} // namespace
} // namespace calc::input
