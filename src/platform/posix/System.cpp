#include "platform/System.h"

namespace calc::platform {

std::string loadableModuleFileName(std::string_view baseName)
{
    return "lib" + std::string(baseName) + ".so";
}

bool clipboardReadsBackAtOnce(std::string_view guiPlatformName)
{
    // Under X11 a failed set shows only as the program not owning the clipboard; elsewhere the
    // text reads back in-process.
    return guiPlatformName != "xcb";
}

} // namespace calc::platform
