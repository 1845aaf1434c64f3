// The batch protocol's lines, whatever they hold: every line written is JSON and the registers
// it reports keep their form after each input line.
#include "Check.h"
#include "app/Batch.h"
#include "unit/batch/JsonLine.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

using namespace calc;

namespace {

// A broken rule aborts here, so the fuzzer keeps the input. The checks mirror checkEngineState,
// but they see the values only after their trip through JSON text.
void checkStateLine(const test::JsonObject& o)
{
    fuzz::check(fuzz::isRegisterText(test::text(o, "RegX")), "RegX is a register text");
    fuzz::check(fuzz::isRegisterText(test::text(o, "RegY")), "RegY is a register text");
    fuzz::check(fuzz::isRegisterText(test::text(o, "RegM")), "RegM is a register text");
    for (const char* sign : {"SignX", "SignY", "SignM"}) {
        const long long value = test::number(o, sign);
        fuzz::check(value == 1 || value == -1, "a sign is +1 or -1");
    }
    const long long digitCount = test::number(o, "DigitCount");
    fuzz::check(digitCount >= 0 && digitCount <= 8, "DigitCount within 0..8");
    const long long opState = test::number(o, "OpState");
    fuzz::check(opState >= 0 && opState <= 3, "OpState within 0..3");
    // States 1 and 2 need an operation: OpState 2 with an empty PendingOp fails, while 0 and 3
    // pass with or without one.
    fuzz::check(opState == 0 || opState == 3 || !test::text(o, "PendingOp").empty(),
                "an operand is awaited only for a pending operation");
}

// The lines one input line wrote; ":log" after it shows the log still holds its line in progress.
void checkOutput(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    bool logSeen = false;
    while (std::getline(lines, line)) {
        test::JsonObject o;
        try {
            o = test::parseJsonLine(line);
        } catch (...) {
            fuzz::check(false, "every line written is one JSON object");
        }
        // Clipboard and log lines carry no registers, so only lines with RegX are checked as a
        // state.
        if (o.count("RegX") != 0)
            checkStateLine(o);
        if (const auto log = o.find("log"); log != o.end()) {
            fuzz::check(!std::get<std::vector<std::string>>(log->second).empty(), "the log keeps its line in progress");
            logSeen = true;
        }
    }
    fuzz::check(logSeen, ":log writes the log");
}

} // namespace

// Each input gets a new session, so a saved input replays on its own; the lines within one input
// share registers, settings and log.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ostringstream out;
    std::ostringstream err;
    BatchSession session(out, err);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        // Emptied for each line, so that checkOutput sees only what this line and its ":log"
        // wrote.
        out.str("");
        session.runLine(input.substr(0, end));
        // ":log" runs as a line of its own, because a leading ":paste" would take it as clipboard
        // text.
        session.runLine(":log");
        checkOutput(out.str());
        // Without the npos case, end + 1 would wrap to 0 for a last line with no newline, nothing
        // would be removed and the loop would not end.
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return 0;
}
