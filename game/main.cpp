// quorvane: the game. Opens the window on the splash and the title screen; the developer tools
// act when their arguments are given (see --help).
#include "app/AppView.h"
#include "app/CommandLine.h"
#include "gameclient/ServerOrigin.h"
#include "host/app/SdlHost.h"
#include "host/assets/AssetStore.h"
#include "host/audio/SdlAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tools/ScreenTour.h"
#include "tools/ScreenshotOnCue.h"
#include "tools/ServerSmokeTest.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Quorvane;

// Preferences and settings live in the platform's per-user folder, never next to the program.
std::filesystem::path PreferenceFolder() {
    char* path = SDL_GetPrefPath("Tavlo", "Quorvane");
    if (path == nullptr) {
        return std::filesystem::temp_directory_path() / "quorvane";
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

// The folder of the running program, to find the data installed beside it; empty when unknown.
std::filesystem::path ProgramFolder() {
    char* path = SDL_GetBasePath();
    if (path == nullptr) {
        return {};
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const App::CommandLineResult parsed = App::ParseCommandLine(arguments);
    if (!parsed.Options) {
        std::fprintf(stderr, "quorvane: %s\n%s", parsed.Error.c_str(), App::Usage);
        return 2;
    }
    const App::CommandLine& options = *parsed.Options;
    if (options.ShowHelp) {
        std::fputs(App::Usage, stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("quorvane %s\n", std::string(Host::Application::BuildVersion()).c_str());
        return 0;
    }

    const std::filesystem::path preferences = PreferenceFolder();
    const std::filesystem::path settingsFile = preferences / "settings.json";
    const Server::ServerOriginChoice origin =
        Server::ResolveServerOrigin(arguments, std::getenv("QUORVANE_SERVER"), settingsFile);
    for (const std::string& problem : origin.problems) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
    }

    // The sound device and the preference store outlive the host and everything it runs.
    Host::SdlAudioDevice audio;
    Host::PreferenceStore store(preferences);
    Host::SdlHostOptions window;
    window.Title = "Quorvane";
    window.Width = options.Width;
    window.Height = options.Height;
    window.Fullscreen = options.Fullscreen;
    window.Density = options.Density;
    window.Arguments = arguments;
    window.AssetsRoot = options.Assets.value_or(Host::DefaultAssetsRoot(ProgramFolder()));
    std::string error;
    auto host = Host::SdlHost::Create(window, error);
    if (!host) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 1;
    }
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin.origin});
    host->Add<Tools::ScreenTour>(view, Tools::TourSettings::Load(settingsFile));
    host->Add<Tools::ScreenshotOnCue>();
    host->Add<Tools::ServerSmokeTest>(view.Http(), origin.origin, Tools::SmokeTestSettings::Load(settingsFile));
    return host->Run();
}
