#include "platform/System.h"

#include <gtest/gtest.h>

#include <filesystem>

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

} // namespace
} // namespace calc::platform
