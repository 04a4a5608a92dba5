// quorvane-reveal-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) with the repository's packaged pictures against
// a scripted game server in this process, opens one box after another and saves in DIR the reward
// reveal of each kind of content: a Standart, a Nadir and an Efsanevi item, fragments, a whole
// character, izotop and credits, each as its celebration peaks and once it has settled. A scripted
// server, because what a box holds must not be left to chance. Exits 1 when a screenshot is
// missing or blank, or the run did not get that far.
//
// One window size per run: the interface's textures are cached for the whole process, and a
// second window would bring a second GL context they do not belong to.
#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/Relay.h"
#include "tests/app/ShotRun.h"
#include "tests/app/ShotTool.h"
#include "tests/support/LoopbackServer.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace Quorvane;
using App::Testing::Relay;
using App::Testing::ShotRun;
using Quorvane::Testing::LoopbackServer;

constexpr const char* Profile =
    R"({"playerId":"p1","displayName":"Deniz","userName":"deniz","credits":1250,"izotop":120,)"
    R"("unlockedCharacters":["NeonRay","IronBulk","VoltEdge"],"selectedTeam":["NeonRay","IronBulk","VoltEdge"]})";

struct Content {
    const char* Shot;
    const char* Opened;
    const char* Granted;
};

constexpr Content Contents[] = {
    {"reveal-item-standart", "Nabız Hançeri", R"({"kind":"Item","key":"w_nabiz","amount":1})"},
    {"reveal-item-nadir", "Ark Toplayıcı", R"({"kind":"Item","key":"w_ark","amount":1})"},
    {"reveal-item-efsanevi", "Kara Delik", R"({"kind":"Item","key":"t_kara","amount":1})"},
    {"reveal-fragment", "3 GlacierMind parçası", R"({"kind":"Fragment","key":"GlacierMind","amount":3})"},
    {"reveal-character", "PrismEcho açıldı!", R"({"kind":"Character","key":"PrismEcho","amount":1})"},
    {"reveal-izotop", "25 izotop", R"({"kind":"Izotop","key":"","amount":25})"},
    {"reveal-credits", "120 elmas", R"({"kind":"Credits","key":"","amount":120})"},
};

std::string Box(size_t index) {
    return R"([{"grantId":"b)" + std::to_string(index) + R"(","kind":"Box","sourceLabel":"Maç ödülü"}])";
}

std::string Claimed(size_t index, const Content& content) {
    return R"({"grantId":"b)" + std::to_string(index) + R"(","kind":"Box","opened":")" + content.Opened +
           R"(","granted":)" + content.Granted + "}";
}

bool Shows(App::AppView& view, std::string_view path) {
    return Host::Testing::FindElement(view.Interface(), path) != nullptr;
}

// Opens the box waiting in the first row, the server answering with `content`; shoots the reveal
// at its peak and settled, closes it and lets the next box come.
bool Reveal(ShotRun& run, App::AppView& view, LoopbackServer& server, size_t index) {
    const Content& content = Contents[index];
    server.Reply("POST", "/api/player/rewards/b" + std::to_string(index) + "/claim", {200, Claimed(index, content)});
    const bool shown = run.Until([&view] { return Shows(view, "MenuPanel/RewardRow_0"); }, 10) &&
                       run.Tap("MenuPanel/RewardRow_0/Claim") &&
                       run.Until([&view] { return Shows(view, "MenuPanel/Reveal"); }, 10);
    if (!shown) {
        return false;
    }
    server.Reply("GET", "/api/player/rewards", {200, Box(index + 1)});
    run.Frames(0.25f);
    const bool peak = run.Shoot(std::string(content.Shot) + "-peak");
    run.Frames(0.6f);
    return peak && run.Shoot(content.Shot) && run.Tap("MenuPanel/Reveal/Card/Ok") &&
           run.Until([&view] { return !Shows(view, "MenuPanel/Reveal"); }, 10);
}

bool ShootAt(const std::filesystem::path& dir, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    LoopbackServer server;
    Relay relay(uint16_t(server.Port()));
    server.Reply("POST", "/api/auth/login", {200, R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})"});
    server.Reply("GET", "/api/player/profile", {200, Profile});
    server.Reply("GET", "/api/player/rewards", {200, Box(0)});
    auto host = Host::Testing::OpenShotWindow("quorvane-reveal-shots", "Quorvane", dir, width, height, QUORVANE_ASSETS);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-reveal-shots-prefs-" + size);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, relay.Origin(), false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);
    bool ok = run.Enter("deniz") && run.Tap("TopBar/Menu") && run.Tap("MenuPanel/Tab_oduller");
    for (size_t i = 0; ok && i < std::size(Contents); ++i) {
        ok = Reveal(run, view, server, i);
    }
    if (!ok) {
        std::fprintf(stderr, "quorvane-reveal-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (!App::Testing::ReadShotArguments(argc, argv, "quorvane-reveal-shots", width, height)) {
        return 2;
    }
    return ShootAt(argv[1], width, height) ? 0 : 1;
}
