/*
 * Works out the application's answers that need more than a stored value: a usable density, a safe
 * area that stays inside the current screen size, and whether an address may be passed to the
 * backend's LaunchUrl.
 */
#include "host/app/Application.h"

#include <algorithm>
#include <cctype>

#include "host/app/BuildVersion.h"

namespace Quorvane::Host {

Application::Application(std::string platformName, std::vector<std::string> arguments)
    : _version(BuildVersion()), _platform(std::move(platformName)), _arguments(std::move(arguments)) {}

std::string_view Application::BuildVersion() { return QUORVANE_BUILD_VERSION; }

void Application::SetDensity(float density) {
    // NaN fails both comparisons and so gives 1. Values out of range are not clamped: 10 gives 1,
    // not 8.
    _density = density >= MinimumDensity && density <= MaximumDensity ? density : 1.0f;
}

ScreenRect Application::SafeArea() const {
    const ScreenRect screen{0, 0, float(_screenWidth), float(_screenHeight)};
    if (!_safeAreaOverride) {
        return screen;
    }
    const ScreenRect& area = *_safeAreaOverride;
    const float x0 = std::clamp(area.X, 0.0f, screen.Width), y0 = std::clamp(area.Y, 0.0f, screen.Height);
    // The far edge starts from the unclamped X and never falls below x0, so the width cannot be
    // negative: X = -10 with width 50 gives 0 to 40.
    const float x1 = std::clamp(area.X + area.Width, x0, screen.Width);
    const float y1 = std::clamp(area.Y + area.Height, y0, screen.Height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Application::IsWebUrl(std::string_view url) {
    const auto startsWith = [url](std::string_view prefix) {
        return url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char p, char c) {
                   return p == std::tolower(static_cast<unsigned char>(c));
               });
    };
    // Control characters and spaces have no place in an address and could split a command line.
    const bool clean = std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte != 0x7F;
    });
    return clean && (startsWith("http://") || startsWith("https://"));
}

bool Application::OpenUrl(std::string_view url) { return IsWebUrl(url) && LaunchUrl(std::string(url)); }

} // namespace Quorvane::Host
