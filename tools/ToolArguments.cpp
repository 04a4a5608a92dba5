/*
 * Finds options in a flat list of command-line words and parses a duration. An option that is
 * absent or a text that is malformed yields an empty result, not an exception.
 */
#include "tools/ToolArguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/StdCompat.h"

namespace Quorvane::Tools {

std::optional<std::string> ArgumentValue(const std::vector<std::string>& arguments, std::string_view name) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name) {
            return arguments[i + 1];
        }
    }
    return std::nullopt;
}

bool HasArgument(const std::vector<std::string>& arguments, std::string_view name) {
    return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
}

std::optional<float> ParseSeconds(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = Foundation::FixedFromChars(text.data(), end, value);
    // The whole text must be consumed: "2s" stops at the s and gives none.
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace Quorvane::Tools
