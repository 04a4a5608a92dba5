// Two players, each with the whole shell on a headless host of its own, play a match against each
// other through the reference game server running in this process: they sign in, queue, are
// matched, and play only by tapping the board and the overlay, each on its own turn. One of them
// may reach the server through a relay whose connection can be cut for a while.
#include "battle_scene/BattleView.h"
#include "host/audio/RecordingAudioDevice.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/Relay.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::App::Testing {
namespace {

using BattleScene::BattleView;
using Presentation::AppScreen;

constexpr const char* Password = "gizli123";
constexpr float Frame = 0.05f;

// One player's device: the shell on its own headless host, with the fingerprint of its board after
// every state it applied, by the count of commands applied.
struct Device {
    explicit Device(const std::string& origin)
        : assets("assets"), preferences("prefs"), host(1280, 720, Options(assets.Path())),
          store(preferences.Path()) {
        view = &AddAppView(host, AppServices{audio, store, origin, false});
        host.StepFor(AppView::SplashSeconds + 0.1f, Frame);
    }

    static Host::HeadlessOptions Options(const std::filesystem::path& assetsRoot) {
        Host::HeadlessOptions options;
        options.AssetsRoot = assetsRoot;
        return options;
    }
    BattleView* Battle() const { return view->Battle(); }
    // The local side is to act in a match still played: once the server has called the match over,
    // the board is left as it was behind the result panel, and a tap there would close the panel.
    bool MyTurn() const {
        return view->PvpMatchId() && Battle() != nullptr && BattleScene::Testing::LocalSideToAct(*Battle());
    }
    void Tap(std::string_view path) {
        ASSERT_TRUE(Host::Testing::TapElement(host, view->Interface(), path, 1.0f / 60.0f)) << path;
        host.StepFor(0.3f, 1.0f / 60.0f); // the screen a tap opens takes touches once it has faded in
    }
    // One frame, then the board's fingerprint when a new state was applied.
    void Step() {
        host.Step(Frame);
        if (Battle() != nullptr && Battle()->GetBattle() != nullptr && view->PvpMatchId() &&
            view->PvpSince() != lastSince) {
            lastSince = view->PvpSince();
            boards[lastSince] = Core::BattleCommandExtensions::StateFingerprint(*Battle()->GetBattle());
        }
    }
    void PlayTurn() {
        BattleScene::Testing::ScriptedPlayer player(*Battle(), host, [this](glm::vec2 pixel) {
            host.Input().Tap(pixel.x, pixel.y);
            host.Step(1.0f / 60.0f);
            host.Step(1.0f / 60.0f);
        });
        player.PlayTurn();
    }
    std::string TextAt(std::string_view path) {
        const Element* element = Host::Testing::FindElement(view->Interface(), path);
        return element != nullptr ? element->Get<Host::Ui::TextLabel>()->Text : "(not shown)";
    }
    bool ResultShown() { return Host::Testing::FindElement(view->Interface(), "ResultScreen") != nullptr; }

    ScratchFolder assets;
    ScratchFolder preferences;
    Host::RecordingAudioDevice audio;
    Host::HeadlessHost host;
    Host::PreferenceStore store;
    AppView* view = nullptr;
    int32_t lastSince = -1;
    std::map<int32_t, std::string> boards;
};

class PvpMatchTest : public ::testing::Test {
protected:
    // Runs frames on both devices until `done` holds; false after `limit` of real time.
    bool StepBoth(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            a->Step();
            b->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void Register(const ReferenceServer& reference, const std::string& user) {
        Host::HttpClient http;
        Server::GameServer signUp(http, reference.Origin());
        bool done = false;
        signUp.Register(user, "", Password, [&done](bool ok, const std::string& error) {
            EXPECT_TRUE(ok) << error;
            done = true;
        });
        ASSERT_TRUE(Quorvane::Testing::PumpUntil(http, [&done] { return done; }));
    }
    void SignIn(Device& device, const std::string& user) {
        device.view->Canvas().Root().FindInSubtree("UserName")->Get<Host::Ui::InputField>()->Text = user;
        device.view->Canvas().Root().FindInSubtree("Password")->Get<Host::Ui::InputField>()->Text = Password;
        device.Tap("Submit");
        ASSERT_TRUE(StepBoth([&] { return device.view->Flow().Screen() == AppScreen::Roster; }))
            << "sign-in of " << user << ": " << device.view->ServerError().value_or("no error") << ", "
            << device.view->Http().InFlight() << " requests in flight";
        device.host.StepFor(0.3f, 1.0f / 60.0f);
        const std::vector<std::string> brought = device.view->Flow().Team();
        for (const std::string& name : brought) {
            device.Tap("Card_" + name + "/Take");
        }
        for (const char* name : {"NeonRay", "VoltEdge", "ByteHex"}) {
            device.Tap("Card_" + std::string(name) + "/Take");
        }
        ASSERT_TRUE(device.view->Flow().IsTeamReady());
    }
    // Both sign in and queue; the match is found, announced and started on both devices.
    void MatchUp(const std::string& originOfB) {
        Register(reference, "alper");
        Register(reference, "bora");
        a = std::make_unique<Device>(reference.Origin());
        b = std::make_unique<Device>(originOfB);
        SignIn(*a, "alper");
        SignIn(*b, "bora");
        a->Tap("Pvp");
        ASSERT_TRUE(StepBoth([&] { return a->view->Flow().Screen() == AppScreen::Matchmaking; }));
        b->Tap("Pvp");
        ASSERT_TRUE(StepBoth([&] { return a->view->PvpRakipAdi() && b->view->PvpRakipAdi(); }));
        EXPECT_EQ(a->TextAt("MatchScreen/Column/Found"), "RAKİP BULUNDU: bora");
        EXPECT_EQ(b->TextAt("MatchScreen/Column/Found"), "RAKİP BULUNDU: alper");
        ASSERT_TRUE(StepBoth([&] {
            return a->view->Flow().Screen() == AppScreen::Battle && b->view->Flow().Screen() == AppScreen::Battle;
        }));
        EXPECT_LT(a->view->SearchElapsed(), AppView::PvpBotaDusmeSaniyesi) << "no fall-back to a bot";
        ASSERT_TRUE(StepBoth([&] { return a->Battle()->Model() && b->Battle()->Model(); }));
        EXPECT_TRUE(a->Battle()->IsPvp() && b->Battle()->IsPvp());
        EXPECT_NE(a->Battle()->GetPresenter()->MyTeam(), b->Battle()->GetPresenter()->MyTeam());
    }
    // Each side acts on its own turn until both see the result; `midway` runs once after
    // `midwayAt` commands.
    void PlayToTheEnd(int32_t midwayAt = -1, const std::function<void()>& midway = nullptr) {
        bool midwayDone = midway == nullptr;
        const bool finished = StepBoth(
            [&] {
                for (Device* device : {a.get(), b.get()}) {
                    if (device->MyTurn() && !device->view->PvpBusy()) {
                        device->PlayTurn();
                    }
                }
                if (!midwayDone && a->view->PvpSince() >= midwayAt) {
                    midwayDone = true;
                    midway();
                }
                return a->ResultShown() && b->ResultShown();
            },
            std::chrono::seconds(240));
        ASSERT_TRUE(finished) << "commands applied: " << a->view->PvpSince() << " / " << b->view->PvpSince()
                                << "; messages: " << a->view->SonucMesaji().value_or("-") << " / "
                                << b->view->SonucMesaji().value_or("-") << "; b busy " << b->view->PvpBusy()
                                << " status " << b->view->GameServer()->LastStatus() << " myturn " << b->MyTurn()
                                << " inflight " << b->view->Http().InFlight();
        EXPECT_TRUE(midwayDone);
    }
    // Both devices showed the same board for every command count both applied.
    void ExpectSameBoards() {
        int compared = 0;
        for (const auto& [count, board] : a->boards) {
            if (const auto other = b->boards.find(count); other != b->boards.end()) {
                EXPECT_EQ(board, other->second) << "after " << count << " commands";
                ++compared;
            }
        }
        EXPECT_GT(compared, 4);
    }
    static std::string CreditsText(int32_t credits) {
        return credits == 0  ? "elmas değişmedi"
               : credits > 0 ? "+" + std::to_string(credits) + " elmas"
                             : "\u2212" + std::to_string(-credits) + " elmas";
    }
    // The result panel shows the device's own outcome and figures from the server's final state.
    static void ExpectOwnResult(Device& device) {
        device.host.StepFor(0.3f, 1.0f / 60.0f);
        const Server::MatchState& state = *device.view->GameServer()->State();
        ASSERT_TRUE(state.over);
        EXPECT_EQ(device.TextAt("ResultScreen/Title"), state.youWon ? "KAZANDIN" : "KAYBETTİN");
        EXPECT_EQ(device.TextAt("ResultScreen/Detail"), state.youWon ? "Rakibini yendin." : "Bu sefer olmadı.");
        EXPECT_EQ(device.TextAt("ResultScreen/Credits"), CreditsText(state.creditDelta));
        if (const int32_t change = state.ratingAfter - state.ratingBefore; change != 0) {
            EXPECT_NE(device.TextAt("ResultScreen/Rating").find(std::to_string(std::abs(change)) + " sinyal"),
                      std::string::npos);
        }
        EXPECT_FALSE(device.view->PvpMatchId()) << "the match is over on this device";
    }

    ReferenceServer reference;
    std::unique_ptr<Device> a, b;
};

TEST_F(PvpMatchTest, TwoPlayersPlayAWholeMatchAndEachSeesItsOwnResult) {
    ASSERT_NO_FATAL_FAILURE(MatchUp(reference.Origin()));
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    ExpectSameBoards();
    ExpectOwnResult(*a);
    ExpectOwnResult(*b);
    EXPECT_NE(a->view->GameServer()->State()->youWon, b->view->GameServer()->State()->youWon);

    a->Tap("ResultScreen/Ok");
    EXPECT_EQ(a->view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(a->Battle(), nullptr);
}

TEST_F(PvpMatchTest, TheMatchGoesOnAfterOnePlayersConnectionWasCutForAWhile) {
    Relay relay(uint16_t(std::stoi(reference.Origin().substr(reference.Origin().rfind(':') + 1))));
    MatchUp(relay.Origin());
    int32_t sinceAtCut = 0;
    PlayToTheEnd(6, [&] {
        relay.SetCut(true);
        sinceAtCut = b->view->PvpSince();
        // A few seconds of the game's time, and at least three of its requests refused.
        float cutFor = 0;
        ASSERT_TRUE(StepBoth([&] {
            for (Device* device : {a.get(), b.get()}) {
                if (device->MyTurn() && !device->view->PvpBusy()) {
                    device->PlayTurn();
                }
            }
            cutFor += Frame;
            return cutFor >= 4 && relay.Refused() >= 3;
        }));
        EXPECT_TRUE(b->view->PvpMatchId()) << "a lost connection does not end the match";
        relay.SetCut(false);
    });
    EXPECT_GT(relay.Refused(), 2);
    EXPECT_GT(b->lastSince, sinceAtCut) << "the cut device caught up";
    ExpectSameBoards();
    ExpectOwnResult(*a);
    ExpectOwnResult(*b);
}

} // namespace
} // namespace Quorvane::App::Testing
