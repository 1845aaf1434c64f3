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

// Windows: %APPDATA% and %LOCALAPPDATA% as the user's environment has them (a Russian profile's
// folder in Cyrillic), else the system's known folders; elsewhere there are no such folders.
TEST(System, TheApplicationDataFoldersAreTheVariablesElseTheSystemsFolders)
{
    struct Folder
    {
        const char* variable;
        std::filesystem::path (*find)();
        const char* systemsName;
    };
    for (const Folder& f :
         {Folder{"APPDATA", roamingAppDataFolder, "Roaming"}, Folder{"LOCALAPPDATA", localAppDataFolder, "Local"}}) {
        SCOPED_TRACE(f.variable);
        const std::string cyrillic =
            std::string(test::kWindows ? "C:\\Users\\Иванов\\AppData\\" : "/home/Иванов/") + f.systemsName;
        {
            test::ScopedEnvironment set(f.variable, cyrillic);
            if (!test::kWindows) {
                EXPECT_TRUE(f.find().empty()) << "the XDG folders serve instead";
                continue;
            }
            EXPECT_TRUE(f.find() == std::filesystem::path(u8"C:\\Users\\Иванов\\AppData\\") / f.systemsName);
        }
        for (const std::string& unusable : {std::string(), std::string("AppData\\") + f.systemsName}) {
            test::ScopedEnvironment set(f.variable, unusable);
            const std::filesystem::path folder = f.find();
            EXPECT_TRUE(folder.is_absolute()) << "'" << unusable << "'";
            EXPECT_EQ(folder.filename().string(), f.systemsName) << "'" << unusable << "'";
        }
        test::ScopedEnvironment unset(f.variable, std::nullopt);
        EXPECT_TRUE(f.find().is_absolute());
    }
}

} // namespace
} // namespace calc::platform
