/*
 * Picks the origin of the game server from the arguments, the environment, the settings file and
 * the built-in default, in that order. ResolveServerOrigin runs the candidates through one lambda,
 * which passes them to NormaliseOrigin, keeps the first that it accepts and notes a problem for
 * one it refuses. The helpers that read the arguments and the file add to the same problem list,
 * so its lines follow the order of the search.
 */
#include "gameclient/ServerOrigin.h"

#include "wire/Json.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace Quorvane::Server {

namespace {

constexpr std::string_view ServerOption = "--server";
constexpr std::uintmax_t MaxSettingsBytes = 64 * 1024;

struct Settings {
    std::string server;
    static constexpr auto JsonFields() { return std::tuple{Wire::Json::Key("server", &Settings::server)}; }
};

// The value of the last "--server" option; none when there is none.
std::optional<std::string> ArgumentValue(const std::vector<std::string>& args, std::vector<std::string>& problems) {
    std::optional<std::string> value;
    // A later option replaces an earlier one: "--server a --server=b" gives b. A trailing
    // "--server" without an address reports a problem but keeps the value found before it.
    // "--server=" gives an empty text, which still counts as a value and is refused later with a
    // problem line.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == ServerOption) {
            if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                problems.emplace_back("--server needs an address, e.g. --server https://oyun.example");
            }
        } else if (arg.rfind(std::string(ServerOption) + "=", 0) == 0) {
            value = arg.substr(ServerOption.size() + 1);
        }
    }
    return value;
}

std::optional<std::string> SettingsValue(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt; // no settings file is the usual case
    }
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // All three failures share one report. The size is checked before the text is read, so a file
    // over 64 KiB is never loaded into memory.
    if (error || size > MaxSettingsBytes || !in) {
        problems.push_back(file.string() + ": cannot be read");
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto settings = Wire::Json::Read<Settings>(text);
    if (!settings) {
        problems.push_back(file.string() + ": expected a JSON object such as {\"server\":\"https://oyun.example\"}");
        return std::nullopt;
    }
    // An empty "server" counts as not set, so it falls through to the default without a problem
    // line.
    if (settings->server.empty()) {
        return std::nullopt;
    }
    return settings->server;
}

} // namespace

std::optional<std::string> NormaliseOrigin(std::string_view text) {
    const bool https = text.rfind("https://", 0) == 0;
    if (!https && text.rfind("http://", 0) != 0) {
        return std::nullopt;
    }
    const size_t schemeLength = https ? 8 : 7;
    while (text.size() > schemeLength && text.back() == '/') {
        text.remove_suffix(1);
    }
    const std::string_view rest = text.substr(schemeLength);
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') {
        return std::nullopt;
    }
    for (const char c : rest) {
        // Without the unsigned cast, bytes of UTF-8 text could be negative where char is signed
        // and would be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '?' || c == '#') {
            return std::nullopt;
        }
    }
    return std::string(text);
}

ServerOriginChoice ResolveServerOrigin(const std::vector<std::string>& args, const char* environmentValue,
                                       const std::filesystem::path& settingsFile) {
    ServerOriginChoice choice;
    const auto consider = [&](const std::optional<std::string>& value, std::string_view source) {
        if (!value || !choice.origin.empty()) {
            return;
        }
        if (auto origin = NormaliseOrigin(*value)) {
            choice.origin = std::move(*origin);
        } else {
            choice.problems.push_back(std::string(source) + ": \"" + *value +
                                      "\" is not an http:// or https:// address; ignored");
        }
    };
    consider(ArgumentValue(args, choice.problems), "--server");
    if (environmentValue != nullptr && *environmentValue != '\0') {
        consider(std::string(environmentValue), "QUORVANE_SERVER");
    }
    // The file is opened only when nothing before it was usable, so a broken one goes unreported
    // when an argument or the environment already decided.
    if (choice.origin.empty()) {
        consider(SettingsValue(settingsFile, choice.problems), settingsFile.string());
    }
    if (choice.origin.empty()) {
        choice.origin = DefaultServerOrigin;
    }
    return choice;
}

} // namespace Quorvane::Server
