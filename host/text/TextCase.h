#pragma once

#include <string>
#include <string_view>

namespace Quorvane::Host {

// Upper case by the culture-independent Unicode rules: "ı" and "i" both become "I", so
// "Senin takımın" reads "SENIN TAKIMIN" whatever the device's language is.
// Character names, tiers and class names use it.
std::string ToUpperInvariant(std::string_view text);

// Upper case as Turkish writes it: "i" becomes "İ" and "ı" becomes "I", every other letter as
// above, so "izleyici" reads "İZLEYİCİ". Turkish words shown in upper case use it: player names,
// arena names, the game's own phrases.
std::string ToUpperTurkish(std::string_view text);

} // namespace Quorvane::Host
