#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quorvane::Server {

// A whole decimal number with an optional leading sign, nothing else around it, within 32 bits.
std::optional<int32_t> ParseDecimal(std::string_view text);

} // namespace Quorvane::Server
