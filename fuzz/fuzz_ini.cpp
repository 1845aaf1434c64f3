// The settings file as anyone may have edited it: a write changes its own key and nothing else,
// and a load followed by a full save reaches a fixed point at once.
#include "Check.h"
#include "ScratchDir.h"
#include "shell/IniFile.h"
#include "shell/SettingsStore.h"
#include "unit/shell/FakeSettingsHost.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace calc;

namespace {

std::string loadAndSave(const std::filesystem::path& programDir)
{
    test::FakeSettingsHost host;
    SettingsStore store(host, programDir);
    store.load();
    store.save();
    return fuzz::ScratchDir::get(settingsFilePath(programDir));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchDir scratch;
    const std::filesystem::path ini = settingsFilePath(scratch.dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    fuzz::ScratchDir::put(ini, bytes);
    const std::array<const char*, 5> keys = {"Tray", "RM", "FileSound", "Size1", "NoCopyPrg"};
    std::array<std::string, keys.size()> before;
    {
        IniFile file(ini, {"Tray", "RM"});
        for (std::size_t i = 0; i < keys.size(); ++i)
            before[i] = file.read("Settings", keys[i], "\x01none");
        // Blanks at the end and the byte the code page leaves undefined.
        const std::string value = "v\xC2\x98 ";
        fuzz::check(file.write("Settings", "Tray", value), "a key can be written");
        fuzz::check(file.read("Settings", "Tray", "") == value, "the kept copy reads what was written");
    }
    {
        const IniFile fresh(ini);
        fuzz::check(fresh.read("Settings", "Tray", "") == "v\xC2\x98 ", "the file reads what was written");
        for (std::size_t i = 1; i < keys.size(); ++i)
            fuzz::check(fresh.read("Settings", keys[i], "\x01none") == before[i], "the other keys are untouched");
    }

    fuzz::ScratchDir::put(ini, bytes);
    const std::string once = loadAndSave(scratch.dir);
    fuzz::check(loadAndSave(scratch.dir) == once, "a second load and save change nothing");
    return 0;
}
