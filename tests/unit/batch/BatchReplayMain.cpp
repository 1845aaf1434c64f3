// Runs many batch sessions in one process, each from a fresh start, for comparing what two builds
// (two systems) write. The input is a series of records "<byte count>\n<bytes>"; for each record
// the output is a header line with its number, exit status and the sizes of what it wrote, then
// the standard output and the standard error of that session, byte for byte.
//
//   batch_replay <records-file>     (the records may hold any byte, CR LF and 0x1A included)

#include "app/Batch.h"
#include "platform/System.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    calc::platform::useBinaryStandardStreams();
    if (argc != 2) {
        std::cerr << "usage: batch_replay <records-file>\n";
        return 64;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "batch_replay: cannot read " << argv[1] << "\n";
        return 66;
    }
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::size_t at = 0;
    for (int record = 0; at < all.size(); ++record) {
        const std::size_t newline = all.find('\n', at);
        if (newline == std::string::npos) {
            std::cerr << "batch_replay: record " << record << " has no length line\n";
            return 65;
        }
        const std::size_t size = std::stoul(all.substr(at, newline - at));
        if (newline + 1 + size > all.size()) {
            std::cerr << "batch_replay: record " << record << " is cut short\n";
            return 65;
        }
        std::istringstream in(all.substr(newline + 1, size));
        std::ostringstream out;
        std::ostringstream err;
        const int status = calc::runBatch(in, out, err);
        std::cout << "#" << record << " exit " << status << " out " << out.str().size() << " err " << err.str().size()
                  << "\n"
                  << out.str() << err.str();
        at = newline + 1 + size;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
