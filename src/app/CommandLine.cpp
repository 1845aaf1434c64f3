/*
 * Turns the arguments into a start request and builds the texts for the help, the version and an
 * unknown option. The parser goes from left to right: help, version or an unknown argument ends it
 * at once, while the batch option and the toolkit's options let it go on. Nothing is printed or
 * started here; the caller gets the request or the text back.
 */
#include "app/CommandLine.h"

#include "Version.h"

#include <array>

namespace calc {

namespace {

// The toolkit's options that take a value, and those that stand alone (one or two leading dashes).
constexpr std::array<std::string_view, 11> kToolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin",     "display", "style", "stylesheet",
    "session",  "qwindowgeometry",    "qwindowtitle",  "qwindowicon"};
constexpr std::array<std::string_view, 5> kToolkitFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

std::string_view withoutDashes(std::string_view argument)
{
    // The double dash is tested first because it also begins with a single one: otherwise
    // "--style" would become "-style" and match no list. At most two dashes go.
    if (argument.starts_with("--"))
        return argument.substr(2);
    if (argument.starts_with("-"))
        return argument.substr(1);
    return argument;
}

template <std::size_t N> bool contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::string_view n : names) {
        if (n == name)
            return true;
    }
    return false;
}

} // namespace

// The first deciding argument wins: "--batch --help" gives Help, and an unknown option before
// "--help" gives BadArgument. With no arguments the request keeps its default, Window.
StartRequest parseCommandLine(const std::vector<std::string_view>& arguments)
{
    StartRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h" || argument == "-?")
            return {StartMode::Help, {}};
        if (argument == "--version" || argument == "-v")
            return {StartMode::Version, {}};
        if (argument == "--batch") {
            request.mode = StartMode::Batch;
            continue;
        }
        // Equal to the argument when there was no dash to strip, so a bare word such as "style" is
        // not taken for an option and ends as BadArgument.
        const std::string_view name = withoutDashes(argument);
        if (name != argument && contains(kToolkitFlags, name))
            continue;
        // The option must have a value after it: a final "-style" falls through to BadArgument.
        // Otherwise the extra step of i consumes the value unread, so in "-style fusion" the word
        // "fusion" is not judged as an argument of its own.
        if (name != argument && contains(kToolkitOptionsWithValue, name) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        // Copied into a string, so the request does not depend on the caller's text staying alive.
        return {StartMode::BadArgument, std::string(argument)};
    }
    return request;
}

std::string usageText()
{
    return std::string("Использование: calc_tr48 [--batch | --help | --version]\n"
                       "Эмулятор настольного калькулятора: окно с клавишами, индикатором и лентой.\n"
                       "\n"
                       "  --batch     без окна: читает нажатия клавиш со стандартного ввода\n"
                       "              (клавиши через пробел, например 2 + 3 =) и пишет на\n"
                       "              стандартный вывод индикатор и ленту в строках JSON\n"
                       "  --help      эта справка\n"
                       "  --version   версия программы\n"
                       "\n"
                       "Файлы:\n"
                       "  Если папка Sys рядом с программой доступна для записи (переносная копия,\n"
                       "  сборка), настройки лежат в Sys/sys.ini, лента в Sys/log.txt рядом с ней.\n"
                       "  Иначе (установленная копия) настройки в $XDG_CONFIG_HOME/Calc_TR48/sys.ini\n"
                       "  (обычно ~/.config), лента в $XDG_STATE_HOME/Calc_TR48/log.txt\n"
                       "  (обычно ~/.local/state); звуки и справка берутся из share/calc_tr48.\n"
                       "\n"
                       "Usage: calc_tr48 [--batch | --help | --version]\n"
                       "A desk calculator emulator: a window with keys, a display and a paper log.\n"
                       "\n"
                       "  --batch     no window: reads key presses from standard input (keys\n"
                       "              separated by blanks, e.g. 2 + 3 =) and writes the display and\n"
                       "              the log to standard output as JSON lines\n"
                       "  --help      this help\n"
                       "  --version   the program's version\n"
                       "\n"
                       "Files:\n"
                       "  When the Sys folder beside the program is writable (a portable copy, a\n"
                       "  build), the settings are Sys/sys.ini and the log Sys/log.txt there.\n"
                       "  Otherwise (an installed copy) the settings are\n"
                       "  $XDG_CONFIG_HOME/Calc_TR48/sys.ini (usually ~/.config) and the log\n"
                       "  $XDG_STATE_HOME/Calc_TR48/log.txt (usually ~/.local/state); the sounds\n"
                       "  and help come from share/calc_tr48.\n");
}

std::string versionText()
{
    return std::string("calc_tr48 ") + kProgramVersion + "\n";
}

std::string badArgumentText(std::string_view argument)
{
    // A string_view cannot be joined to a literal with +, hence the explicit string.
    return "calc_tr48: неизвестный параметр (unknown option) «" + std::string(argument) +
           "»; см. (see) calc_tr48 --help\n";
}

} // namespace calc
