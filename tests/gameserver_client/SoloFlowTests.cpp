/*
 * Plays ranked solo matches through the client: start a match, let a planner play the player's
 * side, report the commands and check how the server scores them. The setup the client holds links
 * the steps, because a report is made for the match started last. Commands and setup pass through
 * the wire JSON in both directions, so a field lost in the client's records would disturb the
 * match. The figures expected after a match start from a new player's 500 credits, 40 izotop and
 * rating of 1000.
 */
#include "tests/gameserver/SoloPlayer.h"
#include "tests/gameserver_client/ClientFixture.h"

#include "gameserver/Solo.h"
#include "wire/Json.h"

namespace Quorvane::GameServer::Testing {
namespace {

class SoloFlowTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        RegisterAndLoad("solocu");
    }

    // Starts solo matches through the client until the planner, playing the player's side on the
    // setup as the client read it, wins one; the player's accepted commands of that match. Each
    // try after the first signs up a fresh player: an unplayed setup counts as a loss once replaced.
    std::optional<std::vector<Server::CommandDto>> StartAndWin() {
        // The planner may lose, so it gets up to 60 matches before the test is failed. The attempt
        // number keeps the names of the extra players apart: `solocu1`, `solocu2` and so on.
        for (int attempt = 0; attempt < 60; ++attempt) {
            if (attempt > 0) {
                RegisterAndLoad("solocu" + std::to_string(attempt));
            }
            const Outcome started = Run([&](auto done) { _game->StartSoloMatch(done, true); });
            if (!started.ok || !_game->Setup()) {
                ADD_FAILURE() << started.error;
                return std::nullopt;
            }
            // The setup is written back to JSON from the client's record, so the planner sees just
            // what the client read and not the server's raw answer.
            const PlayedMatch played = PlayWithPlanner(nlohmann::json::parse(Wire::Json::Write(*_game->Setup())));
            if (played.decided && played.playerWon) {
                // Returns at once, which leaves the client signed in as the winner and holding the
                // setup these commands belong to. The caller can report them without further
                // steps.
                return Wire::Json::Read<std::vector<Server::CommandDto>>(played.commands.dump());
            }
        }
        ADD_FAILURE() << "the planner won no match";
        return std::nullopt;
    }
};

TEST_F(SoloFlowTest, TheSetupAsTheClientReadsIt) {
    ASSERT_TRUE(Run([&](auto done) { _game->StartSoloMatch(done, true); }).ok);
    const Server::SoloSetup& setup = *_game->Setup();
    EXPECT_EQ(setup.setupId.size(), 32u);
    EXPECT_FALSE(setup.arenaId.empty());
    EXPECT_EQ(setup.playerTeam, (std::vector<std::string>{"NeonRay", "IronBulk", "ByteHex"}));
    ASSERT_EQ(setup.enemyTeam.size(), 3u);
    for (const std::string& name : setup.enemyTeam) {
        EXPECT_EQ(std::count(setup.playerTeam.begin(), setup.playerTeam.end(), name), 0) << name;
    }
    EXPECT_TRUE(setup.playerLoadoutLines.empty()) << "nothing saved yet";
    EXPECT_EQ(setup.enemyLoadoutLines.size(), 3u);
    EXPECT_FALSE(setup.opponentName.empty());
    // Opponents are drawn within 60 points of the player's starting rating of 1000.
    EXPECT_GE(setup.opponentRating, 940);
    EXPECT_LE(setup.opponentRating, 1060);
}

TEST_F(SoloFlowTest, AWonMatchReportedByTheClientIsScored) {
    const auto commands = StartAndWin();
    ASSERT_TRUE(commands.has_value());
    // Kept from before the report, because the expected rating is computed from it afterwards.
    const int32_t opponentRating = _game->Setup()->opponentRating;
    _random->Queue({10}); // the box draw: below 25 drops one
    const Outcome reported = Run([&](auto done) { _game->ReportSoloMatch(*commands, done, false); });
    ASSERT_TRUE(reported.ok) << reported.error;
    ASSERT_TRUE(_game->LastResult().has_value());
    const Server::SoloResult& result = *_game->LastResult();
    EXPECT_TRUE(result.won);
    EXPECT_GT(result.rounds, 0);
    EXPECT_EQ(result.credits, 30);
    EXPECT_EQ(result.ratingBefore, 1000);
    // The opponent's rating varies from match to match, so the expected change is computed with
    // the server's own formula instead of being a fixed number.
    EXPECT_EQ(result.ratingAfter, 1000 + Solo::EloDelta(1000, opponentRating, true));
    EXPECT_TRUE(result.boxDropped);
    EXPECT_EQ(result.izotop, 5);
    EXPECT_FALSE(result.dailyCapReached);
    EXPECT_FALSE(result.surrendered);

    const Server::Profile& player = *_game->Player();
    EXPECT_EQ(player.wins, 1) << "the report reports after the profile re-read";
    // 500 + 30 credits and 40 + 5 izotop: the profile has to show the same gains as the result.
    EXPECT_EQ(player.credits, 530);
    EXPECT_EQ(player.izotop, 45);
    EXPECT_EQ(player.rating, result.ratingAfter);

    const Outcome again = Run([&](auto done) { _game->ReportSoloMatch(*commands, done, false); });
    EXPECT_FALSE(again.ok) << "a setup accepts one report";
    EXPECT_FALSE(again.error.empty());
    ASSERT_TRUE(Run([&](auto done) { _game->FetchRewards(done); }).ok);
    EXPECT_EQ(_game->Rewards().size(), 2u) << "the welcome box and the match's box";
}

TEST_F(SoloFlowTest, ARefusedTranscriptScoresNothing) {
    ASSERT_TRUE(Run([&](auto done) { _game->StartSoloMatch(done, true); }).ok);
    Server::CommandDto offBoard;
    // The unit belongs to the starting team, so the position is what makes this command
    // unacceptable.
    offBoard.kind = 0;
    offBoard.unitId = "p0_NeonRay";
    offBoard.x = 99;
    const Outcome refused = Run([&](auto done) { _game->ReportSoloMatch({offBoard}, done, false); });
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(_game->LastResult().has_value());
    // Still the starting balance: a refused report neither pays out nor leaves a result behind.
    EXPECT_EQ(_game->Player()->credits, 500);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
