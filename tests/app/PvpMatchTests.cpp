// Two players, each with the whole shell on a headless host of its own, play a match against each
// other through the reference game server running in this process: they sign in, queue, are
// matched, and play only by tapping the board and the overlay, each on its own turn. One of them
// may reach the server through a relay whose connection can be cut for a while.
#include "app/ReplayScreen.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/Relay.h"
#include "tests/app/TwoPlayers.h"

namespace Quorvane::App::Testing {
namespace {

class PvpMatchTest : public TwoPlayers {
protected:
    ReferenceServer reference;
};

TEST_F(PvpMatchTest, TwoPlayersPlayAWholeMatchAndEachSeesItsOwnResult) {
    ASSERT_NO_FATAL_FAILURE(MatchUp(reference.Origin(), reference.Origin()));
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    ExpectSameBoards();
    ExpectOwnResult(*a);
    ExpectOwnResult(*b);
    EXPECT_NE(a->view->GameServer()->State()->youWon, b->view->GameServer()->State()->youWon);

    a->Tap("ResultScreen/Ok", Device::FadeSeconds);
    EXPECT_EQ(a->view->Flow().Screen(), AppScreen::Roster);
    EXPECT_EQ(a->Battle(), nullptr);

    // Watched again from the history, the match ends where the server's did.
    const std::string serverEnd = a->view->GameServer()->State()->snapshot->fingerprint;
    const auto until = [&](const std::function<bool()>& done) {
        return Quorvane::Testing::StepUntil([&] { a->Step(); }, done);
    };
    a->Tap("TopBar/Menu", Device::FadeSeconds);
    a->Tap("MenuPanel/Tab_savaslar", Device::FadeSeconds);
    ASSERT_TRUE(until([&] { return a->TextAt("MenuPanel/HistoryList/Match0/Watch/Label") == "İZLE"; }));
    a->Tap("MenuPanel/HistoryList/Match0/Watch", Device::FadeSeconds);
    ReplayScreen& replay = a->view->Parts().Replay;
    ASSERT_TRUE(until([&] { return replay.Player() != nullptr; }));
    EXPECT_FALSE(replay.Player()->Broken());
    while (!replay.Player()->AtEnd()) {
        replay.StepForward();
    }
    a->Tap("ReplayScreen/Controls/Back", Device::FadeSeconds);
    a->Tap("ReplayScreen/Controls/Forward", Device::FadeSeconds);
    ASSERT_TRUE(until([&] {
        return replay.Board() != nullptr && replay.Board()->Model() && replay.Board()->FingerprintMatches(serverEnd);
    }));
    EXPECT_EQ(replay.Player()->FinalFingerprint(), serverEnd);
    EXPECT_EQ(a->TextAt("ReplayScreen/ResultCard/Result"),
              a->view->GameServer()->State()->youWon ? "GALİBİYET" : "MAĞLUBİYET");
}

TEST_F(PvpMatchTest, TheMatchGoesOnAfterOnePlayersConnectionWasCutForAWhile) {
    Relay relay(uint16_t(std::stoi(reference.Origin().substr(reference.Origin().rfind(':') + 1))));
    MatchUp(reference.Origin(), relay.Origin());
    int32_t sinceAtCut = 0;
    PlayToTheEnd(6, [&] {
        relay.SetCut(true);
        sinceAtCut = b->view->Parts().Pvp.PvpSince();
        // A few seconds of the game's time, and at least three of its requests refused.
        float cutFor = 0;
        ASSERT_TRUE(StepBoth([&] {
            for (Device* device : {a.get(), b.get()}) {
                if (device->MyTurn() && !device->view->Parts().Pvp.PvpBusy()) {
                    device->PlayTurn();
                }
            }
            cutFor += Frame;
            return cutFor >= 4 && relay.Refused() >= 3;
        }));
        EXPECT_TRUE(b->view->Parts().Pvp.PvpMatchId()) << "a lost connection does not end the match";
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
