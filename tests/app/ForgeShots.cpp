// quorvane-forge-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against a scripted game server in this process,
// and saves in DIR the forge in each of its states (empty, filled, loading, charged, running, and
// after a success, a soft and a hard failure and a lost answer), the materials list and an item's
// detail. A scripted server, because the outcomes a shot needs must not be left to chance. Exits 1
// when a screenshot is missing or blank, or the run did not get that far.
//
// One window size per run: the interface's textures are cached for the whole process, and a
// second window would bring a second GL context they do not belong to.
#include "app/ForgePage.h"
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

constexpr const char* SynthesizePath = "/api/forge/synthesize";
constexpr const char* Recipes =
    R"({"maxLevel":4,"bonusPerLevel":1,"recipes":[)"
    R"({"fromLevel":0,"items":2,"izotop":10,"successPercent":90,"softFailurePercent":50},)"
    R"({"fromLevel":1,"items":3,"izotop":20,"successPercent":75,"softFailurePercent":50},)"
    R"({"fromLevel":2,"items":3,"izotop":35,"successPercent":55,"softFailurePercent":40},)"
    R"({"fromLevel":3,"items":4,"izotop":50,"successPercent":35,"softFailurePercent":30}]})";

std::string Profile(const std::string& items, int izotop) {
    return R"({"playerId":"p1","displayName":"Deniz","userName":"deniz","credits":1250,"izotop":)" +
           std::to_string(izotop) + R"(,"items":[)" + items +
           R"(],"selectedTeam":["NeonRay","IronBulk","VoltEdge"],"loadoutLines":["NeonRay=w_plazma,t_neon"]})";
}

constexpr const char* Holdings = R"({"key":"w_kiyam@1","count":5},{"key":"t_neon","count":3},)"
                                 R"({"key":"a_titan@2","count":2},{"key":"w_plazma","count":1},)"
                                 R"({"key":"t_atesbocegi@3","count":1},{"key":"a_faz","count":4})";
constexpr const char* AfterSuccess = R"({"key":"w_kiyam@2","count":3},{"key":"w_kiyam@1","count":2},)"
                                     R"({"key":"t_neon","count":3},{"key":"a_titan@2","count":2},)"
                                     R"({"key":"w_plazma","count":1},{"key":"a_faz","count":4})";

std::string Answer(const std::string& outcome, const std::string& produced = "") {
    return R"({"outcome":")" + outcome + R"(","producedKey":")" + produced + R"("})";
}

class ForgeRun : public ShotRun {
public:
    ForgeRun(Host::SdlHost& host, App::AppView& view, const std::filesystem::path& dir, const std::string& size,
             LoopbackServer& server, Relay& relay)
        : ShotRun(host, view, dir, size), _view(view), _server(server), _relay(relay) {}

    bool Idle() { return !_view.Parts().Menu.Forge().ForgeBusy() && _view.Http().InFlight() == 0; }
    // Loads the chamber and runs the reactor to the scripted answer.
    bool Outcome(const std::string& answer, const char* shot, bool lost = false) {
        _server.Reply("POST", SynthesizePath, {200, answer});
        _relay.SetAnswersLost(lost);
        const bool ok = Tap("ForgePage/Reactor/Load") && (Frames(3.5f), true) && Tap("ForgePage/Reactor/Run") &&
                        Until([this] { return Idle(); }, 10) && (Frames(0.6f), true) && Shoot(shot);
        _relay.SetAnswersLost(false);
        return ok;
    }
    bool Forge() {
        bool ok = Tap("TopBar/Menu") && Tap("MenuPanel/Tab_reaktor") &&
                  Until([this] { return _view.GameServer()->Recipes().has_value(); }, 10) && (Frames(0.5f), true) &&
                  Shoot("forge-empty");
        ok = ok && Tap("ForgePage/ForgeRow0/Pick") && (Frames(0.6f), true) && Shoot("forge-filled");
        ok = ok && Tap("ForgePage/Reactor/Load") && (Frames(0.5f), true) && Shoot("forge-loading");
        ok = ok && (Frames(2.0f), true) && Shoot("forge-charged");
        // The answer comes at once and waits for the run's 3.2 s: no request is kept open while the
        // slow software renderer draws, so the client's time-out never comes into it.
        _server.Reply("POST", SynthesizePath, {200, Answer("Success", "w_kiyam@2")});
        _server.Reply("GET", "/api/player/profile", {200, Profile(AfterSuccess, 100)});
        ok = ok && Tap("ForgePage/Reactor/Run") && (Frames(1.5f), true) && Shoot("forge-running");
        ok = ok && Until([this] { return Idle(); }, 10) && (Frames(0.6f), true) && Shoot("forge-success");
        ok = ok && Outcome(Answer("SoftFailure"), "forge-soft") && Outcome(Answer("Failure"), "forge-hard");
        return ok && Outcome(Answer("Success", "w_kiyam@3"), "forge-error", true);
    }
    bool Materials() {
        return Tap("MenuPanel/Tab_kartlar") && Tap("MenuPanel/Inv_malzeme") && (Frames(0.3f), true) &&
               Shoot("materials") && Tap("MaterialScroll/Material0") && (Frames(0.3f), true) && Shoot("item-detail");
    }

private:
    App::AppView& _view;
    LoopbackServer& _server;
    Relay& _relay;
};

bool ShootAt(const std::filesystem::path& dir, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    LoopbackServer server;
    Relay relay(uint16_t(server.Port()));
    server.Reply("POST", "/api/auth/login", {200, R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})"});
    server.Reply("GET", "/api/player/profile", {200, Profile(Holdings, 120)});
    server.Reply("GET", "/api/forge/recipes", {200, Recipes});
    auto host = Host::Testing::OpenShotWindow("quorvane-forge-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-forge-shots-prefs-" + size);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, relay.Origin(), false});
    ForgeRun run(*host, view, dir, size, server, relay);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);
    const bool ok = run.Enter("deniz") && run.Forge() && run.Materials();
    if (!ok) {
        std::fprintf(stderr, "quorvane-forge-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (!App::Testing::ReadShotArguments(argc, argv, "quorvane-forge-shots", width, height)) {
        return 2;
    }
    return ShootAt(argv[1], width, height) ? 0 : 1;
}
