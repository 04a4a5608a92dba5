#pragma once

// Two players, each with the whole shell on a headless host of its own, and the steps of a match
// between them through a game server: sign-in, queue, match-up, and play only by tapping the
// board and the overlay, each on its own turn. Each device keeps the fingerprint of its board
// after every state it applied, by the count of commands applied.
#include "battle_scene/BattleView.h"
#include "host/audio/RecordingAudioDevice.h"
#include "tests/app/AppFixture.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"
#include "tests/support/Waits.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Quorvane::App::Testing {

using BattleScene::BattleView;
using Presentation::AppScreen;

inline constexpr const char* Password = "gizli123";
inline constexpr float Frame = 0.05f;

// One player's device: the shell on its own headless host, with the fingerprint of its board after
// every state it applied, by the count of commands applied.
struct Device : ShellTouch<Device> {
    explicit Device(const std::string& origin)
        : assets("assets"), preferences("prefs"), host(1280, 720, Options(assets.Path())), store(preferences.Path()) {
        view = &AddAppView(host, AppServices{audio, store, origin, false});
        host.StepFor(SplashScreen::SplashSeconds + 0.1f, Frame);
    }

    static Host::HeadlessOptions Options(const std::filesystem::path& assetsRoot) {
        Host::HeadlessOptions options;
        options.AssetsRoot = assetsRoot;
        return options;
    }
    BattleView* Battle() const { return view->Parts().Stage.Battle(); }
    // The local side is to act in a match still played: once the server has called the match over,
    // the board is left as it was behind the result panel, and a tap there would close the panel.
    bool MyTurn() const {
        return view->Parts().Pvp.PvpMatchId() && Battle() != nullptr && BattleScene::Testing::LocalSideToAct(*Battle());
    }
    // One frame once every request of the frames before it is answered, so the game's time never
    // runs ahead of the server however slow the machine; the answers' completions run first and
    // the frame shows them. Then the board's fingerprint when a new state was applied.
    void Step() {
        if (!Quorvane::Testing::PumpUntil(view->Http(), [this] { return view->Http().InFlight() == 0; })) {
            ADD_FAILURE() << "the server never answered";
        }
        host.Step(Frame);
        if (Battle() != nullptr && Battle()->GetBattle() != nullptr && view->Parts().Pvp.PvpMatchId() &&
            view->Parts().Pvp.PvpSince() != lastSince) {
            wentBack = wentBack || view->Parts().Pvp.PvpSince() < lastSince;
            lastSince = view->Parts().Pvp.PvpSince();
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
    bool ResultShown() { return Host::Testing::FindElement(view->Interface(), "ResultScreen") != nullptr; }

    ScratchFolder assets;
    ScratchFolder preferences;
    Host::RecordingAudioDevice audio;
    Host::HeadlessHost host;
    Host::PreferenceStore store;
    AppView* view = nullptr;
    int32_t lastSince = -1;
    // Set when a state with fewer commands than one applied before came: the server forgot some.
    bool wentBack = false;
    std::map<int32_t, std::string> boards;
};

// Two players' devices and the steps of a match between them, through the game server at an origin
// the test names.
class TwoPlayers : public ::testing::Test {
protected:
    // Runs frames on both devices until `done` holds.
    bool StepBoth(const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil(
            [this] {
                a->Step();
                b->Step();
            },
            done);
    }
    static void Register(const std::string& origin, const std::string& user) {
        Host::HttpClient http;
        Server::GameServer signUp(http, origin);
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
        device.Tap("Submit", Device::FadeSeconds);
        ASSERT_TRUE(StepBoth([&] { return device.view->Flow().Screen() == AppScreen::Roster; }))
            << "sign-in of " << user << ": " << device.view->Parts().Notices.ServerError.value_or("no error") << ", "
            << device.view->Http().InFlight() << " requests in flight";
        device.host.StepFor(0.3f, 1.0f / 60.0f);
        const std::vector<std::string> brought = device.view->Flow().Team();
        for (const std::string& name : brought) {
            device.Tap("Card_" + name + "/Take", Device::FadeSeconds);
        }
        for (const char* name : {"NeonRay", "VoltEdge", "ByteHex"}) {
            device.Tap("Card_" + std::string(name) + "/Take", Device::FadeSeconds);
        }
        ASSERT_TRUE(device.view->Flow().IsTeamReady());
    }
    // Both sign in and queue; the match is found, announced and started on both devices.
    void MatchUp(const std::string& originOfA, const std::string& originOfB) {
        Register(originOfA, "alper");
        Register(originOfA, "bora");
        a = std::make_unique<Device>(originOfA);
        b = std::make_unique<Device>(originOfB);
        SignIn(*a, "alper");
        SignIn(*b, "bora");
        a->Tap("Pvp", Device::FadeSeconds);
        ASSERT_TRUE(StepBoth([&] { return a->view->Flow().Screen() == AppScreen::Matchmaking; }));
        b->Tap("Pvp", Device::FadeSeconds);
        ASSERT_TRUE(StepBoth([&] { return a->view->Parts().Pvp.PvpRakipAdi() && b->view->Parts().Pvp.PvpRakipAdi(); }));
        EXPECT_EQ(a->TextAt("MatchScreen/Column/Found"), "RAKİP BULUNDU: bora");
        EXPECT_EQ(b->TextAt("MatchScreen/Column/Found"), "RAKİP BULUNDU: alper");
        ASSERT_TRUE(StepBoth([&] {
            return a->view->Flow().Screen() == AppScreen::Battle && b->view->Flow().Screen() == AppScreen::Battle;
        }));
        EXPECT_LT(a->view->Parts().Stage.SearchElapsed(), PvpMatch::PvpBotaDusmeSaniyesi) << "no fall-back to a bot";
        ASSERT_TRUE(StepBoth([&] { return a->Battle()->Model() && b->Battle()->Model(); }));
        EXPECT_TRUE(a->Battle()->IsPvp() && b->Battle()->IsPvp());
        EXPECT_NE(a->Battle()->GetPresenter()->MyTeam(), b->Battle()->GetPresenter()->MyTeam());
    }
    // Each side acts on its own turn until both see the result; `midway` runs once after
    // `midwayAt` commands.
    void PlayToTheEnd(int32_t midwayAt = -1, const std::function<void()>& midway = nullptr) {
        bool midwayDone = midway == nullptr;
        const bool finished = StepBoth([&] {
            for (Device* device : {a.get(), b.get()}) {
                if (device->MyTurn() && !device->view->Parts().Pvp.PvpBusy()) {
                    device->PlayTurn();
                }
            }
            if (!midwayDone && a->view->Parts().Pvp.PvpSince() >= midwayAt) {
                midwayDone = true;
                midway();
            }
            return a->ResultShown() && b->ResultShown();
        });
        ASSERT_TRUE(finished) << "commands applied: " << a->view->Parts().Pvp.PvpSince() << " / "
                              << b->view->Parts().Pvp.PvpSince()
                              << "; messages: " << a->view->Parts().Stage.SonucMesaji().value_or("-") << " / "
                              << b->view->Parts().Stage.SonucMesaji().value_or("-") << "; b busy "
                              << b->view->Parts().Pvp.PvpBusy() << " status " << b->view->GameServer()->LastStatus()
                              << " myturn " << b->MyTurn() << " inflight " << b->view->Http().InFlight();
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
        // A friendly match says it counts for nothing.
        const std::string detail = state.friendly ? std::string("Dostluk maçı: sıralamaya sayılmaz, ödül yok.") +
                                                        (state.youWon ? " Rakibini yendin." : "")
                                                  : (state.youWon ? "Rakibini yendin." : "Bu sefer olmadı.");
        EXPECT_EQ(device.TextAt("ResultScreen/Detail"), detail);
        EXPECT_EQ(device.TextAt("ResultScreen/Credits"), CreditsText(state.creditDelta));
        if (const int32_t change = state.ratingAfter - state.ratingBefore; change != 0) {
            EXPECT_NE(device.TextAt("ResultScreen/Rating").find(std::to_string(std::abs(change)) + " sinyal"),
                      std::string::npos);
        }
        EXPECT_FALSE(device.view->Parts().Pvp.PvpMatchId()) << "the match is over on this device";
    }

    std::unique_ptr<Device> a, b;
};

} // namespace Quorvane::App::Testing
