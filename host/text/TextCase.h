#pragma once

#include <string>
#include <string_view>

namespace Quorvane::Host {

// Upper case by the culture-independent Unicode rules: "ı" and "i" both become "I", so
// "Senin takımın" reads "SENIN TAKIMIN" whatever the device's language is.
std::string ToUpperInvariant(std::string_view text);

} // namespace Quorvane::Host
