#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Quorvane::Tools {

// The text of the tools' JSON settings file; none when it is missing, not a regular file, or too
// large to be a settings file. Each tool reads its own keys from it.
std::optional<std::string> ReadSettingsText(const std::filesystem::path& settingsFile);

// Replaces `value` with `setting` unless the setting was left empty.
void KeepIfSet(std::string& value, const std::string& setting);

} // namespace Quorvane::Tools
