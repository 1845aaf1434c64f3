/*
 * Tests the Windows back end from two sides. The functions that only compute (key names, screen
 * coordinates, shell error codes) are fed fixed tables, so their results do not depend on the
 * machine. Win32Platform itself runs against the live system: its monitors, the temporary folder,
 * the current user's Run key and the NumLock key. Those tests change real user state, so they work
 * under names built from the process id and end by undoing what they changed. Where possible a
 * second, direct call to Windows checks what the platform reports.
 */
#include "platform/win32/Win32Platform.h"
#include "platform/x11/X11KeyCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace calc::platform {
namespace {

using OpenResult = Platform::OpenResult;
using VK = VirtualKey;

// ---------------------------------------------------------------------------------------------
// Key codes

struct KeyCase
{
    const char* what;
    // The low eight bits are the scan code and bit 8 is the extended flag, so keypad 7 is 0x47 and
    // the Home key of the arrow block is 0x147.
    std::uint32_t scan;
    // Both 0 and 0xFF mean that no virtual key is known, and the scan code has to decide: extended
    // 0x1C with 0xFF still gives Return.
    std::uint32_t vk;
    bool numLockOn;
    // Empty when the key must be left out of the keyboard map, which is different from mapping it
    // to some default key.
    std::optional<VirtualKey> expected;
};

// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter, so a failing case shows its description instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.what;
}

class Win32KeyCodes : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(Win32KeyCodes, NameTheKeyAsTheKeyboardMapDoes)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(win32::virtualKeyOf(c.scan, c.vk, c.numLockOn), c.expected);
}

constexpr std::uint32_t kExtended = 0x100;

// The cases fall into two groups. With a usable virtual key, that key decides, and the extended
// bit matters only for VK_SHIFT. Without one, the scan code decides: 0x47 is Numpad7 or Home
// depending on NumLock, while 0x147 is Home in either state. A new rule in the mapping needs a
// case in whichever group it touches.
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32KeyCodes,
    ::testing::Values(KeyCase{"letter passes through", 0x1E, 'A', true, VK::KeyA},
                      // The layout moves letters between keys; the virtual key is the one the layout gives.
                      KeyCase{"digit row", 0x02, '1', true, VK::Key1},
                      KeyCase{"keypad digit with NumLock on", 0x47, VK_NUMPAD7, true, VK::Numpad7},
                      KeyCase{"keypad digit with NumLock off is Home", 0x47, VK_HOME, false, VK::Home},
                      KeyCase{"arrow block Home", 0x47 | kExtended, VK_HOME, true, VK::Home},
                      KeyCase{"keypad five with NumLock off", 0x4C, VK_CLEAR, false, VK::Clear},
                      KeyCase{"keypad point with NumLock off", 0x53, VK_DELETE, false, VK::Delete},
                      KeyCase{"keypad Enter", 0x1C | kExtended, VK_RETURN, true, VK::Return},
                      KeyCase{"keypad divide", 0x35 | kExtended, VK_DIVIDE, true, VK::Divide},
                      KeyCase{"right Shift as its own key", 0x36, VK_RSHIFT, true, VK::Shift},
                      KeyCase{"right Control", 0x1D | kExtended, VK_RCONTROL, true, VK::Control},
                      KeyCase{"left Alt", 0x38, VK_LMENU, true, VK::Menu},
                      KeyCase{"NumLock", 0x45 | kExtended, VK_NUMLOCK, true, VK::NumLock},
                      KeyCase{"OEM minus", 0x0C, VK_OEM_MINUS, true, VK::OemMinus},
                      KeyCase{"F12", 0x58, VK_F12, true, VK::F12},
                      // Around a keypad key typed with Shift and NumLock on, Windows lets Shift go and presses it
                      // again with the extended bit: the keyboard map must go on seeing Shift held.
                      KeyCase{"the Shift Windows releases around a keypad key", 0x2A | kExtended, VK_SHIFT, true,
                              std::nullopt},
                      KeyCase{"the same for the right Shift", 0x36 | kExtended, VK_SHIFT, true, std::nullopt},
                      KeyCase{"Windows key is not the map's", 0x5B | kExtended, VK_LWIN, true, std::nullopt},
                      KeyCase{"Tab is not the map's", 0x0F, VK_TAB, true, std::nullopt},
                      KeyCase{"input method's key", 0x1E, VK_PROCESSKEY, true, std::nullopt},
                      // Without a virtual key, the scan code names the key; the extended bit tells the arrow block
                      // from the keypad.
                      KeyCase{"no virtual key: arrow block Home", 0x47 | kExtended, 0, false, VK::Home},
                      KeyCase{"no virtual key: arrow block Up with NumLock on", 0x48 | kExtended, 0, true, VK::Up},
                      KeyCase{"no virtual key: keypad 7 with NumLock on", 0x47, 0, true, VK::Numpad7},
                      KeyCase{"no virtual key: keypad 7 with NumLock off", 0x47, 0, false, VK::Home},
                      KeyCase{"no virtual key: keypad point with NumLock on", 0x53, 0, true, VK::Decimal},
                      KeyCase{"no virtual key: Delete of the arrow block", 0x53 | kExtended, 0, true, VK::Delete},
                      KeyCase{"no virtual key: keypad Enter", 0x1C | kExtended, 0xFF, true, VK::Return},
                      KeyCase{"no virtual key: letter by its place", 0x10, 0, true, VK::KeyQ},
                      KeyCase{"no virtual key: unknown scan code", 0x5B | kExtended, 0, true, std::nullopt}));

// The same physical keys name the same keys on both systems. An X11 key code is the PC scan code
// plus 8, and the keys Windows marks as extended have X11 codes of their own.
TEST(Win32KeyCodesAgainstX11, EveryKeyOfTheX11TableHasTheSameNameByItsScanCode)
{
    // A pair for a key that breaks the "minus 8" rule: X11 code 104 would give 0x60, but keypad
    // Enter has scan code 0x11C.
    struct Extended
    {
        std::uint32_t x11;
        std::uint32_t scan;
    };
    const Extended extended[] = {
        {104, 0x11C}, {105, 0x11D}, {106, 0x135}, {108, 0x138}, {110, 0x147}, {111, 0x148}, {112, 0x149},
        {113, 0x14B}, {114, 0x14D}, {115, 0x14F}, {116, 0x150}, {117, 0x151}, {118, 0x152}, {119, 0x153},
    };
    int compared = 0;
    // Starts at 9 because 9 - 8 = 1 is the lowest scan code; X11 key codes fit in eight bits,
    // which sets the upper end.
    for (std::uint32_t code = 9; code < 256; ++code) {
        std::optional<std::uint32_t> scan;
        // The plain rule ends at 96, which gives 88 = 0x58, the scan code of F12.
        if (code <= 96)
            scan = code - 8;
        for (const Extended& e : extended)
            if (e.x11 == code)
                scan = e.scan;
        if (code == 129)
            scan = 0x7E; // the keypad's separator of Brazilian keyboards
        // The second argument is the X11 key symbol; 0 gives none, so the key code alone decides,
        // just as virtual key 0 leaves the Windows side with the scan code alone.
        const auto x11Key = x11::virtualKeyOf(code, 0);
        // A key added to the X11 table without a scan code here fails at this point instead of
        // going uncompared.
        if (!scan) {
            EXPECT_FALSE(x11Key.has_value()) << "X11 code " << code << " has no scan code in this test";
            continue;
        }
        EXPECT_EQ(win32::virtualKeyOf(*scan, 0, true), x11Key)
            << "X11 code " << code << ", scan 0x" << std::hex << *scan;
        ++compared;
    }
    // Guards against a loop that skips nearly everything and still passes. Codes 9 to 96 give 88
    // comparisons, the extended table 14 and code 129 one more, 103 in all.
    EXPECT_GT(compared, 80);
    // With NumLock off, the keypad's digit keys name the keys of the arrow block on both systems.
    for (std::uint32_t code = 79; code <= 91; ++code)
        EXPECT_EQ(win32::virtualKeyOf(code - 8, 0, false), x11::virtualKeyOf(code, 0xff95 /* KP_Home */))
            << "X11 code " << code;
}

// ---------------------------------------------------------------------------------------------
// Screens in the toolkit's coordinates

TEST(Win32Screens, AScaledMonitorKeepsItsCornerAndDividesWhatIsInside)
{
    // A monitor at 150 % right of a 100 % one: its corner stays at 1920, its size shrinks.
    EXPECT_EQ(win32::logicalRect({1920, 0, 2880, 1620}, {1920, 0}, 1.5), (ScreenRect{1920, 0, 1920, 1080}));
    // The same monitor with a 60 pixel strip taken off its bottom: 1560 / 1.5 = 1040, so the strip
    // is 40 units high in the toolkit's coordinates.
    EXPECT_EQ(win32::logicalRect({1920, 0, 2880, 1560}, {1920, 0}, 1.5), (ScreenRect{1920, 0, 1920, 1040}));
    // Only the distance from the corner is scaled: (2220 - 1920) / 1.5 = 200, added to 1920 gives
    // 2120. Dividing the whole coordinate would give 1480, a place on the neighbouring monitor.
    EXPECT_EQ(win32::logicalPoint({2220, 300}, {1920, 0}, 1.5), (ScreenPoint{2120, 200}));
    // A monitor left of the primary one has a negative corner.
    EXPECT_EQ(win32::logicalPoint({-1000, 100}, {-2560, 0}, 2.0), (ScreenPoint{-1780, 50}));
    EXPECT_EQ(win32::logicalRect({0, 0, 1280, 1024}, {0, 0}, 1.0), (ScreenRect{0, 0, 1280, 1024}));
}

TEST(Win32Screens, ThePrimaryScreenIsListedAndHoldsItsWorkArea)
{
    Win32Platform platform;
    const ScreenRect primary = platform.primaryScreen();
    // Fatal, because the point used for the work area below lies on the primary screen only if
    // that screen has a size.
    ASSERT_GT(primary.width, 0);
    ASSERT_GT(primary.height, 0);
    const std::vector<ScreenRect> all = platform.screens();
    EXPECT_NE(std::find(all.begin(), all.end(), primary), all.end());
    // One unit inside the corner is on the primary screen wherever its origin lies. The work area
    // may equal the whole screen, for instance with a hidden taskbar, so the bounds below allow
    // equality.
    const ScreenRect work = platform.workArea({primary.x + 1, primary.y + 1});
    EXPECT_GE(work.x, primary.x);
    EXPECT_GE(work.y, primary.y);
    EXPECT_LE(work.x + work.width, primary.x + primary.width);
    EXPECT_LE(work.y + work.height, primary.y + primary.height);
    EXPECT_GT(work.width, 0);
    EXPECT_GT(work.height, 0);
    // A point on no screen gets the primary one's work area.
    EXPECT_EQ(platform.workArea({-100000, -100000}), work);
}

// ---------------------------------------------------------------------------------------------
// Opening files

TEST(Win32OpenResult, SystemCodesNameTheFailure)
{
    struct Row
    {
        // The hInstApp value ShellExecuteExW leaves behind, an SE_ERR_ code on failure.
        std::intptr_t instance;
        // The thread's last error, consulted when the instance value names no cause.
        unsigned long error;
        OpenResult expected;
    };
    // The order of the two sources matters: ERROR_BAD_EXE_FORMAT beside SE_ERR_NOASSOC is
    // NoAssociatedProgram, but beside instance 0 it is ProgramFailed. Codes that fit no named
    // cause, such as ERROR_CANCELLED, end as the general Failed.
    const Row rows[] = {
        {SE_ERR_FNF, ERROR_FILE_NOT_FOUND, OpenResult::FileNotFound},
        {SE_ERR_PNF, ERROR_PATH_NOT_FOUND, OpenResult::PathNotFound},
        {SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED, OpenResult::AccessDenied},
        {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION, OpenResult::NoAssociatedProgram},
        {SE_ERR_ASSOCINCOMPLETE, 0, OpenResult::NoAssociatedProgram},
        {SE_ERR_DDETIMEOUT, 0, OpenResult::ProgramFailed},
        {SE_ERR_DLLNOTFOUND, 0, OpenResult::ProgramFailed},
        // A type without a program, where the shell then tried to run the file itself (Wine).
        {SE_ERR_NOASSOC, ERROR_BAD_EXE_FORMAT, OpenResult::NoAssociatedProgram},
        // An instance value that names no cause: the last error tells.
        {0, ERROR_FILE_NOT_FOUND, OpenResult::FileNotFound},
        {0, ERROR_PATH_NOT_FOUND, OpenResult::PathNotFound},
        {0, ERROR_BAD_NETPATH, OpenResult::PathNotFound},
        {0, ERROR_ACCESS_DENIED, OpenResult::AccessDenied},
        {0, ERROR_NO_ASSOCIATION, OpenResult::NoAssociatedProgram},
        {0, ERROR_DDE_FAIL, OpenResult::ProgramFailed},
        {0, ERROR_BAD_EXE_FORMAT, OpenResult::ProgramFailed},
        {SE_ERR_OOM, ERROR_OUTOFMEMORY, OpenResult::Failed},
        {0, ERROR_CANCELLED, OpenResult::Failed},
        // A last error of 31 is a general failure, not the instance code of the same number.
        {0, ERROR_GEN_FAILURE, OpenResult::Failed},
    };
    for (const Row& row : rows)
        EXPECT_EQ(win32::openResultOf(row.instance, row.error), row.expected)
            << "instance " << row.instance << ", error " << row.error;
}

// A scratch folder with a Cyrillic name, removed afterwards.
class Win32Scratch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1] = {};
        // GetTempPathW returns 0 on failure. The fatal check then skips the test body, and
        // TearDown finds m_dir still empty.
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // The process id keeps parallel runs apart, and the clock ticks keep apart the tests
        // within one process.
        m_dir = std::filesystem::path(temp) /
                (L"Калькулятор-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The error_code overload does not throw on a file system error, so a file that another
        // program still holds cannot turn the cleanup into a test failure.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // Copies the UTF-8 bytes one by one, since char8_t text does not convert to std::string by
    // itself. path::string() would go through the system's code page, which may have no Cyrillic
    // letters.
    static std::string utf8(const std::filesystem::path& p)
    {
        const std::u8string text = p.u8string();
        return {text.begin(), text.end()};
    }
    std::filesystem::path m_dir;
};

// Nothing here waits: the callback has to run before openFile returns. It writes to locals by
// reference, so they must not be used after this function ends, and the count also catches a
// result that is reported twice or not at all.
std::optional<OpenResult> openAndWait(Win32Platform& platform, const std::string& path)
{
    std::optional<OpenResult> result;
    int calls = 0;
    platform.openFile(path, [&](OpenResult r) {
        result = r;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    return result;
}

// What ShellExecuteExW itself says of a target, through the mapping the back end uses.
OpenResult shellSays(const std::filesystem::path& target)
{
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // Without SEE_MASK_FLAG_NO_UI a failure would open a message box and hold up an unattended
    // run. SEE_MASK_NOASYNC makes the call finish its work before it returns, as this thread runs
    // no message loop afterwards.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    // Has to be a named variable: lpFile points into its buffer, which must live until the call is
    // over.
    const std::wstring file = target.wstring();
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    // Clears any code left by an earlier call, so that the error read below belongs to this
    // request.
    SetLastError(0);
    if (ShellExecuteExW(&request))
        return OpenResult::Opened;
    // Read at once, before another system call can overwrite it.
    const DWORD error = GetLastError();
    return win32::openResultOf(reinterpret_cast<std::intptr_t>(request.hInstApp), error);
}

TEST_F(Win32Scratch, OpeningAMissingFileOrFolderOrAnUnknownTypeTellsWhichFailed)
{
    Win32Platform platform;
    // Its folder exists and only the file is missing, whereas the next path already fails at the
    // folder; the two must give different results.
    const std::filesystem::path missingFile = m_dir / L"Нет такого.txt";
    const std::filesystem::path missingFolder = m_dir / L"Нет папки" / L"Пример.txt";
    const std::filesystem::path noProgram = m_dir / L"Пример.calc-tr48-unknown-type";
    // The unnamed stream closes at the end of this statement, so the file is complete and no
    // longer held when the shell looks at it.
    std::ofstream(noProgram) << "1+1=";

    EXPECT_EQ(openAndWait(platform, utf8(missingFile)), OpenResult::FileNotFound);
    EXPECT_EQ(openAndWait(platform, utf8(missingFolder)), OpenResult::PathNotFound);
    EXPECT_EQ(openAndWait(platform, utf8(noProgram)), OpenResult::NoAssociatedProgram);

    // The shell's own answers map the same way where it is asked directly.
    EXPECT_EQ(shellSays(missingFile), OpenResult::FileNotFound);
    EXPECT_EQ(shellSays(noProgram), OpenResult::NoAssociatedProgram);
    // The shell may give either answer for a missing folder, so both are accepted here; the
    // platform's own answer above must be PathNotFound.
    const OpenResult folder = shellSays(missingFolder);
    EXPECT_TRUE(folder == OpenResult::PathNotFound || folder == OpenResult::FileNotFound) << static_cast<int>(folder);
}

// ---------------------------------------------------------------------------------------------
// Autostart

std::wstring rawRunValue(const std::wstring& name, DWORD* type)
{
    // Reads the value past the platform class, first its size and then its data. RRF_NOEXPAND
    // keeps variables such as %APPDATA% as stored, and the marker texts tell a missing value from
    // an empty one.
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", name.c_str(),
                     RRF_RT_ANY | RRF_NOEXPAND, type, nullptr, &bytes) != ERROR_SUCCESS)
        return L"<missing>";
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", name.c_str(),
                     RRF_RT_ANY | RRF_NOEXPAND, type, value.data(), &bytes) != ERROR_SUCCESS)
        return L"<unreadable>";
    // The second call sets the byte count to what it really copied, which can be less than the
    // size announced by the first.
    value.resize(bytes / sizeof(wchar_t));
    // The stored ending zero counts as data, and a std::wstring that kept it would not equal the
    // expected literal.
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

TEST(Win32Autostart, ACyrillicProgramPathRoundTripsAsAStringValueOfTheRunKey)
{
    // A name of its own, so that a real entry of the program is never touched.
    const std::string name = "Calc_TR48 test " + std::to_string(GetCurrentProcessId());
    const std::wstring wideName = win32::toWide(name);
    const std::string path = "C:\\Users\\Пользователь\\Программы\\Калькулятор ТР\\calc_tr48.exe";
    Win32Platform platform;
    // An empty command means there is no entry. Being fatal, the check stops the test before it
    // overwrites a value that is already there.
    ASSERT_EQ(platform.autostartCommand(name), "");

    platform.writeAutostart(name, path);
    EXPECT_EQ(platform.autostartCommand(name), path);
    DWORD type = 0;
    // The system holds the very letters, without quotation marks.
    EXPECT_EQ(rawRunValue(wideName, &type), L"C:\\Users\\Пользователь\\Программы\\Калькулятор ТР\\calc_tr48.exe");
    // REG_SZ, not REG_EXPAND_SZ: a percent sign in a folder name must stay a plain character.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    // Writing under the same name replaces the entry, as when the program has been moved.
    platform.writeAutostart(name, "C:\\Другая папка\\calc_tr48.exe");
    EXPECT_EQ(platform.autostartCommand(name), "C:\\Другая папка\\calc_tr48.exe");

    platform.removeAutostart(name);
    EXPECT_EQ(platform.autostartCommand(name), "");
    // The raw read shows that the value itself is gone, and not merely emptied.
    EXPECT_EQ(rawRunValue(wideName, &type), L"<missing>");
}

TEST(Win32Autostart, AValueWrittenByAnotherProgramWithoutItsEndingZeroReadsWhole)
{
    const std::string name = "Calc_TR48 test raw " + std::to_string(GetCurrentProcessId());
    const std::wstring wideName = win32::toWide(name);
    const std::wstring value = L"D:\\Калькулятор\\calc_tr48.exe";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size leaves out the ending zero: 28 characters make 56 bytes. A reader that drops the
    // last character on the assumption that it is a zero would return "calc_tr48.ex".
    ASSERT_EQ(RegSetValueExW(key, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                             static_cast<DWORD>(value.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);

    Win32Platform platform;
    EXPECT_EQ(platform.autostartCommand(name), "D:\\Калькулятор\\calc_tr48.exe");
    platform.removeAutostart(name);
    EXPECT_EQ(platform.autostartCommand(name), "");
}

TEST(Win32Autostart, TheProgramPathIsThisProgramsFile)
{
    Win32Platform platform;
    const std::string path = platform.programPath();
    // Going through std::u8string makes the path read the bytes as UTF-8; built from a plain
    // std::string it would use the system's code page and miss a Cyrillic folder.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    EXPECT_TRUE(file.is_absolute()) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << path;
    EXPECT_EQ(file.extension(), ".exe");
}

// ---------------------------------------------------------------------------------------------
// NumLock

// Runs this thread's messages until `done` holds or the time is up.
template <typename Done> bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The condition is tested before the time, so a change that arrives just as the last wait
        // runs out still counts.
        if (left.count() <= 0)
            return false;
        // Sleeps until a message comes or the time is up. A change that brings no message to this
        // thread is therefore noticed only at the next wake.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        MSG message;
        // The queue has to be emptied each round, because the wait above wakes only for input that
        // is new since the queue was last looked at.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

TEST(Win32NumLock, APressTogglesTheIndicatorAndTheWatchReportsEachChange)
{
    Win32Platform platform;
    // NumLock may be on or off when the test starts, so each expectation is relative to this
    // state.
    const bool before = platform.numLockOn();
    std::vector<bool> reported;
    ASSERT_TRUE(platform.startNumLockWatch([&](bool on) { reported.push_back(on); }));

    platform.pressNumLock();
    ASSERT_TRUE(pumpUntil([&] { return reported.size() >= 1; })) << "no change reported";
    EXPECT_EQ(reported, std::vector<bool>{!before});
    // Waited for separately, so the test does not depend on the indicator having turned by the
    // time the change is reported.
    EXPECT_TRUE(pumpUntil([&] { return platform.numLockOn() == !before; })) << "the indicator did not change";

    platform.pressNumLock();
    ASSERT_TRUE(pumpUntil([&] { return reported.size() >= 2; }));
    EXPECT_EQ(reported, (std::vector<bool>{!before, before}));
    EXPECT_TRUE(pumpUntil([&] { return platform.numLockOn() == before; }));

    // After the watch ends, a press is not reported.
    platform.stopNumLockWatch();
    platform.pressNumLock();
    // Seeing the indicator turn proves that the press was handled, with messages pumped meanwhile;
    // only then does an unchanged count of two show that the watch is silent.
    EXPECT_TRUE(pumpUntil([&] { return platform.numLockOn() == !before; }));
    EXPECT_EQ(reported.size(), 2u);
    // The fourth press makes the number even and gives the user's keyboard its first state back.
    platform.pressNumLock();
    EXPECT_TRUE(pumpUntil([&] { return platform.numLockOn() == before; }));
}

} // namespace
} // namespace calc::platform
