// The batch protocol's lines, whatever they hold: the registers keep their form after each one.
#include "Check.h"
#include "app/Batch.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ostringstream out;
    std::ostringstream err;
    BatchSession session(out, err);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        session.runLine(input.substr(0, end));
        fuzz::checkEngineState(session.engine().state());
        fuzz::check(session.log().lineCount() >= 1, "the log keeps its line in progress");
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return 0;
}
