/*
 * Checks how the settings are read from sys.ini, held in range, announced to the host and written
 * back. Most cases write raw bytes into a temporary program folder, let a store load them, then
 * compare the store's values, the calls and messages the fake host recorded, and the bytes on
 * disk. The host's record keeps growing, so a case clears it before a step it wants to see alone.
 * Values reach the file by different routes: some options are written as soon as they change,
 * while the window place and the memory wait for a save or a write of their own.
 */
#include "shell/SettingsStore.h"

#include "FakeSettingsHost.h"
#include "platform/Files.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace calc {
namespace {

namespace fs = std::filesystem;
using test::FakeSettingsHost;
using test::TempProgramDir;
using Calls = std::vector<std::string>;

// Gives each test its own folder, a recording host and a store that has not loaded yet, so a test
// can prepare the file before it calls load().
class SettingsStoreTest : public ::testing::Test
{
protected:
    void put(const std::string& bytes) { TempProgramDir::writeBytes(tmp.ini(), bytes); }
    std::string bytes() const { return TempProgramDir::readBytes(tmp.ini()); }
    // A file of "key=value" lines given one per line, written with CR LF.
    void putSettings(const std::string& lines)
    {
        // The header comes first because the store reads its keys from [Settings]. The last line
        // gets its CR LF even when the text given does not end in a newline.
        std::string out = "[Settings]\r\n";
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            out += line + "\r\n";
        put(out);
    }
    // The key names of the file's lines, in file order.
    std::vector<std::string> keysInFile() const
    {
        std::vector<std::string> keys;
        std::istringstream in(bytes());
        for (std::string line; std::getline(in, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                keys.push_back(line.substr(0, eq));
        }
        return keys;
    }
    std::string fileValue(const std::string& key) const { return IniFile(tmp.ini()).read("Settings", key, "<none>"); }

    // The order of these three matters: the store is built from the host and the folder, and
    // members are built in the order declared and destroyed in reverse.
    TempProgramDir tmp;
    FakeSettingsHost host;
    SettingsStore store{host, tmp.dir};
};

std::vector<std::string> saveOrderKeys()
{
    std::vector<std::string> keys;
    for (Setting id : kSaveOrder)
        keys.emplace_back(keyOf(id));
    return keys;
}

TEST(SettingsTable, HoldsTheThirtySevenKeysOnceEach)
{
    std::vector<std::string> keys;
    for (const auto& def : kSettingTable)
        keys.emplace_back(def.key);
    auto sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Equal sorted lists, one of them free of duplicates, prove that the save order neither misses
    // a key nor repeats one.
    auto saved = saveOrderKeys();
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, sorted) << "the save writes every key exactly once";
    // The lookup ignores case: "rad_gr" finds the key spelled Rad_Gr.
    EXPECT_EQ(settingByKey("rad_gr"), Setting::Rad_Gr);
    EXPECT_EQ(settingByKey("Nothing"), std::nullopt);
}

TEST(SettingsParsing, MemoryAndIntegerTexts)
{
    // A memory text needs its sign, then at most eight digits with at most one point or comma,
    // which is kept as written: "+12345678" passes, "+123456789" and "5" do not.
    EXPECT_EQ(parseMemory("-12.5"), (MemoryValue{-1, "12.5"}));
    EXPECT_EQ(parseMemory("+0"), (MemoryValue{1, "0"}));
    EXPECT_EQ(parseMemory("+12345678"), (MemoryValue{1, "12345678"}));
    EXPECT_EQ(parseMemory("+0,5"), (MemoryValue{1, "0,5"}));
    for (const char* bad : {"", "+", "-", "5", "+.", "+123456789", "+1.2.3", "+1a", "+ 1", "*1"})
        EXPECT_EQ(parseMemory(bad), std::nullopt) << bad;
    EXPECT_EQ(memoryText({-1, "3"}), "-3");
    EXPECT_EQ(memoryText({1, "0"}), "+0");

    // A plus sign and leading zeros are accepted, hexadecimal is not. Digits beyond the int range
    // give nothing here, whereas a load holds such a number at the end of the setting's range and
    // reports nothing.
    EXPECT_EQ(parseInteger("-5"), -5);
    EXPECT_EQ(parseInteger("+7"), 7);
    EXPECT_EQ(parseInteger("01"), 1);
    for (const char* bad : {"", "x", "1x", "-", "1.0", "99999999999", "0x10"})
        EXPECT_EQ(parseInteger(bad), std::nullopt) << bad;
}

TEST_F(SettingsStoreTest, InitialValuesBeforeAnyLoad)
{
    // These are the values the store is built with, which are not always the defaults of a load:
    // TypeOkr starts at -1 but becomes 0 when the file lacks the key.
    EXPECT_TRUE(store.flag(Setting::Tray));
    EXPECT_EQ(store.integer(Setting::TypeOkr), -1);
    EXPECT_EQ(store.integer(Setting::EOkr), 3);
    EXPECT_EQ(store.integer(Setting::AlphaValue), 50);
    for (Setting size : {Setting::Size1, Setting::Size2, Setting::Size3, Setting::Size4})
        EXPECT_FALSE(store.flag(size));
    EXPECT_EQ(store.valueText(Setting::RM), "+0");
}

TEST_F(SettingsStoreTest, WithoutAFileSizeTwoIsCheckedAndThePositionWrittenOnRequest)
{
    store.load();
    // Size2 is on by default when its key is missing. The other sizes are off before and after, so
    // only Size2 is named, although all four keys are written.
    EXPECT_EQ(host.calls, (Calls{"changed Size2"}));
    EXPECT_EQ(store.checkedSize(), 2);
    EXPECT_EQ(bytes(), "[Settings]\r\nSize1=0\r\nSize2=1\r\nSize3=0\r\nSize4=0\r\n");

    // The program gives the place the window opened at and has it written.
    EXPECT_TRUE(store.setWindowPosition({120, -30}));
    ASSERT_TRUE(store.writeWindowPosition());
    EXPECT_EQ(bytes(), "[Settings]\r\nSize1=0\r\nSize2=1\r\nSize3=0\r\nSize4=0\r\n"
                       "PositionTop=120\r\nPositionLeft=-30\r\n");
    EXPECT_TRUE(host.messages.empty());

    // The next full save writes all 37 keys; those that were there keep their lines.
    host.calls.clear();
    ASSERT_TRUE(store.save());
    // The six keys already in the file stay in front in their old order; the other 31 follow in
    // save order.
    auto expected = std::vector<std::string>{"Size1", "Size2", "Size3", "Size4", "PositionTop", "PositionLeft"};
    for (const auto& key : saveOrderKeys()) {
        if (std::find(expected.begin(), expected.end(), key) == expected.end())
            expected.push_back(key);
    }
    EXPECT_EQ(keysInFile(), expected);
    EXPECT_EQ(fileValue("TypeOkr"), "-1");
    EXPECT_EQ(fileValue("RM"), "+0");
    EXPECT_EQ(fileValue("Size2"), "1");
    EXPECT_TRUE(host.calls.empty()) << "a save changes no value";
}

TEST_F(SettingsStoreTest, AFullSaveWritesEveryKeyInItsOrderFromTheValues)
{
    store.setFlag(Setting::Size3, true);
    store.setFlag(Setting::AlwaysTop, true);
    store.setWindowPosition({15, 25});
    store.setMemory({-1, "3"});
    store.setFlag(Setting::Rad_Gr, true);
    store.setInteger(Setting::TypeOkr, 2);
    store.setText(Setting::FileSound, "click.wav");
    store.setFlag(Setting::ReSize, false);
    host.calls.clear();
    // The size and stay-on-top keys went to the file at once; a save into a new file shows the
    // order of all of them.
    fs::remove(tmp.ini());

    ASSERT_TRUE(store.save());
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=1\r\nNoCopyPrg=1\r\nPosition=1\r\nPositionTop=15\r\nPositionLeft=25\r\n"
                       "AlwaysTop=1\r\nShowSl=1\r\nReSize=0\r\nFileSound=click.wav\r\nSound=0\r\nBlink=1\r\n"
                       "Size1=0\r\nSize2=0\r\nSize3=1\r\nSize4=0\r\nMagnet=1\r\nAlpha=0\r\nAlphaValue=50\r\n"
                       "NoAlphaMouse=0\r\nNoKeyboard=0\r\nOnlyDisplay=0\r\nShowKeybMouse=0\r\nKeyDown=1\r\n"
                       "ShowLog=0\r\nShowMem=0\r\nShowBtnF=0\r\nRad_Gr=1\r\nMin1=0\r\nBuffObm=0\r\n"
                       "ShowNoActSeg=1\r\nNumLock=0\r\nAvtoRun=0\r\nInAct=0\r\nCBOkr=0\r\nEOkr=3\r\n"
                       "TypeOkr=2\r\nRM=-3\r\n");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(SettingsStoreTest, LoadAppliesEveryKeyInTheFixedOrder)
{
    fs::create_directories(tmp.dir / "Sys" / "Sound");
    TempProgramDir::writeBytes(tmp.dir / "Sys" / "Sound" / "click.wav", "RIFF");
    // The lines are not in the order of the expected calls: ShowLog stands before RM here but is
    // named after it, so the order comes from the load and not from the file. Of the 37 keys 33
    // are named: Position already is 1, and Size1, Size2 and Size4 stay off.
    putSettings("Tray=0\nNoCopyPrg=0\nAlwaysTop=1\nPosition=1\nPositionTop=10\nPositionLeft=20\n"
                "Size1=0\nSize2=0\nSize3=1\nSize4=0\nShowSl=0\nReSize=0\nFileSound=click.wav\nSound=1\n"
                "Blink=0\nMagnet=0\nAlphaValue=30\nAlpha=1\nNoAlphaMouse=1\nNoKeyboard=1\nOnlyDisplay=1\n"
                "ShowKeybMouse=1\nKeyDown=0\nShowLog=1\nShowMem=1\nShowBtnF=1\nRad_Gr=1\nMin1=1\nBuffObm=1\n"
                "ShowNoActSeg=0\nNumLock=1\nAvtoRun=1\nInAct=1\nCBOkr=1\nEOkr=5\nTypeOkr=2\nRM=-12.5");
    store.load();

    // clang-format off
    const Calls expected = {
        "changed Tray",
        "changed NoCopyPrg",
        "changed AlwaysTop",
        "changed PositionTop",
        "changed PositionLeft",
        "changed Size3",
        "changed ShowSl",
        "changed ReSize",
        "changed FileSound",
        "changed Sound",
        "changed Blink",
        "changed Magnet",
        "changed AlphaValue",
        "changed Alpha",
        "changed NoAlphaMouse",
        "changed NoKeyboard",
        "changed OnlyDisplay",
        "changed ShowKeybMouse",
        "changed KeyDown",
        "changed BuffObm",
        "changed NumLock",
        "changed ShowNoActSeg",
        "changed InAct",
        "changed CBOkr",
        "changed EOkr",
        "changed TypeOkr",
        "changed AvtoRun",
        "changed RM",
        "changed ShowLog",
        "changed ShowMem",
        "changed ShowBtnF",
        "changed Rad_Gr",
        "changed Min1",
    };
    // clang-format on
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(host.messages.empty());

    // The single-key writes of the load: "Tray" and "NoCopyPrg" changed, "AlwaysTop" by its
    // command, the sizes by the layout.
    EXPECT_EQ(fileValue("Tray"), "0");
    EXPECT_EQ(fileValue("NoCopyPrg"), "0");
    EXPECT_EQ(fileValue("AlwaysTop"), "1");
    EXPECT_EQ(store.integer(Setting::AlphaValue), 30);
    EXPECT_EQ(store.integer(Setting::EOkr), 5);
    EXPECT_EQ(store.integer(Setting::TypeOkr), 2);
    EXPECT_EQ(store.text(Setting::FileSound), "click.wav");
    EXPECT_EQ(store.memory(), (MemoryValue{-1, "12.5"}));
    EXPECT_EQ(store.windowPosition(), (WindowPosition{10, 20}));
    EXPECT_EQ(store.checkedSize(), 3);
    EXPECT_FALSE(store.flag(Setting::Size1));
    EXPECT_TRUE(store.flag(Setting::Rad_Gr));
}

TEST_F(SettingsStoreTest, AnEmptyFileLoadsTheDefaults)
{
    // An existing file without keys is not the same as no file: here AlwaysTop is written back,
    // which the load without a file does not do.
    put("");
    store.load();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(store.checkedSize(), 2) << "\"Size2\" defaults to 1";
    EXPECT_EQ(store.integer(Setting::TypeOkr), 0) << "the default, not the initial -1";
    EXPECT_EQ(store.memory(), MemoryValue{});
    EXPECT_FALSE(host.called("changed RM"));
    EXPECT_FALSE(host.called("changed AlwaysTop"));
    EXPECT_EQ(fileValue("AlwaysTop"), "0") << "written back whatever it held";
    EXPECT_EQ(fileValue("Tray"), "<none>") << "an unchanged option writes nothing";
}

TEST_F(SettingsStoreTest, TheFirstSizeFoundOnWins)
{
    // Size1 and Size3 are both on. The load takes the sizes in order, so Size1 is kept and Size3
    // is written back as 0.
    putSettings("Size1=1\nSize2=0\nSize3=1\nSize4=0");
    store.load();
    EXPECT_EQ(host.count("changed Size1"), 1);
    EXPECT_FALSE(host.called("changed Size3"));
    EXPECT_EQ(store.checkedSize(), 1);
    EXPECT_EQ(fileValue("Size3"), "0");

    // Here the keys are present and 0, so Size2's default of 1 does not come in. A second host and
    // store keep the calls of the first load out of the check.
    TempProgramDir::writeBytes(tmp.ini(), "[Settings]\r\nSize1=0\r\nSize2=0\r\nSize3=0\r\nSize4=0\r\n");
    FakeSettingsHost other;
    SettingsStore second(other, tmp.dir);
    second.load();
    EXPECT_EQ(second.checkedSize(), 0) << "all four 0: no size is checked";
    for (const char* size : {"changed Size1", "changed Size2", "changed Size3", "changed Size4"})
        EXPECT_FALSE(other.called(size));
}

// A file edited by hand: a key twice and the section twice. The first section of the name and the
// first line of a key count, as the Windows profile functions read them; a save keeps every other
// line where it was and leaves exactly one size checked.
TEST_F(SettingsStoreTest, AHandEditedFileWithDuplicatesReadsTheFirstAndSavesSane)
{
    const std::string edited = "[Settings]\r\nSize1=1\r\nSize1=0\r\n[Settings]\r\nSize3=1\r\nAlphaValue=7\r\n"
                               "AlphaValue=900\r\n";
    put(edited);
    store.load();
    EXPECT_EQ(store.checkedSize(), 1);
    // AlphaValue is missing from the first section, so the default 50 is taken, not the 7 or 900
    // further down.
    EXPECT_EQ(store.integer(Setting::AlphaValue), 50) << "the second section is not read";
    ASSERT_TRUE(store.save());

    const std::string saved = bytes();
    EXPECT_EQ(saved.find("[Settings]\r\nSize1=1\r\nSize1=0\r\n"), 0U) << saved;
    EXPECT_NE(saved.find("[Settings]\r\nSize3=1\r\nAlphaValue=7\r\nAlphaValue=900\r\n"), std::string::npos)
        << "the second section stays as it was: " << saved;
    // fileValue reads the first line of a key, so the count is what a load would see; the dead
    // "Size1=0" and the "Size3=1" of the second section play no part.
    int checked = 0;
    for (const char* size : {"Size1", "Size2", "Size3", "Size4"})
        checked += fileValue(size) == "1" ? 1 : 0;
    EXPECT_EQ(checked, 1) << saved;
    EXPECT_EQ(fileValue("Size1"), "1");
    EXPECT_EQ(fileValue("AlphaValue"), "50");

    // Read again, the saved file gives what was saved.
    FakeSettingsHost other;
    SettingsStore again(other, tmp.dir);
    again.load();
    EXPECT_EQ(again.checkedSize(), 1);
    EXPECT_EQ(again.integer(Setting::AlphaValue), 50);
    // inRange gives a number back unchanged only if it is allowed, so this shows that the save
    // wrote no integer a load would have to correct. stoi throws on a text that is no number,
    // which fails the test as well.
    for (const SettingDef& def : kSettingTable) {
        if (def.form != SettingForm::Integer)
            continue;
        const int value = std::stoi(fileValue(std::string(def.key)));
        EXPECT_EQ(inRange(def.id, value), value) << def.key;
    }

    // Another size chosen: the first "Size1" line is the one that changes, the dead ones stay.
    again.setFlag(Setting::Size3, true);
    // Size1 has to become 0 in its first line, or both sizes would read as on and Size1, coming
    // first, would win at the next load.
    ASSERT_TRUE(again.save());
    EXPECT_EQ(fileValue("Size1"), "0");
    EXPECT_EQ(fileValue("Size3"), "1");
    checked = 0;
    for (const char* size : {"Size1", "Size2", "Size3", "Size4"})
        checked += fileValue(size) == "1" ? 1 : 0;
    EXPECT_EQ(checked, 1) << bytes();
    FakeSettingsHost third;
    SettingsStore reread(third, tmp.dir);
    reread.load();
    EXPECT_EQ(reread.checkedSize(), 3);
}

TEST_F(SettingsStoreTest, FlagsReadNonZeroAsOnExceptAlwaysTop)
{
    struct Case
    {
        const char* tray;
        const char* alwaysTop;
        bool trayOn;
        bool topOn;
    };
    // Tray is read as a number, where anything but 0 is on, so "01" and "-1" count. AlwaysTop is
    // compared as text with "1", so "01" and "2" are off; the blank in "1 " does not count.
    const Case cases[] = {
        {"01", "01", true, false},
        {"2", "1", true, true},
        {"-1", "2", true, false},
        {"0", "1 ", false, true},
    };
    for (const auto& c : cases) {
        putSettings(std::string("Tray=") + c.tray + "\nAlwaysTop=" + c.alwaysTop);
        FakeSettingsHost h;
        SettingsStore s(h, tmp.dir);
        s.load();
        EXPECT_EQ(s.flag(Setting::Tray), c.trayOn) << c.tray;
        EXPECT_EQ(s.flag(Setting::AlwaysTop), c.topOn) << c.alwaysTop;
        EXPECT_EQ(fileValue("AlwaysTop"), c.topOn ? "1" : "0") << "written back whether on or off";
        EXPECT_TRUE(h.messages.empty());
    }
}

TEST_F(SettingsStoreTest, MemoryIsLoadedWithItsSign)
{
    putSettings("RM=-12.5");
    store.load();
    EXPECT_EQ(store.memory(), (MemoryValue{-1, "12.5"}));
    EXPECT_TRUE(host.called("changed RM"));

    store.setMemory({-1, "3"});
    ASSERT_TRUE(store.save());
    EXPECT_EQ(fileValue("RM"), "-3");
    // Zero is saved with its plus sign, without which the next load would report the value as
    // malformed.
    store.setMemory({1, "0"});
    ASSERT_TRUE(store.save());
    EXPECT_EQ(fileValue("RM"), "+0");
}

TEST_F(SettingsStoreTest, IntegersAreHeldInTheirControlsRange)
{
    struct Case
    {
        const char* line;
        Setting id;
        int expected;
        const char* saved;
    };
    // AlphaValue and EOkr are drawn to the nearest end of their range, so 150 becomes 100 and 9
    // becomes 7. TypeOkr is not: 7 and -3 both become -1. Numbers too long for an int keep their
    // direction, so a huge EOkr still ends at 7.
    const Case cases[] = {
        {"AlphaValue=150", Setting::AlphaValue, 100, "100"},
        {"AlphaValue=-5", Setting::AlphaValue, 0, "0"},
        {"TypeOkr=7", Setting::TypeOkr, -1, "-1"},
        {"TypeOkr=-3", Setting::TypeOkr, -1, "-1"},
        {"TypeOkr=4", Setting::TypeOkr, 4, "4"},
        {"EOkr=9", Setting::EOkr, 7, "7"},
        {"EOkr=-7", Setting::EOkr, -7, "-7"},
        {"EOkr=99999999999999999999", Setting::EOkr, 7, "7"},
        // A window's place, however far off, is held where a size added to it cannot overflow.
        {"PositionTop=-1200", Setting::PositionTop, -1200, "-1200"},
        {"PositionTop=2147483647", Setting::PositionTop, 1'000'000, "1000000"},
        {"PositionLeft=-2147483648", Setting::PositionLeft, -1'000'000, "-1000000"},
        {"PositionLeft=99999999999", Setting::PositionLeft, 1'000'000, "1000000"},
        {"PositionTop=-99999999999999999999999", Setting::PositionTop, -1'000'000, "-1000000"},
    };
    for (const auto& c : cases) {
        putSettings(c.line);
        FakeSettingsHost h;
        SettingsStore s(h, tmp.dir);
        s.load();
        EXPECT_TRUE(h.messages.empty()) << c.line << ": digits beyond the int range are no malformed value";
        EXPECT_EQ(s.integer(c.id), c.expected) << c.line;
        ASSERT_TRUE(s.save());
        EXPECT_EQ(fileValue(std::string(keyOf(c.id))), c.saved) << c.line;
    }
}

TEST_F(SettingsStoreTest, AMalformedValueIsReportedAndTheLoadGoesOn)
{
    // Five values are malformed: x, 1O with a letter O, yes, an empty one, and 12 for want of a
    // sign. PositionLeft and Min1 are good and stand among and after them to show that the load
    // does not stop.
    putSettings("Tray=x\nPositionTop=1O\nPositionLeft=7\nSize2=yes\nAlphaValue=\nRM=12\nMin1=1");
    // Gives the place values of its own, so the top of 100 left after the load shows that a
    // malformed key keeps the held value, while the left becomes 7.
    store.setWindowPosition({100, 200});
    store.load();

    ASSERT_EQ(host.messages.size(), 5u);
    EXPECT_EQ(host.messages[0], SettingsStore::malformedValueMessage("Tray", "x"));
    EXPECT_NE(host.messages[0].find("\"x\""), std::string::npos);
    EXPECT_NE(host.messages[1].find("\"1O\""), std::string::npos);
    EXPECT_NE(host.messages[2].find("\"yes\""), std::string::npos);
    EXPECT_NE(host.messages[3].find("\"\""), std::string::npos);
    EXPECT_NE(host.messages[4].find("\"12\""), std::string::npos);

    EXPECT_TRUE(store.flag(Setting::Tray)) << "keeps its initial value";
    EXPECT_EQ(fileValue("Tray"), "x") << "nothing is written back at load";
    EXPECT_EQ(store.windowPosition(), (WindowPosition{100, 7}));
    // Size2 is present though unreadable, so its default of 1 is not used and no size is on.
    EXPECT_EQ(store.checkedSize(), 0);
    EXPECT_EQ(store.integer(Setting::AlphaValue), 50);
    EXPECT_EQ(store.memory(), MemoryValue{});
    EXPECT_FALSE(host.called("changed RM"));
    EXPECT_TRUE(store.flag(Setting::Min1)) << "the keys after the bad ones are loaded";

    // The next full save writes every key back in a readable form.
    ASSERT_TRUE(store.save());
    EXPECT_EQ(fileValue("Tray"), "1");
    EXPECT_EQ(fileValue("RM"), "+0");
}

TEST_F(SettingsStoreTest, AChangeIsNamedOnlyWhenTheValueChanges)
{
    // Tray is on from the start, so this changes nothing: the result is false, no file is made and
    // the host hears nothing.
    EXPECT_FALSE(store.setFlag(Setting::Tray, true));
    EXPECT_FALSE(fs::exists(tmp.ini()));
    EXPECT_TRUE(host.calls.empty());

    EXPECT_TRUE(store.setFlag(Setting::Tray, false));
    EXPECT_EQ(fileValue("Tray"), "0") << "written at once";
    EXPECT_TRUE(store.setFlag(Setting::Position, false));
    EXPECT_EQ(fileValue("Position"), "0");

    host.calls.clear();
    EXPECT_TRUE(store.setFlag(Setting::ShowMem, true));
    EXPECT_FALSE(store.setFlag(Setting::ShowMem, true));
    EXPECT_TRUE(store.setFlag(Setting::Size3, true));
    EXPECT_FALSE(store.setFlag(Setting::Size3, true));
    EXPECT_TRUE(store.setFlag(Setting::AlwaysTop, true));
    // 500 is held at 100 and counts as a change from 50; setting 100 afterwards is then none.
    EXPECT_TRUE(store.setInteger(Setting::AlphaValue, 500));
    EXPECT_FALSE(store.setInteger(Setting::AlphaValue, 100)) << "already held at 100";
    EXPECT_TRUE(store.setMemory({-1, "7"}));
    EXPECT_FALSE(store.setMemory({-1, "7"}));
    // Top and left are compared one by one: {3, 4} names both and {3, 5} only the left, which
    // makes three place calls in the list below.
    EXPECT_TRUE(store.setWindowPosition({3, 4}));
    EXPECT_FALSE(store.setWindowPosition({3, 4}));
    EXPECT_TRUE(store.setWindowPosition({3, 5}));
    EXPECT_EQ(host.calls, (Calls{"changed ShowMem", "changed Size3", "changed AlwaysTop", "changed AlphaValue",
                                 "changed RM", "changed PositionTop", "changed PositionLeft", "changed PositionLeft"}));
    EXPECT_EQ(fileValue("Size3"), "1");
    EXPECT_EQ(fileValue("AlwaysTop"), "1");
    EXPECT_EQ(fileValue("PositionTop"), "<none>") << "the place is written by a save";
}

TEST_F(SettingsStoreTest, OneSizeIsCheckedAtATime)
{
    EXPECT_EQ(store.checkedSize(), 0) << "none before the load";
    EXPECT_TRUE(store.setFlag(Setting::Size1, true));
    // Checking Size4 clears Size1, and both keys go to the file at once, but the host is not told
    // of the cleared one.
    EXPECT_TRUE(store.setFlag(Setting::Size4, true));
    EXPECT_EQ(store.checkedSize(), 4);
    EXPECT_FALSE(store.flag(Setting::Size1));
    EXPECT_EQ(host.calls, (Calls{"changed Size1", "changed Size4"})) << "only the checked size is named";
    EXPECT_EQ(fileValue("Size1"), "0");
    EXPECT_EQ(fileValue("Size4"), "1");

    // Unchecking a size that is not checked changes nothing; the checked one leaves none.
    EXPECT_FALSE(store.setFlag(Setting::Size2, false));
    // The setter allows a state with no size on; it does not fall back to Size2 as a load without
    // the size keys does.
    EXPECT_TRUE(store.setFlag(Setting::Size4, false));
    EXPECT_EQ(store.checkedSize(), 0);
}

TEST_F(SettingsStoreTest, AFailedSaveIsReportedAndLeavesTheFileWhole)
{
    // The file was read, then turned read-only before the save.
    put("[Settings]\r\n");
    FakeSettingsHost h;
    SettingsStore s(h, tmp.dir);
    EXPECT_EQ(s.readSetting("Tray", "?"), "?");
    fs::permissions(tmp.ini(), fs::perms::owner_read);

    EXPECT_FALSE(s.save());
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], SettingsStore::writeFailedMessage(tmp.ini()));
    EXPECT_NE(h.messages[0].find(tmp.ini().string()), std::string::npos);
    EXPECT_EQ(bytes(), "[Settings]\r\n") << "a save is one write: all keys or none";
}

TEST_F(SettingsStoreTest, WithoutTheSysFolderWritesFailAndNothingIsCreated)
{
    fs::remove_all(tmp.dir / "Sys");
    store.load();
    EXPECT_FALSE(fs::exists(tmp.dir / "Sys"));
    // The load's writes reach the disk together: one failure, one message.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("sys.ini"), std::string::npos);

    // The same file failing again later in the run is not reported again.
    host.messages.clear();
    // The results still say that the writes failed; only the message is left out after the first
    // one, so a caller that needs to know must look at the result.
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.writeSetting("RM", "+5"));
    store.setFlag(Setting::Tray, !store.flag(Setting::Tray));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(store.readSetting("RM", "+0"), "+0");
    EXPECT_FALSE(fs::exists(tmp.dir / "Sys"));
}

TEST_F(SettingsStoreTest, TheFirstActivationMovesTheWindowToTheStoredPlace)
{
    store.setWindowPosition({300, 400});
    host.calls.clear();
    store.restorePositionAtFirstActivation();
    EXPECT_TRUE(host.calls.empty()) << "no file: the window stays where it is";

    putSettings("Position=1\nPositionTop=5\nPositionLeft=-6");
    // Reads the file itself, with no load before it, and does so at each call, as the one further
    // down shows: keeping it to the first activation is up to the caller.
    store.restorePositionAtFirstActivation();
    EXPECT_EQ(store.windowPosition(), (WindowPosition{5, -6}));
    EXPECT_EQ(host.calls, (Calls{"changed PositionTop", "changed PositionLeft"}));

    // With Position=0 the flag is taken over but the 50 and 60 are not, so the place from the call
    // before remains.
    putSettings("Position=0\nPositionTop=50\nPositionLeft=60");
    store.restorePositionAtFirstActivation();
    EXPECT_FALSE(store.flag(Setting::Position));
    EXPECT_EQ(store.windowPosition(), (WindowPosition{5, -6}));
}

TEST_F(SettingsStoreTest, TheMemoryIsWrittenAloneOnDeactivation)
{
    putSettings("Tray=0");
    // The store was not loaded and still holds Tray as on, while the file says 0. That the line
    // survives shows that writeMemory writes RM alone and not the store's other values.
    store.setMemory({-1, "3"});
    ASSERT_TRUE(store.writeMemory());
    EXPECT_EQ(bytes(), "[Settings]\r\nTray=0\r\nRM=-3\r\n");
}

TEST(SingleCopyCheck, AppliesOnlyWithAFileHoldingExactlyOne)
{
    TempProgramDir tmp;
    EXPECT_FALSE(singleCopyCheckApplies(tmp.dir)) << "no file: no check, whatever the default says";
    struct Case
    {
        const char* file;
        bool applies;
    };
    // The value is compared as text with "1", so "01" and "2" do not count, while the case of the
    // key does not matter. A missing key takes the default, an empty value does not.
    const Case cases[] = {
        {"[Settings]\r\nTray=1\r\n", true}, // the default "1"
        {"[Settings]\r\nNoCopyPrg=1\r\n", true},   {"[Settings]\r\nnocopyprg=1\r\n", true},
        {"[Settings]\r\nNoCopyPrg=01\r\n", false}, {"[Settings]\r\nNoCopyPrg=0\r\n", false},
        {"[Settings]\r\nNoCopyPrg=2\r\n", false},  {"[Settings]\r\nNoCopyPrg=\r\n", false},
    };
    for (const auto& c : cases) {
        TempProgramDir::writeBytes(tmp.ini(), c.file);
        EXPECT_EQ(singleCopyCheckApplies(tmp.dir), c.applies) << c.file;
    }
}

TEST_F(SettingsStoreTest, ASessionTouchesTheFileOnlyWhenItsBytesChange)
{
    // A file as a full save leaves it: the load writes "AlwaysTop" and the size keys back with
    // the values they hold, and a save without a change writes the same bytes.
    store.load();
    ASSERT_TRUE(store.save());
    // Changed bytes reach the disk as a new file put in place of the old one, so another inode
    // number means that the file was written. The lambda returns a value and so cannot use ASSERT,
    // which returns without one; a missing file gives 0 instead.
    const auto inode = [this] {
        const auto stamp = platform::regularFileStamp(tmp.ini());
        EXPECT_TRUE(stamp);
        return stamp ? stamp->inode : 0;
    };
    const std::string saved = bytes();
    const std::uint64_t first = inode();

    FakeSettingsHost again;
    SettingsStore next(again, tmp.dir);
    next.load();
    ASSERT_TRUE(next.save());
    // This is a write of its own and must leave the file alone too when RM already holds the same
    // text.
    next.writeMemory();
    EXPECT_EQ(inode(), first) << "nothing changed: the file was not replaced";
    EXPECT_EQ(bytes(), saved);

    next.setMemory({-1, "12.5"});
    ASSERT_TRUE(next.save());
    EXPECT_NE(inode(), first);
    EXPECT_EQ(fileValue("RM"), "-12.5");
}

} // namespace
} // namespace calc
