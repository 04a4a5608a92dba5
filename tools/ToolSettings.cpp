/*
 * Gives the tools one shared way to read settings: the text comes back whole or not at all, and
 * empty values leave defaults alone.
 */
#include "tools/ToolSettings.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace Quorvane::Tools {

namespace {

// 65536 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t MaxSettingsBytes = 64 * 1024;

} // namespace

std::optional<std::string> ReadSettingsText(const std::filesystem::path& settingsFile) {
    std::error_code error;
    // The overloads with an error code report a failure instead of throwing, so an unreadable path
    // ends as "no settings".
    if (!std::filesystem::is_regular_file(settingsFile, error) ||
        std::filesystem::file_size(settingsFile, error) > MaxSettingsBytes || error) {
        return std::nullopt;
    }
    std::ifstream in(settingsFile, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void KeepIfSet(std::string& value, const std::string& setting) {
    if (!setting.empty()) {
        value = setting;
    }
}

} // namespace Quorvane::Tools
