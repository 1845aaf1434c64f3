#include "platform/System.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace calc::platform
