#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Quorvane::Core {

// Thrown when a battle object is built from arguments that can never make a valid one (an arena
// without rows, duplicate unit ids, an unknown character). The message is the Turkish text shown
// in logs; ParamName names the offending argument.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), _paramName(std::move(paramName)) {}

    const std::string& ParamName() const noexcept { return _paramName; }

private:
    std::string _paramName;
};

} // namespace Quorvane::Core
