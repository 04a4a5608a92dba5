// quorvane-social-shots DIR WIDTHxHEIGHT: runs the game's shell on the real backend (with
// SDL_VIDEODRIVER=offscreen no display is needed) against the reference game server started in
// this process. Before the game signs in, a few other players give its player a history (matches
// won and lost by surrender) and friends (a friend, a request each way, later a duel invitation); then it
// saves in DIR the menu's history and friends pages, the latter after sending one more request. Exits 1 when a
// screenshot is missing or blank, or the run did not get that far.
#include "host/audio/RecordingAudioDevice.h"
#include "host/prefs/PreferenceStore.h"
#include "tests/app/ShotRun.h"
#include "tests/app/ShotTool.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Quorvane;
using App::Testing::ShotRun;

constexpr const char* Player = "gezgin";

// A player acting on the server through a client of its own, each call waited for.
class ApiPlayer {
public:
    ApiPlayer(const std::string& origin, const std::string& user) : _client(_http, origin) {
        _ok = App::Testing::RegisterAccount(origin, user);
        if (!_ok) {
            std::fprintf(stderr, "quorvane-social-shots: %s could not register\n", user.c_str());
        }
        Wait([&](Server::Done done) { _client.SignIn(user, App::Testing::ShotPassword, std::move(done)); });
    }

    bool Ok() const { return _ok; }
    Server::GameServer& Client() { return _client; }

    bool Wait(const std::function<void(Server::Done)>& call) {
        bool done = false, ok = false;
        call([&](bool success, const std::string& error) {
            done = true;
            ok = success;
            if (!success) {
                std::fprintf(stderr, "quorvane-social-shots: %s\n", error.c_str());
            }
        });
        _ok = _ok && Quorvane::Testing::StepUntil([this] { _http.Step(); }, [&done] { return done; }) && ok;
        return _ok;
    }
    // The friendship of the first entry of `list` after the lists were fetched.
    std::string FirstOf(std::vector<Server::Friend> Server::FriendList::*list) {
        if (!Wait([&](Server::Done done) { _client.FetchFriends(std::move(done)); }) ||
            (_client.Friends().value().*list).empty()) {
            _ok = false;
            return {};
        }
        return (_client.Friends().value().*list).front().friendshipId;
    }
    bool Queue() {
        return Wait([&](Server::Done done) {
            _client.QueueForMatch({"NeonRay", "VoltEdge", "ByteHex"}, std::move(done));
        });
    }
    // The match the server paired this player into, if any yet.
    std::optional<std::string> ActiveMatch() {
        Wait([&](Server::Done done) { _client.FetchActiveMatch(std::move(done)); });
        return _client.ActiveMatchId();
    }

private:
    Host::HttpClient _http;
    Server::GameServer _client;
    bool _ok = false;
};

// A match between the two that the loser gives up at once.
bool Duel(ApiPlayer& one, ApiPlayer& other, bool firstWins) {
    if (!one.Queue() || !other.Queue()) {
        return false;
    }
    std::optional<std::string> match;
    for (int attempt = 0; attempt < 200 && !(match = one.ActiveMatch()); ++attempt) {
        other.ActiveMatch();
    }
    if (!match || !other.ActiveMatch()) {
        return false;
    }
    ApiPlayer& loser = firstWins ? other : one;
    return loser.Wait([&](Server::Done done) { loser.Client().SurrenderMatch(*match, std::move(done)); });
}

// The player's history and friends, made by the others before the game signs in; `ece` becomes the
// player's friend. The friendship's id, or empty when something failed.
std::string Populate(const std::string& origin, ApiPlayer& ece) {
    ApiPlayer player(origin, Player);
    ApiPlayer rakip(origin, "karakurt"), kuzey(origin, "kuzey"), deniz(origin, "deniz");
    if (!player.Ok() || !rakip.Ok() || !ece.Ok() || !kuzey.Ok() || !deniz.Ok()) {
        return {};
    }
    for (const bool won : {true, true, false, true, false, false, true, true}) {
        if (!Duel(player, won ? rakip : ece, won)) {
            std::fprintf(stderr, "quorvane-social-shots: a match could not be played\n");
            return {};
        }
    }
    const auto request = [](ApiPlayer& from, const char* to) {
        return from.Wait([&](Server::Done done) { from.Client().SendFriendRequest(to, std::move(done)); });
    };
    bool ok = request(player, "ece") && request(kuzey, Player) && request(player, "deniz");
    const std::string friendship = ece.FirstOf(&Server::FriendList::incoming);
    ok = ok && ece.Wait([&](Server::Done done) { ece.Client().AcceptFriend(friendship, std::move(done)); });
    const std::string accepted = ece.FirstOf(&Server::FriendList::friends);
    return ok ? accepted : std::string();
}

bool ShootAt(const std::filesystem::path& dir, const std::string& origin, int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ApiPlayer ece(origin, "ece");
    const std::string friendship = Populate(origin, ece);
    if (friendship.empty()) {
        std::fprintf(stderr, "quorvane-social-shots: the players could not be made ready\n");
        return false;
    }
    auto host = Host::Testing::OpenShotWindow("quorvane-social-shots", "Quorvane", dir, width, height);
    if (!host) {
        return false;
    }
    Host::RecordingAudioDevice audio;
    const auto prefs = std::filesystem::temp_directory_path() / ("quorvane-social-shots-prefs-" + size);
    Host::PreferenceStore store(prefs);
    App::AppView& view = App::AddAppView(*host, App::AppServices{audio, store, origin, false});
    ShotRun run(*host, view, dir, size);
    run.Frames(App::SplashScreen::SplashSeconds + 0.3f);

    const auto rowShown = [&view](const char* row) {
        return [&view, row] { return Host::Testing::FindElement(view.Interface(), row) != nullptr; };
    };
    bool ok = run.Enter(Player) && run.Tap("TopBar/Menu") && run.Tap("MenuPanel/Tab_savaslar") &&
              run.Until(rowShown("MenuPanel/HistoryList/Match7"), 10) && (run.Frames(0.3f), true) &&
              run.Shoot("social-savaslar");
    // A request sent from the page's card: its answer in the message line, and one more row.
    const auto answered = [&view] {
        const Host::Ui::Element* line = Host::Testing::FindElement(view.Interface(), "MenuPanel/Add/FriendMessage");
        return line != nullptr && line->Get<Host::Ui::TextLabel>()->Text == "İstek gönderildi.";
    };
    // The invitation lapses after a minute, so it is sent only now, however slowly the window draws.
    ok = ok && ece.Wait([&](Server::Done done) { ece.Client().SendChallenge(friendship, std::move(done)); });
    ok = ok && run.Tap("MenuPanel/Tab_arkadas") && run.Until(rowShown("MenuPanel/FriendList/Friend2"), 10);
    if (ok) {
        Host::Testing::FindElement(view.Interface(), "MenuPanel/FriendName")->Get<Host::Ui::InputField>()->Text =
            "karakurt";
    }
    ok = ok && run.Tap("MenuPanel/Add/Send") && run.Until(answered, 10) &&
         run.Until(rowShown("MenuPanel/FriendList/Friend3"), 10) && (run.Frames(0.3f), true) &&
         run.Shoot("social-arkadas");
    if (!ok) {
        std::fprintf(stderr, "quorvane-social-shots: the %s run stopped early\n", size.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Quorvane::App::Testing::ShotToolMain(argc, argv, "quorvane-social-shots", ShootAt);
}
