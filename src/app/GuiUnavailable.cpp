#include "app/GuiMain.h"

#include <iostream>

namespace calc {

// A build without Qt has only the batch mode.
int runGui(int, char**)
{
    std::cerr << "calc_tr48: программа собрана без окна; запустите её с ключом --batch\n";
    return 1;
}

} // namespace calc
