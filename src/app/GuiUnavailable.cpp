#include "app/GuiMain.h"

#include <iostream>

namespace calc {

// A build without Qt has only the batch mode; so has the console twin of the window program.
int runGui(int, char**)
{
#ifdef CALC_CONSOLE_TWIN
    std::cerr << "calc_tr48-batch: это консольная программа для ключа --batch; окно открывает calc_tr48.exe\n";
#else
    std::cerr << "calc_tr48: программа собрана без окна; запустите её с ключом --batch\n";
#endif
    return 1;
}

} // namespace calc
