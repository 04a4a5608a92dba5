#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::App {

// The game's command line: window and asset options, the server address, and the developer
// tools' arguments, which are checked here and read by the tools themselves.
struct CommandLine {
    int32_t Width = 1280;
    int32_t Height = 720;
    bool Fullscreen = false;
    // Pixels per dp, for tests and the tour; none: the display's.
    std::optional<float> Density;
    // None: the installed data folder or ./assets (Host::DefaultAssetsRoot).
    std::optional<std::filesystem::path> Assets;
    bool ShowVersion = false;
    bool ShowHelp = false;
};

struct CommandLineResult {
    std::optional<CommandLine> Options; // none: `Error` says what was wrong
    std::string Error;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// A density ("2.625"): a decimal number in Host::Application's accepted range.
std::optional<float> ParseDensity(std::string_view text);

// A "WIDTHxHEIGHT" window size, each side 1 to 16384.
std::optional<std::pair<int32_t, int32_t>> ParseWindowSize(std::string_view text);

extern const char* const Usage;

} // namespace Quorvane::App
