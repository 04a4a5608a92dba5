// quorvane-match-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process, and saves in DIR the roster with an empty team and with a full one, the
// matchmaking screen, and the result panel after a whole battle played by taps. Exits 1 when a
// screenshot is missing or blank, or the match did not get that far.
//
// One window size per run: the battle's meshes and the interface's textures are cached for the
// whole process, and a second window would bring a second GL context they do not belong to.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/AppView.h"
#include "battle_scene/BattleView.h"
#include "host/app/SdlHost.h"
#include "host/audio/RecordingAudioDevice.h"
#include "host/gfx/Picture.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ReferenceServer.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"

namespace {

using namespace Quorvane;
using Presentation::AppScreen;

constexpr float Frame = 1.0f / 60.0f;
constexpr const char* Password = "gizli123";

// A picture counts as drawn when it has a good number of distinct colours.
bool LooksDrawn(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto image = Host::DecodePicture(bytes);
    if (!image) {
        return false;
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image->Pixels.size(); i += 4 * 7) {
        colours.insert(uint32_t(image->Pixels[i]) | uint32_t(image->Pixels[i + 1]) << 8 |
                       uint32_t(image->Pixels[i + 2]) << 16);
    }
    return colours.size() > 50;
}

class ShotRun {
public:
    ShotRun(Host::SdlHost& host, App::AppView& view, std::filesystem::path dir, std::string size)
        : _host(host), _view(view), _dir(std::move(dir)), _size(std::move(size)) {}

    void Frames(float seconds, float step = Frame) {
        for (float t = 0; t < seconds; t += step) {
            _host.RunOneFrame(step);
        }
    }
    // Runs frames until `done` holds, for at most `seconds` of game time.
    template <class Done>
    bool Until(Done done, float seconds) {
        for (float t = 0; t < seconds && !done(); t += Frame) {
            _host.RunOneFrame(Frame);
        }
        return done();
    }

    bool Shoot(const std::string& name) {
        const auto path = _dir / (name + "-" + _size + ".png");
        _host.App().CaptureScreenshot(path);
        _host.RunOneFrame(Frame);
        const bool drawn = LooksDrawn(path);
        std::printf("%s: %s\n", path.string().c_str(), drawn ? "drawn" : "MISSING OR BLANK");
        return drawn;
    }

    bool Tap(std::string_view path) {
        const Host::Ui::Element* element = Host::Testing::FindElement(_view.Interface(), path);
        if (element == nullptr) {
            std::fprintf(stderr, "quorvane-match-shots: nothing to tap on %s\n", std::string(path).c_str());
            return false;
        }
        TapPixel(Host::Testing::ScreenCentre(_view.Interface(), *element));
        Frames(0.3f); // what the tap opened has faded in
        return true;
    }

    bool Enter(const std::string& user) {
        Host::Ui::Element* name = Host::Testing::FindElement(_view.Interface(), "UserName");
        Host::Ui::Element* password = Host::Testing::FindElement(_view.Interface(), "Password");
        if (name == nullptr || password == nullptr) {
            return false;
        }
        name->Get<Host::Ui::InputField>()->Text = user;
        password->Get<Host::Ui::InputField>()->Text = Password;
        return Tap("Submit") && Until([this] { return _view.Flow().Screen() == AppScreen::Roster; }, 10) &&
               (Frames(1.0f), true);
    }

    // Takes off the team a new account comes with.
    bool EmptyTeam() {
        const std::vector<std::string> brought = _view.Flow().Team();
        for (const std::string& member : brought) {
            if (!Tap("Card_" + member + "/Take")) {
                return false;
            }
        }
        Frames(0.5f);
        return _view.Flow().Team().empty();
    }

    bool PickTeam() {
        for (const char* member : {"NeonRay", "VoltEdge", "ByteHex"}) {
            if (!Tap("Card_" + std::string(member) + "/Take")) {
                return false;
            }
        }
        Frames(0.5f);
        return _view.Flow().IsTeamReady();
    }

    bool ToSearch() { return Tap("Start") && (Frames(1.6f), _view.Flow().Screen() == AppScreen::Matchmaking); }

    // Waits for the battle, plays it to its end and waits for the result panel to fade in.
    bool ToResult() {
        if (!Until([this] { return _view.Battle() != nullptr && _view.Battle()->GetBattle() != nullptr; }, 30)) {
            return false;
        }
        BattleScene::BattleView& battle = *_view.Battle();
        BattleScene::Testing::ScriptedPlayer player(battle, _host, [this](glm::vec2 pixel) {
            TapPixel(pixel);
            Frames(0.2f, 0.05f);
        });
        for (int step = 0; step < 4000 && !battle.FinishReported(); ++step) {
            if (battle.GetPresenter()->IsPlayerTurn() && battle.GetBattle()->Outcome() == Core::BattleOutcome::Ongoing) {
                player.PlayTurn();
            } else {
                _host.RunOneFrame(0.05f);
            }
        }
        const bool shown = Until(
            [this] { return Host::Testing::FindElement(_view.Interface(), "ResultScreen") != nullptr; }, 20);
        Frames(0.6f);
        return battle.FinishReported() && shown;
    }

private:
    void TapPixel(glm::vec2 pixel) {
        _host.Input().Tap(pixel.x, pixel.y);
        _host.RunOneFrame(Frame);
        _host.RunOneFrame(Frame);
    }

    Host::SdlHost& _host;
    App::AppView& _view;
    std::filesystem::path _dir;
    std::string _size;
};

// Registers the account on the server through a client of its own, before the game signs in.
bool Register(const std::string& origin, const std::string& user) {
    Host::HttpClient http;
    Server::GameServer client(http, origin);
    bool done = false, ok = false;
    client.Register(user, "", Password, [&](bool success, const std::string&) {
        done = true;
        ok = success;
    });
    for (int i = 0; i < 5000 && !done; ++i) {
        http.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ok;
}

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string user = "ekran" + size;
    if (!Register(origin, user)) {
        std::fprintf(stderr, "quorvane-match-shots: the account %s could not be made\n", user.c_str());
        return false;
    }
    Host::SdlHostOptions options;
    options.Title = "Quorvane";
    options.Width = width;
    options.Height = height;
    options.AssetsRoot = dir / "no-assets";
    std::string error;
    auto host = Host::SdlHost::Create(options, error);
    if (!host) {
        std::fprintf(stderr, "quorvane-match-shots: %s\n", error.c_str());
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-shots-prefs-" + user);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::AppView::SplashSeconds + 0.3f);

    bool ok = run.Enter(user) && run.EmptyTeam() && run.Shoot("roster-empty");
    ok = ok && run.PickTeam() && run.Shoot("roster-full");
    ok = ok && run.ToSearch() && run.Shoot("matchmaking");
    ok = ok && run.ToResult() && run.Shoot("result");
    if (!ok) {
        std::fprintf(stderr, "quorvane-match-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc != 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
        width > 8192 || height > 8192) {
        std::fprintf(stderr, "usage: quorvane-match-shots DIR WIDTHxHEIGHT\n");
        return 2;
    }
    App::Testing::ReferenceServer server;
    return ShootAt(argv[1], server.Origin(), width, height) ? 0 : 1;
}
