// Friends, presence and friendly challenges end to end, on SQLite and on two servers sharing one
// PostgreSQL database.
#include "gameserver/Social.h"
#include "tests/gameserver/MatchServers.h"

namespace Quorvane::GameServer::Testing {
namespace {

using SocialTest = MatchServers;

Reply RequestFriend(ApiClient& from, const std::string& userName) {
    return from.Post("/api/friends/request", nlohmann::json{{"userName", userName}}.dump());
}

// Makes two players friends and returns the friendship id.
std::string BefriendedPair(ApiClient& a, ApiClient& b, const std::string& bName) {
    // The id is taken from the first incoming request, so `b` must have no other request waiting.
    EXPECT_EQ(RequestFriend(a, bName).status, 200);
    const std::string id = b.Get("/api/friends").body["incoming"][0]["friendshipId"];
    EXPECT_EQ(b.Post("/api/friends/" + id + "/accept", "{}").status, 200);
    return id;
}

// Follows one friendship from request to removal. At each step the side that may not act tries
// too, so the status codes tell the roles apart.
TEST_P(SocialTest, FriendRequestsAreSentByUserNameAndAcceptedByTheAddresseeOnly) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("Bora");

    struct Refusal {
        const char* userName;
        int status;
        const char* error;
    };
    // "ALPER" gets 400 and not 404: the name is looked up without regard to case and found to be
    // the sender's own. The request to "bora" below likewise reaches the player registered as
    // "Bora".
    const Refusal refusals[] = {{"nobody", 404, "Oyuncu bulunamadı."},
                                {"ALPER", 400, "Kendine arkadaşlık isteği gönderemezsin."}};
    for (const Refusal& r : refusals) {
        const Reply reply = RequestFriend(*alper, r.userName);
        EXPECT_EQ(reply.status, r.status) << r.userName;
        EXPECT_EQ(reply.Error(), r.error) << r.userName;
    }
    ASSERT_EQ(RequestFriend(*alper, "bora").status, 200);
    // The pair exists now, whichever side asks again.
    EXPECT_EQ(RequestFriend(*alper, "Bora").status, 409);
    // A request in the opposite direction is refused too; it does not count as accepting the one
    // that waits.
    EXPECT_EQ(RequestFriend(*bora, "alper").status, 409);

    const nlohmann::json outgoing = alper->Get("/api/friends").body;
    ASSERT_EQ(outgoing["outgoing"].size(), 1u);
    EXPECT_TRUE(outgoing["friends"].empty());
    const std::string id = outgoing["outgoing"][0]["friendshipId"];
    EXPECT_EQ(outgoing["outgoing"][0]["displayName"], "Bora");
    const nlohmann::json incoming = bora->Get("/api/friends").body;
    ASSERT_EQ(incoming["incoming"].size(), 1u);
    EXPECT_EQ(incoming["incoming"][0]["friendshipId"], id);
    EXPECT_EQ(incoming["incoming"][0]["displayName"], "alper");

    // The sender is part of the friendship but may not accept it, hence 403. A second accept by
    // the addressee gets 409, since nothing is pending any more.
    EXPECT_EQ(alper->Post("/api/friends/" + id + "/accept", "{}").status, 403);
    EXPECT_EQ(bora->Post("/api/friends/" + id + "/accept", "{}").status, 200);
    EXPECT_EQ(bora->Post("/api/friends/" + id + "/accept", "{}").status, 409);
    const nlohmann::json friends = alper->Get("/api/friends").body;
    ASSERT_EQ(friends["friends"].size(), 1u);
    EXPECT_TRUE(friends["outgoing"].empty());
    EXPECT_EQ(friends["friends"][0]["playerId"], Profile(*bora)["playerId"]);

    // Either side removes; a stranger cannot.
    auto cem = NewPlayer("cem");
    // An outsider gets 404 here, unlike the 403 for the sender above.
    EXPECT_EQ(cem->Delete("/api/friends/" + id).status, 404);
    EXPECT_EQ(bora->Delete("/api/friends/" + id).status, 200);
    EXPECT_TRUE(alper->Get("/api/friends").body["friends"].empty());
    // Removal leaves no block behind: the pair can be requested again, this time from the other
    // side.
    EXPECT_EQ(RequestFriend(*bora, "alper").status, 200);
}

// The invitations poll tells each player when their friends list changed.
TEST_P(SocialTest, TheChallengeListsStampChangesWithEveryChangeOfTheFriends) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    const auto stamp = [&](ApiClient& player) {
        return player.Get("/api/friends/challenges").body["friendsStamp"].get<std::string>();
    };
    // Collects four stamps: before the request, after it, after the accept and after the removal.
    // Only neighbours are compared, so the last may equal the first.
    std::vector<std::string> seen = {stamp(*alper)};
    ASSERT_EQ(RequestFriend(*alper, "bora").status, 200);
    seen.push_back(stamp(*alper));
    EXPECT_EQ(stamp(*bora), seen.back()) << "both see the same friendship";
    const std::string id = bora->Get("/api/friends").body["incoming"][0]["friendshipId"];
    ASSERT_EQ(bora->Post("/api/friends/" + id + "/accept", "{}").status, 200);
    seen.push_back(stamp(*alper));
    // Reading the list must not move the stamp, or each poll would look like a change.
    EXPECT_EQ(stamp(*alper), seen.back()) << "unchanged while nothing changes";
    ASSERT_EQ(alper->Delete("/api/friends/" + id).status, 200);
    seen.push_back(stamp(*alper));
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NE(seen[i], seen[i - 1]) << i;
    }
}

TEST_P(SocialTest, AFriendIsOnlineWithinAMinuteOfItsLastRequest) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    BefriendedPair(*alper, *bora, "bora");
    // Asks as alper, so that looking does not count as a request by bora and keep bora online.
    const auto online = [&] { return alper->Get("/api/friends").body["friends"][0]["online"].get<bool>(); };
    EXPECT_TRUE(online());
    // The bound is exclusive: one second short of OnlineSeconds since bora's accept is still
    // online, exactly OnlineSeconds is not.
    _clock.Advance(Social::OnlineSeconds - 1);
    EXPECT_TRUE(online());
    _clock.Advance(1);
    EXPECT_FALSE(online());
    // A request that has nothing to do with friends is enough to bring bora back.
    bora->Get("/api/player/profile");
    EXPECT_TRUE(online());
}

// Takes one challenge through its lapse and a second through to a match, then shows that a third
// cannot start another while that match runs.
TEST_P(SocialTest, AChallengeLapsesAfterAMinuteAndAcceptingItStartsAMatchForBoth) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    auto cem = NewPlayer("cem");
    const std::string friendship = BefriendedPair(*alper, *bora, "bora");
    ASSERT_EQ(RequestFriend(*alper, "cem").status, 200);
    const std::string pending = alper->Get("/api/friends").body["outgoing"][0]["friendshipId"];
    // A friendship that is still pending does not allow a challenge.
    EXPECT_EQ(alper->Post("/api/friends/" + pending + "/challenge", "").status, 409);

    ASSERT_EQ(alper->Post("/api/friends/" + friendship + "/challenge", "").status, 200);
    // One open challenge blocks the pair in both directions, so bora cannot answer with a
    // challenge of his own.
    EXPECT_EQ(bora->Post("/api/friends/" + friendship + "/challenge", "").status, 409);
    _clock.Advance(20);
    const nlohmann::json incoming = bora->Get("/api/friends/challenges").body;
    ASSERT_EQ(incoming["incoming"].size(), 1u);
    EXPECT_EQ(incoming["incoming"][0]["fromName"], "alper");
    // A challenge lives 60 seconds: after 20 there are 40 left. Advancing 40 more lands exactly on
    // the limit, where it is already gone from the list and its id answers 404.
    EXPECT_EQ(incoming["incoming"][0]["secondsLeft"], 40);
    EXPECT_EQ(incoming["incoming"][0]["friendshipId"], friendship) << "the friend's row carries it";
    const std::string lapsing = incoming["incoming"][0]["id"];
    EXPECT_EQ(alper->Get("/api/friends/challenges").body["outgoing"][0]["id"], lapsing);
    _clock.Advance(40);
    EXPECT_TRUE(bora->Get("/api/friends/challenges").body["incoming"].empty());
    EXPECT_EQ(bora->Post("/api/friends/challenges/" + lapsing + "/accept", "").status, 404);

    // A new one after the lapse; only the challenged player accepts, and the match is both players'.
    ASSERT_EQ(bora->Post("/api/friends/" + friendship + "/challenge", "").status, 200);
    const std::string challenge = alper->Get("/api/friends/challenges").body["incoming"][0]["id"];
    // The challenger may see this challenge but not accept it, hence 403; cem is no party to it
    // and gets 404.
    EXPECT_EQ(bora->Post("/api/friends/challenges/" + challenge + "/accept", "").status, 403);
    EXPECT_EQ(cem->Post("/api/friends/challenges/" + challenge + "/accept", "").status, 404);
    const Reply accepted = alper->Post("/api/friends/challenges/" + challenge + "/accept", "");
    ASSERT_EQ(accepted.status, 200) << accepted.text;
    const std::string match = accepted.body["matchId"];
    // bora did not make the accepting call and learns of the match by asking for the active one.
    EXPECT_EQ(bora->Get("/api/match/active").body["matchId"], match);
    EXPECT_TRUE(alper->Get("/api/friends/challenges").body["incoming"].empty());

    PvpPlayer challenger(*bora), challenged(*alper);
    ASSERT_TRUE(challenger.Enter(match));
    ASSERT_TRUE(challenged.Enter(match));
    // Team 0 goes to the challenger, although it was the other player's accept that started the
    // match.
    EXPECT_EQ(challenger.YourTeam(), 0);
    EXPECT_EQ(alper->Get("/api/match/" + match + "/setup").body["opponentName"], "bora");

    // While they play, a further challenge between them cannot start a second match.
    ASSERT_EQ(alper->Post("/api/friends/" + friendship + "/challenge", "").status, 200);
    // Sending a challenge during a match is allowed; the refusal comes at the accept. The refused
    // challenge stays open, so alper can still withdraw it. The clock has not moved since, so the
    // empty list below comes from the withdrawal and not from a lapse.
    const std::string second = bora->Get("/api/friends/challenges").body["incoming"][0]["id"];
    EXPECT_EQ(bora->Post("/api/friends/challenges/" + second + "/accept", "").status, 409);
    EXPECT_EQ(alper->Delete("/api/friends/challenges/" + second).status, 200);
    EXPECT_TRUE(bora->Get("/api/friends/challenges").body["incoming"].empty());
}

// Two accounts of one person challenging and surrendering in turn must farm nothing: a friendly
// match changes no rating, pays no credits, izotop or boxes, and says so in its result and the
// history; and a pair starts only a few such matches a minute.
TEST_P(SocialTest, FriendlyMatchesAreUnrankedPayNothingAndAPairStartsOnlyAFewAMinute) {
    auto alper = NewPlayer("alper");
    auto bora = NewPlayer("bora");
    const std::string friendship = BefriendedPair(*alper, *bora, "bora");
    // Everything a match could change, as one comparable value. The rewards are kept as raw text,
    // so a difference anywhere in them shows.
    const auto economy = [&](ApiClient& player) {
        const nlohmann::json profile = Profile(player);
        return std::tuple(profile["credits"].get<int>(), profile["izotop"].get<int>(), profile["rating"].get<int>(),
                          profile["wins"].get<int>(), profile["losses"].get<int>(),
                          player.Get("/api/player/rewards").body.dump());
    };
    const auto alperBefore = economy(*alper);
    const auto boraBefore = economy(*bora);
    // Returns the reply to the accept unchecked, so that the callers below can expect either 200
    // or 429. The challenge itself must succeed each time, and it must be the only one open, since
    // the first incoming one is taken.
    const auto start = [&] {
        EXPECT_EQ(alper->Post("/api/friends/" + friendship + "/challenge", "").status, 200);
        const std::string challenge = bora->Get("/api/friends/challenges").body["incoming"][0]["id"];
        return bora->Post("/api/friends/challenges/" + challenge + "/accept", "");
    };
    std::string last;
    // Each player loses 40 of the 80 matches, so a gain for winning or a cost for losing would add
    // up and show afterwards.
    for (int cycle = 0; cycle < 80; ++cycle) {
        const Reply accepted = start();
        ASSERT_EQ(accepted.status, 200) << "cycle " << cycle << ": " << accepted.text;
        last = accepted.body["matchId"];
        // The winner alternates, as two accounts of one person would arrange it.
        ApiClient& loser = cycle % 2 == 0 ? *bora : *alper;
        ASSERT_EQ(loser.Post("/api/match/" + last + "/surrender", "").status, 200) << "cycle " << cycle;
        _clock.Advance(20); // three a minute, the most a pair may start
    }
    // The snapshots hold wins and losses as well, so friendly matches must not count there either.
    EXPECT_EQ(economy(*alper), alperBefore);
    EXPECT_EQ(economy(*bora), boraBefore);

    const nlohmann::json over = alper->Get("/api/match/" + last).body;
    // The last cycle, 79, is odd, so alper surrendered it and these are the loser's figures.
    EXPECT_EQ(over["over"], true);
    EXPECT_EQ(over["friendly"], true);
    EXPECT_EQ(over["creditDelta"], 0);
    EXPECT_EQ(over["izotopDelta"], 0);
    EXPECT_EQ(over["ratingAfter"], over["ratingBefore"]);
    // The newest match comes first in the history.
    const nlohmann::json row = alper->Get("/api/history").body["matches"][0];
    EXPECT_EQ(row["matchId"], last);
    EXPECT_EQ(row["friendly"], true);
    EXPECT_EQ(row["creditDelta"], 0);
    EXPECT_EQ(row["ratingAfter"], row["ratingBefore"]);

    _clock.Advance(60); // a fresh minute for the limit itself
    // The clock stands still in this loop, so all these starts fall within one minute. Each match
    // is surrendered at once, because a running one would make the next accept fail with 409
    // instead of testing the limit.
    for (int started = 0; started < Social::FriendlyMatchesPerMinute; ++started) {
        const Reply accepted = start();
        ASSERT_EQ(accepted.status, 200) << accepted.text;
        ASSERT_EQ(bora->Post("/api/match/" + accepted.body["matchId"].get<std::string>() + "/surrender", "").status,
                  200);
    }
    // The limit applies to the accept: the challenge before it still gets 200 inside start.
    EXPECT_EQ(start().status, 429) << "a fourth within the minute";
    _clock.Advance(60); // the refused challenge lapses; a new one starts a match again
    EXPECT_EQ(start().status, 200);
}

// Runs each SocialTest case once for every entry of TestBackends, with BackendName supplying the
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Stores, SocialTest, ::testing::ValuesIn(TestBackends()), BackendName);

} // namespace
} // namespace Quorvane::GameServer::Testing
