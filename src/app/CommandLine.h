#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calc {

// What the command line asks the program to do.
enum class StartMode
{
    Window,
    Batch,
    Help,
    Version,
    BadArgument,
};

struct StartRequest
{
    StartMode mode = StartMode::Window;
    // The argument that was not understood (BadArgument).
    std::string badArgument;
};

// Reads the arguments after the program's name. The toolkit's own options (-platform NAME,
// -display NAME, -style NAME, -reverse …) are left to the window and count as a window start.
StartRequest parseCommandLine(const std::vector<std::string_view>& arguments);

// The usage, in Russian and in English: the options, the batch mode, where the files live.
std::string usageText();
// "calc_tr48 <version>".
std::string versionText();
// One line for standard error about an argument not understood, with a pointer to --help.
std::string badArgumentText(std::string_view argument);

} // namespace calc
