// Keys per second through pressKey in a realistic mix of digits, operations, "=" and "%".
// Goal: at least 200,000 keys/s, so that a key costs the engine a tiny part of a 16 ms frame.

#include "log/LogBuilder.h"
#include "log/MemoLog.h"
#include "support/RecordingHost.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using calc::test::RecordingHost;

// A working day's keys: entries with points and signs, chains, constants, percent, memory.
const std::vector<calc::Key>& keyMix()
{
    static const std::vector<calc::Key> keys = [] {
        const char* text = "1 2 3 4 . 5 6 + 7 8 9 * 1 2 = "
                           "5 % 4 5 6 - 7 8 = = "
                           "1 2 0 * 2 5 % "
                           "6 0 0 + 1 5 % "
                           "2 5 / 1 2 5 % 4 0 % "
                           "9 8 7 6 5 4 3 2 / 7 = "
                           "3 . 1 4 1 5 9 2 /-/ * 2 . 5 = "
                           "1 2 ПХ + 3 4 5 П+ "
                           "9 + SQRT = "
                           "2 7 3 + 5 7 2 = 7 6 8 = СК "
                           "1 5 + 2 0 - 1 0 = С";
        std::vector<calc::Key> out;
        std::istringstream in(text);
        std::string name;
        while (in >> name)
            out.push_back(calc::keyFromName(name).value());
        return out;
    }();
    return keys;
}

void BM_PressKey(benchmark::State& state)
{
    RecordingHost host;
    host.blinkTimerEnabled = false;
    calc::CalcEngine engine(host);
    const auto& keys = keyMix();
    for (auto _ : state) {
        for (const calc::Key key : keys)
            engine.pressKey(key);
        benchmark::DoNotOptimize(engine.state().regX);
        host.clearRecords();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
    state.counters["keys/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(keys.size())), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PressKey);

// The same keys with every event going on to the log builder, as in the window.
void BM_PressKeyWithLog(benchmark::State& state)
{
    RecordingHost host;
    host.blinkTimerEnabled = false;
    calc::CalcEngine engine(host);
    calc::MemoLog memo;
    calc::LogBuilder builder(memo, engine.state(), host);
    host.forwardLogEntry = [&builder](calc::LogEvent event) { builder.addLogEntry(event); };
    const auto& keys = keyMix();
    for (auto _ : state) {
        for (const calc::Key key : keys)
            engine.pressKey(key);
        benchmark::DoNotOptimize(memo.lastLine());
        host.clearRecords();
        memo.setLines({});
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
    state.counters["keys/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(keys.size())), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PressKeyWithLog);

} // namespace

BENCHMARK_MAIN();
