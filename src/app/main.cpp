// The composition root: the batch mode needs no display and must be decided before any Qt object
// exists; everything else is the window.

#include "app/Batch.h"
#include "app/GuiMain.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--batch") {
            std::ios::sync_with_stdio(false);
            return calc::runBatch(std::cin, std::cout, std::cerr);
        }
    }
    return calc::runGui(argc, argv);
}
