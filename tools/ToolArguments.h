#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Tools {

// The argument that follows the first `name` (compared exactly); a name given as the very last
// argument has no value and counts as absent.
std::optional<std::string> ArgumentValue(const std::vector<std::string>& arguments, std::string_view name);
bool HasArgument(const std::vector<std::string>& arguments, std::string_view name);
// A decimal number of seconds ("2", "0.5"); none for anything else, infinities and NaN included.
std::optional<float> ParseSeconds(const std::string& text);

} // namespace Quorvane::Tools
