#include "platform/System.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace calc::platform {
namespace {

// The program loads the sound module by the name the platform gives; the build must make that
// very file.
TEST(System, SoundModuleNameIsTheFileTheBuildMakes)
{
#ifdef CALC_SOUND_MODULE_FILE
    EXPECT_EQ(loadableModuleFileName("calc_sound"), CALC_SOUND_MODULE_FILE);
#else
    GTEST_SKIP() << "the sound module is not built";
#endif
}

// The program finds its folder from its own file: this test program is such a file.
TEST(System, TheRunningProgramIsThisTestsFileWithLinksResolved)
{
    const std::filesystem::path file = runningProgramFile();
    ASSERT_TRUE(file.is_absolute()) << file;
    EXPECT_EQ(file, std::filesystem::canonical(::testing::internal::GetArgvs().at(0)));
}

// Windows: %APPDATA% as the user's environment has it (a Russian profile's folder in Cyrillic),
// else the system's known folder; elsewhere there is no such folder.
TEST(System, TheRoamingApplicationDataIsTheVariableElseTheSystemsFolder)
{
    const std::string cyrillic = test::kWindows ? "C:\\Users\\Иванов\\AppData\\Roaming" : "/home/Иванов/.config";
    {
        test::ScopedEnvironment appData("APPDATA", cyrillic);
        if (!test::kWindows) {
            EXPECT_TRUE(roamingAppDataFolder().empty()) << "the XDG folders serve instead";
            return;
        }
        EXPECT_TRUE(roamingAppDataFolder() == std::filesystem::path(u8"C:\\Users\\Иванов\\AppData\\Roaming"));
    }
    for (const char* unusable : {"", "AppData\\Roaming"}) {
        test::ScopedEnvironment appData("APPDATA", unusable);
        const std::filesystem::path folder = roamingAppDataFolder();
        EXPECT_TRUE(folder.is_absolute()) << "'" << unusable << "'";
        EXPECT_NE(folder.wstring().find(L"Roaming"), std::wstring::npos) << "'" << unusable << "'";
    }
    test::ScopedEnvironment unset("APPDATA", std::nullopt);
    EXPECT_TRUE(roamingAppDataFolder().is_absolute());
}

} // namespace
} // namespace calc::platform
