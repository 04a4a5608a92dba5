// Player versus player over raw HTTP, on SQLite and (under the with-postgres script) on two
// servers sharing one PostgreSQL database.
#include "gameserver/Pvp.h"
#include "tests/gameserver/MatchServers.h"

#include <future>
#include <set>
#include <thread>

namespace Quorvane::GameServer::Testing {
namespace {

using PvpTest = MatchServers;

// The side whose turn it is, and the other one.
struct Turn {
    // Both are references to the caller's players, and the roles are fixed when the value is made:
    // after an activation has been played, WhoseTurn has to be asked again.
    PvpPlayer& actor;
    PvpPlayer& idle;
};

// Only `a`'s board is consulted, and `b` is taken as the actor whenever `a` is not to act. Both
// players should therefore have polled first, and the match should still be running.
Turn WhoseTurn(PvpPlayer& a, PvpPlayer& b) { return a.MyTurn() ? Turn{a, b} : Turn{b, a}; }

// The result points into the given battle, so it must not be kept beyond it. It is null when the
// team has no living unit; the callers here ask at the start of a match, when both teams stand.
const Core::BattleUnit* FirstUnitOf(const Core::Battle& battle, int team) {
    for (const Core::BattleUnit& unit : battle.Units()) {
        if (int(unit.Team()) == team && unit.IsAlive()) {
            return &unit;
        }
    }
    return nullptr;
}

// Plays both sides with the planner until the match is over.
void PlayOut(PvpPlayer& a, PvpPlayer& b) {
    // The bound makes a match that never ends fail at the assertion below. Divergence is checked
    // after each pair of steps, so a failure names the command count near which the boards parted.
    for (int step = 0; step < 3000 && !(a.Over() && b.Over()); ++step) {
        a.Step();
        b.Step();
        ASSERT_FALSE(a.Diverged() || b.Diverged()) << "fingerprints differ after " << a.Since() << " commands";
    }
    ASSERT_TRUE(a.Over() && b.Over());
}

TEST_P(PvpTest, TwoPlannersPlayAWholeMatchAndEveryStateMatchesTheLocalBattle) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    PvpPlayer first(*alper), second(*bora);
    StartMatch(*alper, *bora, first, second);
    PlayOut(first, second);

    // Both boards ended decided, on the same commands as the server's whole list.
    EXPECT_NE(first.Battle().Outcome(), Core::BattleOutcome::Ongoing);
    // Equal lists show that both sides got the same commands in the same order, whichever of them
    // sent each one.
    EXPECT_EQ(first.Acknowledged(), second.Acknowledged());
    // A fresh PvpPlayer starts at count 0, so a single poll brings it the whole list. It borrows
    // alper's client, since only the match's two players may read it, and its fingerprint check
    // covers the full replay.
    PvpPlayer replay(*alper);
    ASSERT_TRUE(replay.Enter(first.MatchId()));
    replay.Poll();
    EXPECT_EQ(replay.Acknowledged(), first.Acknowledged());
    EXPECT_FALSE(replay.Diverged());

    // PlayerWins stands for team 0, which StartMatch has made sure is `first`.
    const bool firstWon = first.Battle().Outcome() == Core::BattleOutcome::PlayerWins;
    const nlohmann::json& winnerState = (firstWon ? first : second).LastState();
    const nlohmann::json& loserState = (firstWon ? second : first).LastState();
    EXPECT_TRUE(winnerState["youWon"]);
    EXPECT_FALSE(loserState["youWon"]);
    EXPECT_EQ(winnerState["creditDelta"], 40);
    EXPECT_EQ(loserState["creditDelta"], 10);
    EXPECT_EQ(winnerState["izotopDelta"], 8);
    EXPECT_EQ(loserState["izotopDelta"], 2);
    // Both start at 1000, and between equal ratings the winner gains the 16 points the loser
    // drops: 1016 and 984.
    EXPECT_EQ(winnerState["ratingBefore"], 1000);
    EXPECT_EQ(winnerState["ratingAfter"], 1016);
    EXPECT_EQ(loserState["ratingAfter"], 984);
    const nlohmann::json winner = Profile(firstWon ? *alper : *bora);
    // A new account holds 500 credits, and the win adds 40.
    EXPECT_EQ(winner["credits"], 540);
    EXPECT_EQ(winner["rating"], 1016);
    EXPECT_EQ(winner["wins"], 1);
    EXPECT_EQ(alper->Get("/api/match/active").body["matchId"], "");

    // Each player keeps the match to watch again, from their own side: the whole command list and
    // the state it ends in.
    const std::string finalFingerprint = Core::BattleCommandExtensions::StateFingerprint(first.Battle());
    for (auto* player : {alper.get(), bora.get()}) {
        const Reply watched = player->Get("/api/matches/" + first.MatchId() + "/replay");
        ASSERT_EQ(watched.status, 200) << watched.text;
        EXPECT_EQ(watched.body["kind"], "pvp");
        EXPECT_EQ(watched.body["solo"], nullptr);
        EXPECT_EQ(watched.body["commands"].size(), first.Acknowledged().size());
        EXPECT_EQ(watched.body["fingerprint"], finalFingerprint);
        // The two replays differ in the viewer's side: the commands and the final fingerprint are
        // the same for both, while `yourTeam` is 0 for alper and 1 for bora.
        EXPECT_EQ(watched.body["setup"]["yourTeam"], player == alper.get() ? 0 : 1);
        EXPECT_EQ(watched.body["setup"]["units"].size(), 6u);
        EXPECT_EQ(watched.body["ending"], (nlohmann::json{{"reason", "result"}, {"winnerTeam", firstWon ? 0 : 1}}));
    }
}

TEST_P(PvpTest, CommandsOutOfTurnForTheOtherSideOrOnAStaleCountChangeNothing) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    PvpPlayer first(*alper), second(*bora);
    StartMatch(*alper, *bora, first, second);
    first.Poll();
    second.Poll();
    Turn turn = WhoseTurn(first, second);
    // The count and fingerprint before any attempt are the baseline: each refused case below must
    // be answered with exactly these.
    const int32_t count = turn.actor.Since();
    const std::string fingerprint = turn.actor.LastState()["snapshot"]["fingerprint"];
    const Core::BattleUnit* current = turn.actor.Battle().CurrentUnit();
    const Core::BattleUnit* foe = FirstUnitOf(turn.actor.Battle(), turn.idle.YourTeam());
    // The idle side's unit is looked up on its own board. Both boards stand at the same count, so
    // ids taken from either name the same units.
    const Core::BattleUnit* idleOwn = FirstUnitOf(turn.idle.Battle(), turn.idle.YourTeam());

    struct Case {
        const char* name;
        PvpPlayer& sender;
        int32_t since;
        std::vector<Core::BattleCommand> commands;
    };
    // In the case named "a stale count", `count + 1` lies ahead of the server's list; a count that
    // lies behind it is tried at the end of the test. The last case pairs a refused move with a
    // wait that would be accepted alone, to show that nothing after a refusal is taken.
    const Case cases[] = {
        {"out of turn", turn.idle, count, {Core::BattleCommand::Wait(idleOwn->Id())}},
        {"out of turn, for the acting side's unit", turn.idle, count, {Core::BattleCommand::Wait(current->Id())}},
        {"the other side's unit", turn.actor, count, {Core::BattleCommand::Wait(foe->Id())}},
        {"a stale count", turn.actor, count + 1, {Core::BattleCommand::Wait(current->Id())}},
        {"refused by the rules", turn.actor, count, {Core::BattleCommand::Move(current->Id(), {99, 99})}},
        {"an unknown unit", turn.actor, count, {Core::BattleCommand::Wait("p7_Nobody")}},
        {"the first refused drops the rest",
         turn.actor,
         count,
         {Core::BattleCommand::Move(current->Id(), {99, 99}), Core::BattleCommand::Wait(current->Id())}},
    };
    // The cases run one after another on the same match, so one that slipped through would also
    // upset those after it. A refusal is not an HTTP error: the answer is 200 with the unchanged
    // state and no commands.
    for (const Case& c : cases) {
        const Reply reply = c.sender.SendAt(c.since, ToDtos(c.commands));
        ASSERT_EQ(reply.status, 200) << c.name << ": " << reply.text;
        EXPECT_EQ(reply.body["snapshot"]["commandCount"], count) << c.name;
        EXPECT_EQ(reply.body["snapshot"]["fingerprint"], fingerprint) << c.name;
        EXPECT_TRUE(reply.body["commands"].empty()) << c.name;
    }

    // Two waits: the first ends the activation, the second is no longer this unit's to make.
    const Reply accepted =
        turn.actor.Send({Core::BattleCommand::Wait(current->Id()), Core::BattleCommand::Wait(current->Id())});
    ASSERT_EQ(accepted.body["commands"].size(), 1u);
    // Send has applied the answer to the actor's board, so its count has moved by the one accepted
    // wait and the fingerprints still agree.
    EXPECT_EQ(turn.actor.Since(), count + 1);
    EXPECT_FALSE(turn.actor.Diverged());

    // The other client still stands at the old count: its send is not applied, but the answer
    // brings it the command it missed.
    const std::string before = accepted.body["snapshot"]["fingerprint"];
    // Both players stood at `count`, and the actor's wait has made it `count + 1`. The answer
    // therefore carries one command, the actor's, and the fingerprint the actor was given.
    const Reply stale = turn.idle.SendAt(count, ToDtos({Core::BattleCommand::Wait(idleOwn->Id())}));
    EXPECT_EQ(stale.body["snapshot"]["commandCount"], count + 1);
    EXPECT_EQ(stale.body["snapshot"]["fingerprint"], before);
    ASSERT_EQ(stale.body["commands"].size(), 1u);
    EXPECT_EQ(stale.body["commands"][0]["unitId"], current->Id());
}

TEST_P(PvpTest, TwoServersNeverAppendTwoCommandsAtOnePosition) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    PvpPlayer first(*alper), second(*bora);
    StartMatch(*alper, *bora, first, second);
    first.Poll();
    second.Poll();
    for (int round = 0; round < 6; ++round) {
        Turn turn = WhoseTurn(first, second);
        // The turn holds references to `first` and `second`, so comparing addresses tells which of
        // them acts and whose token the sends need.
        ApiClient& own = &turn.actor == &first ? *alper : *bora;
        const int32_t count = turn.actor.Since();
        // The activation is planned once, so the sends carry the same body and the same `since`,
        // and compete for the same position in the list.
        const auto planned = turn.actor.PlannedActivation();
        const std::string body = nlohmann::json{{"since", count}, {"commands", ToDtos(planned)}}.dump();
        const std::string path = "/api/match/" + first.MatchId() + "/commands";
        // The same activation sent four times at once, twice to each server.
        std::vector<std::future<Reply>> sends;
        // On SQLite there is one server, and so two copies instead of four.
        for (const auto& app : _apps) {
            for (int copy = 0; copy < 2; ++copy) {
                // The port is copied into the task because `app` belongs to the loop. The path,
                // body and client are captured by reference, which holds because each future is
                // collected before the round ends.
                sends.push_back(std::async(std::launch::async, [&, port = app->Port()] {
                    return ApiClient(port, own.Token()).Post(path, body);
                }));
            }
        }
        // A set folds equal counts into one. With `count` 4 and two planned commands it must end
        // as {6}: one send is applied, and the others are answered with the state it left. A
        // second append would bring an 8 into the set.
        std::set<int32_t> counts;
        for (auto& send : sends) {
            counts.insert(send.get().body["snapshot"]["commandCount"].get<int32_t>());
        }
        // Both boards catch up before the next round, which needs them to agree on whose turn it
        // is.
        first.Poll();
        second.Poll();
        ASSERT_FALSE(first.Diverged() || second.Diverged());
        EXPECT_EQ(counts, std::set<int32_t>{count + int32_t(planned.size())});
        EXPECT_EQ(first.Since(), count + int32_t(planned.size()));
    }
}

TEST_P(PvpTest, AnActivationThatRunsOutOfTimeEndsWithAWaitAndThreeInARowForfeit) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    PvpPlayer slow(*alper), quick(*bora);
    StartMatch(*alper, *bora, slow, quick);

    // One second short of the limit nothing may have been added: the count is still 0 and one
    // second is left.
    _clock.Advance(Pvp::TurnSeconds - 1);
    slow.Poll();
    quick.Poll();
    EXPECT_EQ(slow.Since(), 0);
    EXPECT_EQ(slow.LastState()["turnSecondsLeft"], 1);
    // Whoever is to act does so in time, which starts the next activation's time now.
    Turn opening = WhoseTurn(slow, quick);
    opening.actor.Send(opening.actor.PlannedActivation());

    // The slow player lets every activation run out except its third; the quick one always acts.
    int slowTimeouts = 0;
    // Counts the timeouts since the slow player last acted. `slowTimeouts` counts them over the
    // whole match, so the two part once it has acted in between.
    int inARow = 0;
    // Each pass handles one activation, by whichever side is to act. Time moves only where the
    // clock is advanced below, so the quick side is never late.
    for (int step = 0; step < 200 && !slow.Over(); ++step) {
        slow.Poll();
        quick.Poll();
        ASSERT_FALSE(slow.Diverged() || quick.Diverged());
        if (slow.Over()) {
            break;
        }
        if (quick.MyTurn()) {
            quick.Send(quick.PlannedActivation());
            continue;
        }
        // The id is read before time runs out, since the wait passes the turn on and CurrentUnit
        // would then be another unit.
        const std::string unitId = slow.Battle().CurrentUnit()->Id();
        // This holds once in the match. After two timeouts in a row the slow player acts, which
        // must reset the server's tally; if it did not, the next timeout would already end the
        // match.
        if (slowTimeouts == 2 && inARow == 2) {
            slow.Send(slow.PlannedActivation());
            inARow = 0;
            continue;
        }
        const int32_t count = slow.Since();
        _clock.Advance(Pvp::TurnSeconds);
        // No command is sent here: the poll alone has to show that the server added exactly one
        // wait for the unit that was due.
        slow.Poll();
        ASSERT_EQ(slow.Since(), count + 1);
        const auto& wait = slow.Acknowledged().back();
        EXPECT_EQ(wait, Core::BattleCommand::Wait(unitId));
        ++slowTimeouts;
        ++inARow;
        if (!slow.Over()) {
            // The activation after a timeout starts with its full time.
            EXPECT_EQ(slow.LastState()["turnSecondsLeft"], Pvp::TurnSeconds);
        }
    }
    ASSERT_TRUE(slow.Over());
    EXPECT_EQ(inARow, Pvp::TimeoutsToForfeit);
    // Two timeouts, one activation played in time, then three in a row: 2 + 3 = 5.
    EXPECT_EQ(slowTimeouts, 5);
    EXPECT_FALSE(slow.LastState()["youWon"]);
    // A forfeit pays the loser no credits, unlike a loss played to the end, which pays 10. The
    // winner gets the usual 40.
    EXPECT_EQ(slow.LastState()["creditDelta"], 0);
    quick.Poll();
    EXPECT_TRUE(quick.LastState()["youWon"]);
    EXPECT_EQ(quick.LastState()["creditDelta"], 40);
    // The history marks a forfeit by timeout with `bySurrender` as well; the replay's ending is
    // what tells the two apart.
    EXPECT_TRUE(alper->Get("/api/history").body["matches"][0]["bySurrender"]);
    const nlohmann::json ending = alper->Get("/api/matches/" + slow.MatchId() + "/replay").body["ending"];
    EXPECT_EQ(ending["reason"], "timeout");
    EXPECT_EQ(ending["winnerTeam"], quick.LastState()["snapshot"]["yourTeam"]) << "the quick side won";
}

TEST_P(PvpTest, ASurrenderEndsTheMatchAsALossWithoutCredits) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    PvpPlayer first(*alper), second(*bora);
    StartMatch(*alper, *bora, first, second);
    // One step each puts commands into the match, so the surrender comes in the middle of play.
    first.Step();
    second.Step();

    const Reply surrender = second.Surrender();
    ASSERT_EQ(surrender.status, 200) << surrender.text;
    EXPECT_TRUE(surrender.body["over"]);
    EXPECT_FALSE(surrender.body["youWon"]);
    // Giving up costs the 10 credits of a played loss, while the 2 izotop and the rating change
    // are the same as for one.
    EXPECT_EQ(surrender.body["creditDelta"], 0);
    EXPECT_EQ(surrender.body["izotopDelta"], 2);
    EXPECT_EQ(surrender.body["ratingAfter"], 984);
    // A second surrender or a late command changes nothing.
    EXPECT_EQ(second.Surrender().body["ratingAfter"], 984);
    // The count at the surrender is kept so that the late command below is sent with the right
    // `since`: it is refused because the match is over, not because the count is wrong.
    const int32_t count = surrender.body["snapshot"]["commandCount"];
    first.Poll();
    EXPECT_TRUE(first.Over());
    EXPECT_TRUE(first.LastState()["youWon"]);
    EXPECT_EQ(first.LastState()["creditDelta"], 40);
    EXPECT_EQ(first.SendAt(count, ToDtos({Core::BattleCommand::Wait("p0_NeonRay")})).body["snapshot"]["commandCount"],
              count);
    EXPECT_EQ(Profile(*bora)["losses"], 1);
    // Still the 500 of a new account, as the surrender paid nothing.
    EXPECT_EQ(Profile(*bora)["credits"], 500);
    EXPECT_EQ(bora->Get("/api/match/active").body["matchId"], "");
}

TEST_P(PvpTest, OnlyTheTwoPlayersSeeAMatchAndItIsGoneADayAfterItEnded) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    // The third player is signed in but has no part in the match, so the refusals below are about
    // the match and not about the token.
    auto cem = NewPlayer("cem");
    PvpPlayer first(*alper), second(*bora);
    StartMatch(*alper, *bora, first, second);
    const std::string match = "/api/match/" + first.MatchId();

    const Reply setup = alper->Get(match + "/setup");
    EXPECT_EQ(setup.body["yourName"], "alper");
    EXPECT_EQ(setup.body["opponentName"], "bora");
    EXPECT_EQ(setup.body["units"].size(), 6u);
    // Both teams field the same characters, and the prefix keeps their ids apart. Team 0's three
    // units come first, so index 3 is the first unit of team 1.
    EXPECT_EQ(setup.body["units"][0]["id"], "p0_NeonRay");
    EXPECT_EQ(setup.body["units"][3]["id"], "e0_NeonRay");

    for (const std::string& path : {match + "/setup", match + "?since=0"}) {
        EXPECT_EQ(cem->Get(path).status, 403) << path;
    }
    for (const std::string& path : {match + "/commands", match + "/surrender"}) {
        EXPECT_EQ(cem->Post(path, R"({"since":0,"commands":[]})").status, 403) << path;
    }
    // An unknown match is 404, a match of others 403, and a `since` that is negative or not a
    // number 400.
    EXPECT_EQ(alper->Get("/api/match/0123/setup").status, 404);
    EXPECT_EQ(alper->Get(match + "?since=-1").status, 400);
    EXPECT_EQ(alper->Get(match + "?since=x").status, 400);

    const std::string replay = "/api/matches/" + first.MatchId() + "/replay";
    EXPECT_EQ(alper->Get(replay).status, 404) << "a running match has no replay yet";
    EXPECT_EQ(cem->Get(replay).status, 403);

    second.Surrender();
    // The time is counted from the surrender. One second before `KeptSeconds` is up the match
    // still answers, and at exactly that age it is gone.
    _clock.Advance(Pvp::KeptSeconds - 1);
    EXPECT_EQ(alper->Get(match + "?since=0").status, 200);
    _clock.Advance(1);
    const Reply gone = alper->Get(match + "?since=0");
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.Error(), "Maç bulunamadı.");
    // The history entry stays when the match itself has gone.
    EXPECT_EQ(alper->Get("/api/history").body["matches"].size(), 1u);
    // The replay outlives the match, for its two players only.
    EXPECT_EQ(alper->Get(replay).status, 200);
    EXPECT_EQ(bora->Get(replay).body["setup"]["yourName"], "bora");
    // bora surrendered: the record says so, and that alper's side (team 0) won.
    EXPECT_EQ(bora->Get(replay).body["ending"], (nlohmann::json{{"reason", "surrender"}, {"winnerTeam", 0}}));
    EXPECT_EQ(cem->Get(replay).status, 403);
}

TEST_P(PvpTest, TheQueuePairsTheLongestWaitingAndKeepsOneEntryPerPlayer) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    auto cem = NewPlayer("cem");
    auto deniz = NewPlayer("deniz");
    const std::string team = R"({"characters":["NeonRay","IronBulk","ByteHex"]})";

    // A team of two, a team with one character twice, and a third the server does not accept from
    // this new player: all get the same answer, and none leaves alper in the queue.
    for (const char* bad :
         {R"({"characters":["NeonRay","IronBulk"]})", R"({"characters":["NeonRay","NeonRay","ByteHex"]})",
          R"({"characters":["NeonRay","IronBulk","CipherWraith"]})"}) {
        const Reply reply = alper->Post("/api/match/queue", bad);
        EXPECT_EQ(reply.status, 400) << bad;
        EXPECT_EQ(reply.Error(), "Önce takımını kur.");
    }
    // A second entry replaces the first; leaving empties it.
    ASSERT_EQ(alper->Post("/api/match/queue", team).status, 200);
    // With two entries alper could be paired with alper; the empty match id that follows shows
    // that this does not happen.
    ASSERT_EQ(alper->Post("/api/match/queue", team).status, 200);
    EXPECT_EQ(alper->Get("/api/match/active").body["matchId"], "");
    ASSERT_EQ(alper->Delete("/api/match/queue").status, 200);
    _clock.Advance(1);
    ASSERT_EQ(bora->Post("/api/match/queue", team).status, 200);
    // bora would have been paired at once had alper's entry survived the leave.
    EXPECT_EQ(bora->Get("/api/match/active").body["matchId"], "");

    _clock.Advance(1);
    // cem is the first to find somebody waiting and is paired with bora, which leaves deniz, a
    // second later, alone in the queue. The clock moves between the entries so that their waiting
    // times differ.
    ASSERT_EQ(cem->Post("/api/match/queue", team).status, 200);
    _clock.Advance(1);
    ASSERT_EQ(deniz->Post("/api/match/queue", team).status, 200);
    const std::string match = bora->Get("/api/match/active").body["matchId"];
    EXPECT_FALSE(match.empty());
    EXPECT_EQ(cem->Get("/api/match/active").body["matchId"], match);
    EXPECT_EQ(deniz->Get("/api/match/active").body["matchId"], "");
    // A player with a running match cannot queue for another.
    EXPECT_EQ(bora->Post("/api/match/queue", team).status, 409);

    // A player who stopped asking has left: a newcomer is not paired with it.
    _clock.Advance(Pvp::QueueStaleSeconds + 1);
    // deniz last asked just before the clock moved, so that entry is now one second too old, and
    // alper waits alone.
    ASSERT_EQ(alper->Post("/api/match/queue", team).status, 200);
    EXPECT_EQ(alper->Get("/api/match/active").body["matchId"], "");
}

TEST(PvpRatingWindowTest, GrowsByTwentyFivePerSecondWaited) {
    struct Case {
        int32_t a, b;
        int64_t waited;
        bool fits;
    };
    // The allowed difference is 100 + 25 × the seconds waited: 125 after one second and 350 after
    // ten. Each pair of cases stands on the limit and one point above it. The third swaps the
    // players to show that order does not matter, and the last that a negative wait does not widen
    // the window.
    const Case cases[] = {{1000, 1100, 0, true},   {1000, 1101, 0, false}, {1101, 1000, 0, false},
                          {1000, 1125, 1, true},   {1000, 1126, 1, false}, {1000, 1350, 10, true},
                          {1000, 1351, 10, false}, {1000, 1200, -5, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pvp::RatingsFit(c.a, c.b, c.waited), c.fits) << c.a << " " << c.b << " " << c.waited;
    }
}

TEST_P(PvpTest, PlayersQueueingAtOnceOnBothServersArePairedOnce) {
    constexpr int Players = 24;
    std::vector<std::unique_ptr<ApiClient>> players;
    for (int i = 0; i < Players; ++i) {
        players.push_back(NewPlayer("oyuncu" + std::to_string(i)));
    }
    std::vector<std::thread> queueing;
    for (auto& player : players) {
        // The threads only send, and the results are judged on the main thread after they have
        // been joined, when everyone has queued. All the players are new and so equal in rating,
        // which keeps the rating window from holding any pair back.
        queueing.emplace_back([&player] {
            player->Post("/api/match/queue", R"({"characters":["NeonRay","IronBulk","ByteHex"]})");
            player->Get("/api/match/active");
        });
    }
    for (auto& thread : queueing) {
        thread.join();
    }
    std::map<std::string, int> seats;
    for (auto& player : players) {
        const std::string match = player->Get("/api/match/active").body["matchId"];
        ASSERT_FALSE(match.empty());
        ++seats[match];
    }
    // 24 players must fill 12 matches with two seats each. A player left out would show as an
    // empty match id above, and an entry paired twice as a wrong number of seats.
    EXPECT_EQ(seats.size(), size_t(Players / 2));
    for (const auto& [match, count] : seats) {
        EXPECT_EQ(count, 2) << match;
    }
}

TEST_P(PvpTest, HistoryListsTheLastFiftyMatchesNewestFirst) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    std::string last;
    // 51 matches is one more than the history lists, so the oldest has to drop out.
    for (int i = 0; i < 51; ++i) {
        PvpPlayer first(*alper), second(*bora);
        StartMatch(*alper, *bora, first, second);
        (i % 2 == 0 ? second : first).Surrender();
        last = first.MatchId();
        // A minute between matches gives each its own end time, which the order and the dates
        // below rely on.
        _clock.Advance(60);
    }
    const nlohmann::json matches = alper->Get("/api/history").body["matches"];
    ASSERT_EQ(matches.size(), 50u);
    EXPECT_EQ(matches[0]["matchId"], last);
    // Match i ends i minutes after the clock's start at 12:00. The newest is i = 50, at 12:50, and
    // the fiftieth in the list is i = 1, at 12:01; i = 0 has dropped out.
    EXPECT_EQ(matches[0]["endedAt"], "2026-01-10T12:50:00Z");
    EXPECT_EQ(matches[49]["endedAt"], "2026-01-10T12:01:00Z");
    EXPECT_EQ(matches[0]["opponentName"], "bora");
    // In the last match i = 50 is even, so bora surrendered. `bySurrender` is set in the winner's
    // entry too.
    EXPECT_TRUE(matches[0]["won"]);
    EXPECT_TRUE(matches[0]["bySurrender"]);
    EXPECT_EQ(matches[0]["rounds"], 1);
}

TEST_P(PvpTest, ARestartedServerContinuesTheMatch) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    PvpPlayer first(*alper), second(*bora);
    StartMatch(*alper, *bora, first, second);
    // Some activations are played first, so that the restarted server has a command list to pick
    // up and not just a fresh match.
    for (int i = 0; i < 6; ++i) {
        first.Step();
        second.Step();
    }
    const int32_t count = first.Since();
    // The players keep their clients: the new servers listen on the same ports, and the secret is
    // the same, so the old tokens still work.
    Restart();
    // The local boards were not rebuilt, so the fingerprint checks in PlayOut show that the server
    // restored exactly the state they had reached.
    PlayOut(first, second);
    EXPECT_GT(first.Since(), count);
}

// Each TEST_P above runs once per store, with the store's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, PvpTest, ::testing::ValuesIn(TestBackends()), BackendName);

} // namespace
} // namespace Quorvane::GameServer::Testing
