// The composition root: the command line and the batch mode need no display and must be decided
// before any Qt object exists; everything else is the window.

#include "app/Batch.h"
#include "app/CommandLine.h"
#include "app/GuiMain.h"
#include "platform/System.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    // What the program writes and reads on its standard streams is the same bytes on every system.
    calc::platform::useBinaryStandardStreams();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const calc::StartRequest request = calc::parseCommandLine(arguments);
    switch (request.mode) {
    case calc::StartMode::Help:
        std::cout << calc::usageText();
        return 0;
    case calc::StartMode::Version:
        std::cout << calc::versionText();
        return 0;
    case calc::StartMode::BadArgument:
        std::cerr << calc::badArgumentText(request.badArgument);
        return 2;
    case calc::StartMode::Batch:
        std::ios::sync_with_stdio(false);
        return calc::runBatch(std::cin, std::cout, std::cerr);
    case calc::StartMode::Window:
        break;
    }
    return calc::runGui(argc, argv);
}
