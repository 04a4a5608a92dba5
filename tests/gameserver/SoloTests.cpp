/*
 * Drives the solo match routes the way a device would: a setup is started, the battle is played
 * locally with PlayWithPlanner, and the commands are reported back. The tests then compare the
 * reply with the player's profile, history and replay. A setup must be started before it can be
 * reported, and it takes one accepted report, while a refused one leaves it open. The player's
 * token, the fixture's clock and its queued random values are shared state, so where a test
 * registers, advances or queues matters.
 */
#include "tests/gameserver/ServerFixture.h"
#include "tests/gameserver/SoloPlayer.h"

#include "core/Roster.h"
#include "gameserver/Solo.h"

namespace Quorvane::GameServer::Testing {
namespace {

using nlohmann::json;

class SoloTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        _token = Register("solocu");
    }
    // Uses EXPECT because GoogleTest's fatal ASSERT macros need a function that returns void.
    // After a failed start the caller still gets the reply's body and carries on.
    json Start(bool ranked = true) {
        const Reply reply =
            Post(std::string("/api/match/solo/start?ranked=") + (ranked ? "true" : "false"), "{}", _token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body;
    }
    // Only the setup's id goes back, with the commands and the surrender flag. The request names
    // no winner, so a claimed result cannot be sent. The reply is returned unchecked because many
    // tests expect a refusal.
    Reply Report(const json& setup, const json& commands, bool surrendered = false) {
        return Post("/api/match/solo/report",
                    json{{"setupId", setup["setupId"]}, {"commands", commands}, {"surrendered", surrendered}}.dump(),
                    _token);
    }
    // Starts setups until the planner, playing the player's side, wins (or loses) one. Each try
    // after the first is a fresh player's, since a setup left unplayed would count as a loss
    // once it is replaced; `_token` is the player of the setup found.
    std::pair<json, PlayedMatch> PlayUntil(bool win, bool ranked = true) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            if (attempt > 0) {
                _token = Register("solocu" + std::to_string(attempt));
            }
            json setup = Start(ranked);
            PlayedMatch played = PlayWithPlanner(setup);
            // `decided` has to be tested too: `playerWon` is false by default, so an undecided
            // match would otherwise pass for the loss asked for.
            if (played.decided && played.playerWon == win) {
                return {setup, played};
            }
        }
        // Records a failure without stopping the test, which goes on with a null setup and an
        // empty command list.
        ADD_FAILURE() << "no match ended as wanted";
        return {};
    }
    // Start and Report both send this token, so a setup is reported by the player who started it.
    // PlayUntil may change it, so profiles are read with it only after that call.
    std::string _token;
};

TEST_F(SoloTest, StartDrawsAnOpponentOutsideThePlayersTeam) {
    const json setup = Start();
    const char* keys[] = {"setupId",           "arenaId",      "playerTeam",    "enemyTeam", "playerLoadoutLines",
                          "enemyLoadoutLines", "opponentName", "opponentRating"};
    // The equal size together with the `contains` checks below proves that the setup has exactly
    // these keys, so an extra field fails as surely as a missing one.
    EXPECT_EQ(setup.size(), std::size(keys));
    for (const char* key : keys) {
        EXPECT_TRUE(setup.contains(key)) << key;
    }
    EXPECT_EQ(setup["playerTeam"], json({"NeonRay", "IronBulk", "ByteHex"}));
    ASSERT_EQ(setup["enemyTeam"].size(), 3u);
    for (const auto& name : setup["enemyTeam"]) {
        EXPECT_EQ(std::find(setup["playerTeam"].begin(), setup["playerTeam"].end(), name), setup["playerTeam"].end());
    }
    EXPECT_EQ(setup["enemyLoadoutLines"].size(), 3u);
    const int rating = setup["opponentRating"];
    // The range is 60 points either side of the new player's rating of 1000.
    EXPECT_GE(rating, 940);
    EXPECT_LE(rating, 1060);
    EXPECT_EQ(setup["opponentName"].get<std::string>().find(' '), std::string::npos);
}

TEST_F(SoloTest, AWonMatchIsVerifiedAndScored) {
    const auto [setup, played] = PlayUntil(true);
    // Queued after PlayUntil and right before the report, so that no request made while looking
    // for a won match can take the value.
    _random->Queue({10}); // the box draw: below 25 drops one
    const Reply result = Report(setup, played.commands);
    ASSERT_EQ(result.status, 200) << result.text;
    EXPECT_EQ(result.body["won"], true);
    EXPECT_EQ(result.body["surrendered"], false);
    EXPECT_EQ(result.body["credits"], 30);
    EXPECT_EQ(result.body["izotop"], 5);
    EXPECT_EQ(result.body["boxDropped"], true);
    EXPECT_EQ(result.body["dailyCapReached"], false);
    EXPECT_GT(result.body["rounds"].get<int>(), 0);
    const int before = result.body["ratingBefore"];
    EXPECT_EQ(before, 1000);
    EXPECT_EQ(result.body["ratingAfter"].get<int>() - before, Solo::EloDelta(1000, setup["opponentRating"], true));

    const json profile = Profile(_token);
    EXPECT_EQ(profile["wins"], 1);
    // A new account holds 500 credits and 40 izotop, so this one match leaves 500 + 30 = 530 and
    // 40 + 5 = 45. PlayUntil hands over a player with no other finished match, which keeps these
    // totals exact.
    EXPECT_EQ(profile["credits"], 530);
    EXPECT_EQ(profile["izotop"], 45);
    EXPECT_EQ(profile["rating"], result.body["ratingAfter"]);
    EXPECT_EQ(Get("/api/player/rewards", _token).body.size(), 2u) << "welcome box and the match box";

    EXPECT_EQ(Report(setup, played.commands).status, 409) << "a setup accepts one report";
}

TEST_F(SoloTest, UnrankedMatchesKeepTheRatingAndHalveTheCredits) {
    const auto [setup, played] = PlayUntil(false, false);
    const Reply result = Report(setup, played.commands);
    ASSERT_EQ(result.status, 200) << result.text;
    EXPECT_EQ(result.body["won"], false);
    // A match lost to the end still pays a little, unlike a surrender, which pays no credits.
    EXPECT_EQ(result.body["credits"], 2);
    EXPECT_EQ(result.body["izotop"], 1);
    EXPECT_EQ(result.body["ratingAfter"], result.body["ratingBefore"]);
    EXPECT_EQ(Profile(_token)["losses"], 1);
}

TEST_F(SoloTest, ForgedOrUnfinishedTranscriptsAreRejected) {
    const auto [setup, played] = PlayUntil(true);
    json forged = played.commands;
    forged[0]["x"] = 99; // a move off the board
    forged[0]["kind"] = 0;
    json enemyActs = played.commands;
    // Enemy unit ids are the team position and the name, so the first enemy's is "e0_" before its
    // name. `get` returns a new string, so the insertion leaves the setup itself unchanged.
    enemyActs[0]["unitId"] = setup["enemyTeam"][0].get<std::string>().insert(0, "e0_");
    json trailing = played.commands;
    // The recorded match was already decided by its last command, so one more comes after the end.
    trailing.push_back(played.commands.back());
    json unfinished = played.commands;
    unfinished.erase(unfinished.size() - 1);
    // The empty list is refused here because the report does not surrender; with the flag set the
    // same list is accepted.
    const json cases[] = {forged, enemyActs, trailing, unfinished, json::array()};
    // All five go to the same setup, so each refusal must leave it open for the next, and for the
    // true transcript at the end.
    for (const json& commands : cases) {
        const Reply reply = Report(setup, commands);
        EXPECT_EQ(reply.status, 400) << commands.size();
        EXPECT_FALSE(reply.Error().empty());
    }
    const json profile = Profile(_token);
    EXPECT_EQ(profile["wins"], 0);
    EXPECT_EQ(profile["credits"], 500);
    EXPECT_EQ(Report(setup, played.commands).status, 200) << "refused reports do not use up the setup";
}

TEST_F(SoloTest, UnknownCommandKindsRefuseTheReport) {
    const auto [setup, played] = PlayUntil(true);
    // The player's first command, whatever its kind, as a wait would be accepted by the rules; a
    // surrender after it ends the match. Kinds the client never sends must not pass as that wait.
    for (const int kind : {3, 7, -1, 1000}) {
        json commands = json::array({played.commands[0]});
        commands[0]["kind"] = kind;
        const Reply reply = Report(setup, commands, true);
        EXPECT_EQ(reply.status, 400) << kind;
        EXPECT_FALSE(reply.Error().empty()) << kind;
    }
    json wait = json::array({played.commands[0]});
    // Kind 2 is the wait. This accepted report differs from the refused ones only in the kind,
    // which shows that the kind alone caused the 400s.
    wait[0]["kind"] = 2;
    EXPECT_EQ(Report(setup, wait, true).status, 200) << "the same report as a wait is accepted";
}

TEST_F(SoloTest, ASurrenderIsALossWithoutCredits) {
    const json setup = Start();
    const Reply result = Report(setup, json::array(), true);
    ASSERT_EQ(result.status, 200) << result.text;
    EXPECT_EQ(result.body["won"], false);
    EXPECT_EQ(result.body["surrendered"], true);
    EXPECT_EQ(result.body["credits"], 0);
    EXPECT_LT(result.body["ratingAfter"].get<int>(), 1000);
    EXPECT_EQ(Profile(_token)["losses"], 1);
}

TEST_F(SoloTest, SetupsAreTheirOwnersAndLastOneHour) {
    const json setup = Start();
    const std::string other = Register("baska");
    const Reply foreign =
        Post("/api/match/solo/report",
             json{{"setupId", setup["setupId"]}, {"commands", json::array()}, {"surrendered", true}}.dump(), other);
    // Another player's setup gets the same 404 as an id that does not exist, so the answer does
    // not reveal that the setup is there.
    EXPECT_EQ(foreign.status, 404);
    // Exactly one hour, not a second more: a setup has already expired when its age equals the
    // lifetime.
    _clock.Advance(3600);
    EXPECT_EQ(Report(setup, json::array(), true).status, 404);
    EXPECT_EQ(Post("/api/match/solo/report", R"({"setupId":"nothing","surrendered":true})", _token).status, 404);
    EXPECT_EQ(Post("/api/match/solo/start", "{}").status, 401);
}

TEST_F(SoloTest, AtMostThreeSetupsStayOpenAndAnAbandonedOneIsALossWithoutRewards) {
    const json first = Start();
    const json second = Start();
    const json third = Start();
    EXPECT_EQ(Profile(_token)["rating"], 1000) << "three may be open at once";
    const json fourth = Start();
    const json profile = Profile(_token);
    const int expected = 1000 + Solo::EloDelta(1000, first["opponentRating"].get<int>(), false);
    EXPECT_EQ(profile["rating"], expected) << "the oldest was abandoned: a loss for the rating";
    EXPECT_EQ(profile["losses"], 1);
    EXPECT_EQ(profile["credits"], 500) << "and no rewards";
    EXPECT_EQ(profile["izotop"], 40);
    EXPECT_EQ(Report(first, json::array(), true).status, 409) << "an abandoned setup takes no report";
    EXPECT_EQ(Report(second, json::array(), true).status, 200) << "the other three stay open";

    // An unranked setup left past its hour costs no rating, but still counts as a loss.
    const json unranked = Start(false);
    // The second setup was closed by its surrender, so the third, the fourth and the unranked one
    // are open: three, and nothing had to be replaced. All of them lapse here.
    _clock.Advance(Solo::SetupLifetimeSeconds);
    // Read before the next Start, because it is that call which books the lapsed setups as losses.
    const int ratingBefore = Profile(_token)["rating"];
    Start();
    const json after = Profile(_token);
    const int droppedThird = Solo::EloDelta(ratingBefore, third["opponentRating"].get<int>(), false);
    // Lapsed setups are settled oldest first, so the fourth's change is worked out from the rating
    // already lowered by the third. Using `ratingBefore` for both could give a different sum.
    const int droppedFourth = Solo::EloDelta(ratingBefore + droppedThird, fourth["opponentRating"].get<int>(), false);
    EXPECT_EQ(after["rating"], ratingBefore + droppedThird + droppedFourth) << "the two ranked ones past their hour";
    EXPECT_EQ(after["losses"], 5) << "the replaced one, the surrender and the three that lapsed";
    EXPECT_EQ(Get("/api/history", _token).body["matches"].size(), 5u);
}

TEST_F(SoloTest, AReportedMatchCanBeWatchedAgainByItsPlayerOnly) {
    const auto [setup, played] = PlayUntil(true);
    ASSERT_EQ(Report(setup, played.commands).status, 200);
    const std::string path = "/api/matches/" + setup["setupId"].get<std::string>() + "/replay";
    const Reply watched = Get(path, _token);
    ASSERT_EQ(watched.status, 200) << watched.text;
    EXPECT_EQ(watched.body["matchId"], setup["setupId"]);
    EXPECT_EQ(watched.body["kind"], "solo");
    EXPECT_EQ(watched.body["solo"], setup);
    EXPECT_EQ(watched.body["setup"]["opponentName"], setup["opponentName"]);

    // The list holds the computer's commands too: alone, from the set-up's units, it reaches the
    // fingerprint the server wrote, and the battle is decided.
    EXPECT_GT(watched.body["commands"].size(), played.commands.size());
    Core::Battlefield field(watched.body["setup"]["width"], watched.body["setup"]["height"]);
    std::vector<Core::BattleUnit> units;
    for (const json& u : watched.body["setup"]["units"]) {
        const Core::CharacterDefinition* character = Core::Roster::ByName(u["name"].get<std::string>());
        ASSERT_NE(character, nullptr);
        // Position, team and stats come from the replay, but class and passive come from the
        // roster by name, so the replay relies on the roster for those two.
        units.emplace_back(u["id"], u["name"], character->Class, Core::Team(u["team"].get<int>()), u["attack"],
                           u["defense"], u["speed"], Core::GridPosition{u["x"], u["y"]}, character->Passive);
    }
    const json& blocked = watched.body["setup"]["blockedTiles"];
    // The tiles are a flat list of x and y in turn: [2, 3, 5, 1] blocks (2, 3) and (5, 1). Testing
    // `i + 1` keeps the loop from reading past a list of odd length.
    for (size_t i = 0; i + 1 < blocked.size(); i += 2) {
        field.Block({blocked[i], blocked[i + 1]});
    }
    Core::Battle battle(std::move(field), std::move(units));
    for (const json& c : watched.body["commands"]) {
        // Each command changes the state that the next one is checked against, so the test stops
        // at the first one refused.
        ASSERT_EQ(Core::BattleCommandExtensions::Execute(
                      battle, Core::BattleCommand::FromWire(c["kind"], c["unitId"], c["x"], c["y"], c["targetId"])),
                  Core::ActionResult::Ok);
    }
    EXPECT_EQ(battle.Outcome(), Core::BattleOutcome::PlayerWins);
    EXPECT_EQ(watched.body["fingerprint"], Core::BattleCommandExtensions::StateFingerprint(battle));
    // Team 0 is the player's side and team 1 the computer's.
    EXPECT_EQ(watched.body["ending"], (json{{"reason", "result"}, {"winnerTeam", 0}}));

    const Reply stranger = Get(path, Register("meraklı"));
    EXPECT_EQ(stranger.status, 403);
    EXPECT_EQ(stranger.Error(), "Bu maçın kaydını yalnızca oynayanlar izleyebilir.");
    EXPECT_EQ(Get(path).status, 401);
    const Reply unknown = Get("/api/matches/0123abcd/replay", _token);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.Error(), "Maç kaydı bulunamadı.");
}

TEST_F(SoloTest, EachPlayerKeepsTheTwentyNewestMatchesToWatch) {
    // Surrenders make the quickest finished matches; each ends a second after the one before.
    std::vector<std::string> ids;
    // One match more than the twenty kept, so exactly the first must go.
    for (int match = 0; match < 21; ++match) {
        const json setup = Start();
        ASSERT_EQ(Report(setup, json::array(), true).status, 200);
        ids.push_back(setup["setupId"]);
        // Gives every match its own end time, so which one is oldest is never a tie.
        _clock.Advance(1);
    }
    // Another player's matches do not count against this one's.
    const std::string other = Register("baskasi");
    ASSERT_EQ(Post("/api/match/solo/report",
                   json{{"setupId", Post("/api/match/solo/start", "{}", other).body["setupId"]},
                        {"commands", json::array()},
                        {"surrendered", true}}
                       .dump(),
                   other)
                  .status,
              200);
    const auto status = [&](const std::string& id) { return Get("/api/matches/" + id + "/replay", _token).status; };
    EXPECT_EQ(status(ids[0]), 404) << "the oldest is dropped, though its history row stays";
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_EQ(status(ids[i]), 200) << i;
    }
    EXPECT_EQ(Get("/api/history", _token).body["matches"].size(), 21u);

    // A reported surrender ends there, seen as the player's loss.
    const Reply surrendered = Get("/api/matches/" + ids.back() + "/replay", _token);
    EXPECT_EQ(surrendered.body["ending"], (json{{"reason", "surrender"}, {"winnerTeam", 1}}));

    // A setup abandoned unplayed ends before its first move: the player left it.
    const json abandoned = Start();
    _clock.Advance(Solo::SetupLifetimeSeconds);
    // This start settles the lapsed setup, and only then is there a replay of it to fetch.
    Start();
    const Reply left = Get("/api/matches/" + abandoned["setupId"].get<std::string>() + "/replay", _token);
    ASSERT_EQ(left.status, 200);
    EXPECT_TRUE(left.body["commands"].empty());
    EXPECT_EQ(left.body["ending"], (json{{"reason", "abandon"}, {"winnerTeam", 1}}));
}

TEST_F(SoloTest, AfterTwentyRewardedMatchesADayTheCreditsStop) {
    int credits = 0;
    // The clock is not advanced inside the loop, so all 21 matches fall on one day. Each is
    // reported before the next start, so none is left open to be replaced.
    for (int match = 1; match <= 21; ++match) {
        const json setup = Start();
        const PlayedMatch played = PlayWithPlanner(setup);
        ASSERT_TRUE(played.decided);
        const Reply result = Report(setup, played.commands);
        ASSERT_EQ(result.status, 200) << result.text;
        EXPECT_EQ(result.body["dailyCapReached"], match == 21) << match;
        // Wins and losses pay differently and the planner may do either, so the credits are summed
        // from the replies instead of being fixed in advance.
        credits += result.body["credits"].get<int>();
        if (match == 21) {
            EXPECT_EQ(result.body["credits"], 0);
            EXPECT_GT(result.body["izotop"].get<int>(), 0) << "only the credits stop";
        }
    }
    EXPECT_EQ(Profile(_token)["credits"].get<int>(), 500 + credits);
    _clock.Advance(SecondsPerDay);
    const json setup = Start();
    const Reply nextDay = Report(setup, PlayWithPlanner(setup).commands);
    EXPECT_EQ(nextDay.body["dailyCapReached"], false) << "a new UTC day starts a new count";
}

} // namespace
} // namespace Quorvane::GameServer::Testing
