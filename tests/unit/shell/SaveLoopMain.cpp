// Saves the settings over and over until it is killed: the crash test kills it at random moments
// and then loads what it left.
#include "FakeSettingsHost.h"

#include "shell/SettingsStore.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 64;
    calc::test::FakeSettingsHost host;
    calc::SettingsStore store(host, std::filesystem::path(argv[1]));
    for (int i = 0;; ++i) {
        store.setWindowPosition({i, -i});
        store.setMemory({i % 2 == 0 ? 1 : -1, std::to_string(i % 100000) + ".5"});
        store.setFlag(calc::sizeSetting(1 + i % 4), true);
        store.setInteger(calc::Setting::EOkr, i % 15 - 7);
        store.setText(calc::Setting::FileSound, "Щелчок" + std::to_string(i) + ".wav");
        if (!store.save())
            return 2;
        host.calls.clear();
    }
}
