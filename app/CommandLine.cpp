/*
 * Turns the program's arguments into a CommandLine, or into an error text for the first argument
 * it can't accept. ParseCommandLine walks the arguments once from left to right and hands window
 * sizes and densities to ParseWindowSize and ParseDensity, which accept a text only when the whole
 * of it is valid. Options that are read elsewhere, such as the server address and the tools'
 * arguments, are stepped over here so that they don't count as unknown.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <tuple>

#include "foundation/StdCompat.h"
#include "host/app/Application.h"

namespace Quorvane::App {

namespace {

constexpr int32_t MaxWindowSide = 16384;

// The developer tools' arguments that take the following argument as their value; given last,
// they have none and are ignored.
constexpr std::array<std::string_view, 6> ToolOptionsWithValue = {"-tour",      "-tourUser", "-tourPass",
                                                                  "-tourClaim", "-shot",     "-shotAfter"};

bool Is(std::string_view argument, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), argument) != names.end();
}

// The whole text has to be the number: from_chars stops at the first character it can't use, so
// "1080p" leaves `end` short of the text's end and gives none, as do an empty text, a number too
// big for int32_t and one outside 1 to MaxWindowSide.
std::optional<int32_t> Side(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > MaxWindowSide) {
        return std::nullopt;
    }
    return value;
}

} // namespace

const char* const Usage =
    "usage: quorvane [options]\n"
    "  --server URL          game server origin (else $QUORVANE_SERVER, settings.json, "
    "http://127.0.0.1:8080)\n"
    "  --window WIDTHxHEIGHT window size in pixels (default 1280x720; the window is resizable)\n"
    "  --fullscreen          fill the desktop\n"
    "  --density PIXELS      pixels per dp (e.g. 2.625 for a phone; default: the display's)\n"
    "  --assets DIR          packaged assets folder (default: the installed share/quorvane/assets,\n"
    "                        else ./assets; every asset is optional)\n"
    "  --version             print the version and exit\n"
    "  --help                print this help and exit\n"
    "developer tools:\n"
    "  -shot FILE.png        save a screenshot after -shotAfter SECONDS (default 3) and quit\n"
    "  -netcheck             register, sign in and try a wrong password against the server, then quit\n"
    "  -tour DIR             walk through every screen, save a screenshot of each in DIR and quit;\n"
    "                        -tourUser NAME -tourPass PASSWORD sign in on the server first,\n"
    "                        -tourClaim ANY also claims the first waiting reward\n";

std::optional<std::pair<int32_t, int32_t>> ParseWindowSize(std::string_view text) {
    // The split is at the first lower-case x: "1920x1080" gives "1920" and "1080", while
    // "1920x1080x2" leaves "1080x2" as the second part, which Side rejects. A missing side is an
    // empty text and fails too.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = Side(text.substr(0, x));
    const auto height = Side(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

std::optional<float> ParseDensity(std::string_view text) {
    float value = 0;
    const auto [end, error] = Foundation::FixedFromChars(text.data(), text.data() + text.size(), value);
    // Negated comparisons, so that a NaN, which compares false with everything, is rejected as
    // well.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= Host::Application::MinimumDensity) ||
        !(value <= Host::Application::MaximumDensity)) {
        return std::nullopt;
    }
    return value;
}

// A repeated option overrides the earlier one. Parsing goes on after --help and --version, so a
// wrong argument behind them still ends in an error.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine options;
    const auto fail = [](std::string error) { return CommandLineResult{std::nullopt, std::move(error)}; };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (Is(argument, {"--help", "-h"})) {
            options.ShowHelp = true;
        } else if (argument == "--version") {
            options.ShowVersion = true;
        } else if (argument == "--fullscreen") {
            options.Fullscreen = true;
        } else if (argument == "-netcheck" || argument.rfind("--server=", 0) == 0) {
            continue; // read by the smoke test, and with the other places the server address can come from
        } else if (std::find(ToolOptionsWithValue.begin(), ToolOptionsWithValue.end(), argument) !=
                   ToolOptionsWithValue.end()) {
            // Skips the value too, or the folder given to -tour would come up as an unknown option
            // in the next round.
            i += hasValue ? 1 : 0; // read by the tools
        } else if (Is(argument, {"--server", "--window", "--density", "--assets"})) {
            if (!hasValue) {
                return fail(std::string(argument) + " needs a value");
            }
            // Steps onto the value, so the loop goes on behind it; `argument` still views the
            // option's name. The next argument is taken whatever it looks like, even with a
            // leading dash. The value of --server matches no branch below and is only stepped
            // over.
            const std::string& value = arguments[++i];
            if (argument == "--window") {
                const auto size = ParseWindowSize(value);
                if (!size) {
                    return fail("--window expects WIDTHxHEIGHT, e.g. 1920x1080, not \"" + value + "\"");
                }
                std::tie(options.Width, options.Height) = *size;
            } else if (argument == "--density") {
                options.Density = ParseDensity(value);
                if (!options.Density) {
                    return fail("--density expects pixels per dp from 0.5 to 8, e.g. 2.625, not \"" + value + "\"");
                }
            } else if (argument == "--assets") {
                options.Assets = value;
            }
        } else {
            return fail("unknown option: " + std::string(argument));
        }
    }
    return {options, {}};
}

} // namespace Quorvane::App
