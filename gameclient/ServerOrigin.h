#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Server {

// The local reference server, used when nothing else names one.
inline constexpr std::string_view DefaultServerOrigin = "http://127.0.0.1:8080";

// Where the game server lives and what was wrong with the places that were looked at first.
struct ServerOriginChoice {
    std::string origin;
    std::vector<std::string> problems; // one line each, for the log or the console
};

// An http:// or https:// origin with a host, trailing slashes dropped (request paths start with
// "/"); none for anything else, including texts with a query, a fragment, spaces or control
// characters.
std::optional<std::string> NormaliseOrigin(std::string_view text);

// The first usable origin of: "--server URL" (or "--server=URL") in the arguments, the value of
// the environment variable QUORVANE_SERVER (pass what getenv returned, or null), the "server" key
// of the settings file (JSON, e.g. {"server":"https://oyun.example"}; a missing file is normal),
// and finally the default. A value that is present but unusable is skipped with a problem line.
ServerOriginChoice ResolveServerOrigin(const std::vector<std::string>& args, const char* environmentValue,
                                       const std::filesystem::path& settingsFile);

} // namespace Quorvane::Server
