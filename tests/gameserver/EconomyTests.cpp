/*
 * Drives a game server's economy over HTTP: shop purchases, forging, reward boxes, daily credits
 * and saved setups. Each test begins with a newly registered account, changes it through requests
 * and reads the result back, so the numbers in a test build on its earlier steps. Advancing the
 * fixture's clock and queueing its random draws make days and outcomes exact. A second fixture,
 * derived from the first, sends many requests at once and checks totals rather than which request
 * won.
 */
#include "tests/gameserver/ServerFixture.h"

#include "wire/EconomyRecords.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Quorvane::GameServer::Testing {
namespace {

using nlohmann::json;

// The forge takes tokens of 32 lower-case hexadecimal digits; the refusals further down show that
// capitals and other text get 400. Three are needed because a repeated token brings back the
// earlier result instead of a new attempt.
constexpr const char* Token1 = "0123456789abcdef0123456789abcdef";
constexpr const char* Token2 = "fedcba9876543210fedcba9876543210";
constexpr const char* Token3 = "00000000000000000000000000000003";

class EconomyTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        _token = Register("oyuncu");
    }
    int Credits() { return Profile(_token)["credits"]; }
    int Izotop() { return Profile(_token)["izotop"]; }
    // Reads the profile anew on each call; a key that is not listed counts as 0.
    int CountOf(const std::string& key) {
        const json profile = Profile(_token);
        for (const auto& item : profile["items"]) {
            if (item["key"] == key) {
                return item["count"];
            }
        }
        return 0;
    }
    Reply Synthesize(const std::string& key, const std::string& token) {
        return Post("/api/forge/synthesize", json{{"itemKey", key}, {"token", token}}.dump(), _token);
    }
    std::string _token;
};

TEST_F(EconomyTest, NewAccountStartsWithTheWelcomeHoldings) {
    const json p = Profile(_token);
    const char* keys[] = {"izotop",
                          "playerId",
                          "displayName",
                          "credits",
                          "userName",
                          "email",
                          "emailVerified",
                          "phone",
                          "playerCode",
                          "items",
                          "unlockedCharacters",
                          "ownedItems",
                          "seasonNumber",
                          "rating",
                          "league",
                          "wins",
                          "losses",
                          "pointsToNextLeague",
                          "selectedTeam",
                          "loadoutLines",
                          "fragmentLines",
                          "fragmentsNeeded",
                          "dailyStreak",
                          "dailyClaimed"};
    // The equal size and the search for each key below together show that the profile has exactly
    // these keys, with none missing or added.
    EXPECT_EQ(p.size(), std::size(keys));
    EXPECT_EQ(p["credits"], 500);
    EXPECT_EQ(p["izotop"], 40);
    EXPECT_EQ(p["rating"], 1000);
    EXPECT_EQ(p["league"], "Bronz");
    EXPECT_EQ(p["pointsToNextLeague"], 100);
    EXPECT_EQ(p["unlockedCharacters"],
              json({"NeonRay", "VoltEdge", "LyraStormblade", "IronBulk", "FlameNova", "ByteHex"}));
    EXPECT_EQ(p["selectedTeam"], json({"NeonRay", "IronBulk", "ByteHex"}));
    EXPECT_EQ(p["ownedItems"], json({"a_karbon", "t_neon", "w_plazma"}));
    EXPECT_EQ(p["fragmentsNeeded"], 10);
    EXPECT_EQ(p["dailyClaimed"], false);
    // The two dates lie 369 days apart and 13 seasons take 364, so the clock stands five days into
    // season 14.
    EXPECT_EQ(p["seasonNumber"], 14) << "13 seasons of 28 days lie between 2025-01-06 and 2026-01-10";

    const Reply rewards = Get("/api/player/rewards", _token);
    ASSERT_EQ(rewards.status, 200);
    ASSERT_EQ(rewards.body.size(), 1u);
    EXPECT_EQ(rewards.body[0]["kind"], "Box");
    EXPECT_EQ(rewards.body[0]["sourceLabel"], "Hoş geldin hediyesi");
    // The profile's keys arrive in the order the client's record lists them.
    const std::string text = Get("/api/player/profile", _token).text;
    // The search runs over the raw reply because a parsed json object sorts its keys and loses the
    // order they were sent in. Each key has to be found at or after the place of the one before
    // it.
    size_t at = 0;
    for (const char* key : keys) {
        const size_t found = text.find(std::string("\"") + key + "\":");
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GE(found, at) << key;
        at = found;
    }
}

TEST_F(EconomyTest, ShopSellsItemsPacksAndCharactersAndRefusesWhatItCannot) {
    const Reply catalog = Get("/api/shop/catalog", _token);
    ASSERT_EQ(catalog.status, 200);
    std::map<std::string, json> bySku;
    for (const auto& entry : catalog.body["entries"]) {
        bySku[entry["sku"]] = entry;
    }
    // Asked with count, as operator[] on the map would insert an empty entry for a missing sku.
    EXPECT_EQ(bySku.count("char:NeonRay"), 0u) << "unlocked characters are not for sale";
    ASSERT_EQ(bySku.count("char:CipherWraith"), 1u);
    EXPECT_EQ(bySku["char:CipherWraith"]["credits"], 1200);
    EXPECT_EQ(bySku["w_kiyam"]["kind"], "item");
    EXPECT_EQ(bySku["w_kiyam"]["credits"], 750);
    EXPECT_EQ(bySku["w_kiyam"]["rarity"], "Efsanevi");
    EXPECT_EQ(bySku["w_kiyam"]["slot"], "Silah");
    EXPECT_EQ(bySku["izotop_200"]["credits"], 500);
    EXPECT_GT(bySku["gem_500"]["priceMinor"].get<int>(), 0);
    EXPECT_EQ(catalog.body["entries"].size(), 10u + 27u + 2u + 3u);

    // At 150 credits a copy, two take the balance from 500 to 200, and the one t_neon of the
    // welcome holdings becomes three.
    EXPECT_EQ(Post("/api/shop/buy/t_neon?count=2", "", _token).status, 200);
    EXPECT_EQ(Credits(), 200);
    EXPECT_EQ(CountOf("t_neon"), 3);

    const Reply tooDear = Post("/api/shop/buy/w_plazma?count=2", "", _token);
    EXPECT_EQ(tooDear.status, 409);
    EXPECT_EQ(tooDear.Error(), "Yetersiz elmas.");
    EXPECT_EQ(Credits(), 200) << "a refused purchase takes nothing";
    EXPECT_EQ(CountOf("w_plazma"), 1);

    EXPECT_EQ(Post("/api/shop/buy/izotop_50?count=1", "", _token).status, 200);
    EXPECT_EQ(Izotop(), 90);
    EXPECT_EQ(Post("/api/shop/buy/char:CipherWraith?count=1", "", _token).Error(), "Yetersiz elmas.");
    EXPECT_EQ(Post("/api/shop/buy/gem_500?count=1", "", _token).Error(), "Ödeme bu sunucuda kapalı.");
    // A count that is out of range or not a number gets 400, and an unknown sku 404. A levelled
    // key such as t_neon@2 gets 404 too, as the shop does not sell it.
    struct Case {
        const char* path;
        int status;
    } refusals[] = {
        {"/api/shop/buy/t_neon?count=0", 400},       {"/api/shop/buy/t_neon?count=100", 400},
        {"/api/shop/buy/t_neon?count=x", 400},       {"/api/shop/buy/t_neon@2?count=1", 404},
        {"/api/shop/buy/nothing?count=1", 404},      {"/api/shop/buy/char:Nobody?count=1", 404},
        {"/api/shop/buy/char:NeonRay?count=1", 409},
    };
    for (const Case& c : refusals) {
        EXPECT_EQ(Post(c.path, "", _token).status, c.status) << c.path;
    }
    EXPECT_EQ(Credits(), 50);
}

TEST_F(EconomyTest, CharacterPurchaseUnlocksIt) {
    // Nine claims on consecutive days bring 50, 60, 70, 80, 90, 100 and then three times 110, in
    // all 780, which lifts 500 to 1280. Eight would stop at 1170, short of the price of 1200.
    for (int day = 0; day < 9; ++day) {
        Post("/api/player/daily", "{}", _token);
        _clock.Advance(SecondsPerDay);
    }
    ASSERT_GE(Credits(), 1200);
    ASSERT_EQ(Post("/api/shop/buy/char:CipherWraith?count=1", "", _token).status, 200);
    const json profile = Profile(_token);
    EXPECT_NE(std::find(profile["unlockedCharacters"].begin(), profile["unlockedCharacters"].end(), "CipherWraith"),
              profile["unlockedCharacters"].end());
}

TEST_F(EconomyTest, ForgeSucceedsFailsSoftlyOrFailsByTheServerDraw) {
    // Two daily claims add 50 and 60, so 610 credits cover four copies at 150; a single claim
    // would leave 550, too few for the 600 needed.
    Post("/api/player/daily", "{}", _token);
    _clock.Advance(SecondsPerDay);
    Post("/api/player/daily", "{}", _token);
    ASSERT_EQ(Post("/api/shop/buy/t_neon?count=4", "", _token).status, 200); // 5 copies, 40 izotop

    // A synthesis uses the queued draws in order: the first is compared with the success
    // percentage, and a second is used only after a failure, to decide whether a copy comes back.
    _random->Queue({89}); // below 90: success
    const Reply success = Synthesize("t_neon", Token1);
    ASSERT_EQ(success.status, 200) << success.text;
    EXPECT_EQ(success.body["outcome"], "Success");
    EXPECT_EQ(success.body["producedKey"], "t_neon@1");
    EXPECT_EQ(success.body["itemsSpent"], 2);
    EXPECT_EQ(success.body["izotopSpent"], 10);
    EXPECT_EQ(success.body["successPercent"], 90);
    EXPECT_EQ(success.body["izotop"], 30);
    EXPECT_EQ(CountOf("t_neon"), 3);
    EXPECT_EQ(CountOf("t_neon@1"), 1);

    const Reply again = Synthesize("t_neon", Token1);
    EXPECT_EQ(again.text, success.text) << "the same token returns the stored result";
    EXPECT_EQ(Izotop(), 30) << "and spends nothing";
    EXPECT_EQ(CountOf("t_neon@1"), 1);

    _random->Queue({90, 49}); // a failure, then below 50: one copy recovered
    const Reply soft = Synthesize("t_neon", Token2);
    EXPECT_EQ(soft.body["outcome"], "SoftFailure");
    EXPECT_EQ(soft.body["recoveredKey"], "t_neon");
    EXPECT_EQ(soft.body["producedKey"], "");
    EXPECT_EQ(soft.body["itemsSpent"], 1);
    EXPECT_EQ(CountOf("t_neon"), 2);
    EXPECT_EQ(Izotop(), 20);

    // Both draws sit on the limit or above it: 99 is not below 90 and 50 is not below 50, so both
    // copies are lost.
    _random->Queue({99, 50});
    const Reply failure = Synthesize("t_neon", Token3);
    EXPECT_EQ(failure.body["outcome"], "Failure");
    EXPECT_EQ(failure.body["itemsSpent"], 2);
    EXPECT_EQ(CountOf("t_neon"), 0);
    EXPECT_EQ(Izotop(), 10);

    // Level 0 is written without a suffix, so t_neon@0 is no valid key, and level 4 is the
    // highest, so t_neon@4 has no recipe. These get 400 as bad requests, while a single w_plazma
    // is a valid request that lacks the second copy and gets 409. Each row brings a token with no
    // stored result, so none can be answered by a replay.
    struct Case {
        const char* key;
        const char* token;
        int status;
    } refusals[] = {
        {"t_neon", "not-a-token", 400},
        {"t_neon", "0123456789ABCDEF0123456789ABCDEF", 400},
        {"nothing", "11111111111111111111111111111111", 400},
        {"t_neon@0", "22222222222222222222222222222222", 400},
        {"t_neon@4", "33333333333333333333333333333333", 400},
        {"w_plazma", "44444444444444444444444444444444", 409},
    };
    for (const Case& c : refusals) {
        EXPECT_EQ(Synthesize(c.key, c.token).status, c.status) << c.key << " " << c.token;
    }
    const Reply recipes = Get("/api/forge/recipes", _token);
    EXPECT_EQ(recipes.text, R"({"maxLevel":4,"bonusPerLevel":1,"recipes":[)"
                            R"({"fromLevel":0,"items":2,"izotop":10,"successPercent":90,"softFailurePercent":50},)"
                            R"({"fromLevel":1,"items":3,"izotop":20,"successPercent":75,"softFailurePercent":50},)"
                            R"({"fromLevel":2,"items":3,"izotop":35,"successPercent":55,"softFailurePercent":40},)"
                            R"({"fromLevel":3,"items":4,"izotop":50,"successPercent":35,"softFailurePercent":30}]})");
}

TEST_F(EconomyTest, GrantIsClaimedOnceAndOnlyByItsOwner) {
    const std::string grantId = Get("/api/player/rewards", _token).body[0]["grantId"];
    const std::string other = Register("baskasi");
    // Another account gets the same 404 as for an id that does not exist, and the owner's claim
    // afterwards shows that the attempt did not use up the grant.
    EXPECT_EQ(Post("/api/player/rewards/" + grantId + "/claim", "{}", other).status, 404);

    _random->Queue({80, 20}); // the box holds izotop: 20
    const Reply claim = Post("/api/player/rewards/" + grantId + "/claim", "{}", _token);
    ASSERT_EQ(claim.status, 200) << claim.text;
    EXPECT_EQ(claim.body["grantId"], grantId);
    EXPECT_EQ(claim.body["opened"], "20 izotop");
    EXPECT_EQ(claim.body["granted"], json({{"kind", "Izotop"}, {"key", ""}, {"amount", 20}}));
    EXPECT_EQ(Izotop(), 60);

    const Reply twice = Post("/api/player/rewards/" + grantId + "/claim", "{}", _token);
    EXPECT_EQ(twice.status, 409);
    EXPECT_EQ(twice.Error(), "Bu ödül zaten alındı.");
    EXPECT_EQ(Izotop(), 60);
    EXPECT_TRUE(Get("/api/player/rewards", _token).body.empty());
    EXPECT_EQ(Post("/api/player/rewards/unknown/claim", "{}", _token).status, 404);
}

TEST_F(EconomyTest, BoxesOpenIntoItemsOrFragmentsThatUnlockAtTen) {
    // A new account has a single welcome box, so opening two boxes takes a second account.
    const std::string other = Register("kutucu");
    const std::string grantId = Get("/api/player/rewards", other).body[0]["grantId"];
    // The first draw picks the kind of content: 10 gives an item, 50 gives fragments, and 80, in
    // the test before this one, gives izotop.
    _random->Queue({10, 0, 0}); // an item, standard rarity, the first standard item
    const Reply item = Post("/api/player/rewards/" + grantId + "/claim", "{}", other);
    EXPECT_EQ(item.body["opened"], "Plazma Kesik");
    EXPECT_EQ(item.body["granted"], json({{"kind", "Item"}, {"key", "w_plazma"}, {"amount", 1}}));

    const std::string box = Get("/api/player/rewards", _token).body[0]["grantId"];
    _random->Queue({50, 0, 4}); // fragments of the first locked character, 4 of them
    const Reply fragments = Post("/api/player/rewards/" + box + "/claim", "{}", _token);
    EXPECT_EQ(fragments.body["opened"], "4 CipherWraith parçası");
    EXPECT_EQ(fragments.body["granted"], json({{"kind", "Fragment"}, {"key", "CipherWraith"}, {"amount", 4}}));
    EXPECT_EQ(Profile(_token)["fragmentLines"], json({"CipherWraith=4"}));
}

TEST_F(EconomyTest, DailyStreakGrowsOnConsecutiveUtcDaysAndRestartsAfterAGap) {
    // The step times start from noon UTC: 3600 seconds lead to 13:00, and 11 hours and a second
    // more to 00:00:01. What counts is the calendar day and not the hours between claims, so the
    // claim at 23:59:59, nearly 48 hours after the one before it, still continues the streak.
    struct Step {
        int64_t advanceSeconds;
        bool granted;
        int streak;
        int credits;
        int streakBefore; // what the profile says before the claim
    } steps[] = {
        {0, true, 1, 50, 0},
        {3600, false, 1, 0, 1},                  // same UTC day
        {11 * 3600 + 1, true, 2, 60, 1},         // 00:00:01 the next day
        {2 * SecondsPerDay - 2, true, 3, 70, 2}, // 23:59:59 the day after
        {2 * SecondsPerDay, true, 1, 50, 0},     // a day skipped: the profile no longer counts the streak
    };
    int expectedCredits = 500;
    for (const Step& s : steps) {
        _clock.Advance(s.advanceSeconds);
        // Asked before the claim, so a skipped day has to show as 0 in the profile itself, without
        // waiting for a claim to reset it.
        EXPECT_EQ(Profile(_token)["dailyStreak"], s.streakBefore) << s.advanceSeconds;
        const Reply daily = Post("/api/player/daily", "{}", _token);
        ASSERT_EQ(daily.status, 200);
        EXPECT_EQ(daily.body["granted"], s.granted);
        EXPECT_EQ(daily.body["alreadyClaimed"], !s.granted);
        EXPECT_EQ(daily.body["streak"], s.streak);
        EXPECT_EQ(daily.body["credits"], s.credits);
        expectedCredits += s.credits;
        EXPECT_EQ(Credits(), expectedCredits);
        EXPECT_EQ(Profile(_token)["dailyClaimed"], true);
    }
    // The last step left a streak of 1, so this goes on with day 2 at 60 credits and reaches 110
    // on day 7, where the growth ends; days 8 and 9 show the cap.
    for (int day = 2; day <= 9; ++day) {
        _clock.Advance(SecondsPerDay);
        const Reply daily = Post("/api/player/daily", "{}", _token);
        EXPECT_EQ(daily.body["credits"], 50 + 10 * std::min(day - 1, 6)) << "day " << day;
        EXPECT_EQ(daily.body["credits"], Wire::DailyCredits(day)) << "the rule the rewards page tells";
    }
}

TEST_F(EconomyTest, SetupSaveAcceptsOnlyOwnedGearOnUnlockedTeams) {
    // Besides equipping FlameNova, the bought t_veri makes the refusal of two trinkets below a
    // matter of slots, since both are then owned.
    ASSERT_EQ(Post("/api/shop/buy/t_veri?count=1", "", _token).status, 200);
    const json good = {{"team", {"VoltEdge", "NeonRay", "FlameNova"}},
                       {"loadoutLines", {"NeonRay=w_plazma,a_karbon", "VoltEdge=t_neon", "FlameNova=t_veri"}}};
    ASSERT_EQ(Post("/api/player/setup", good.dump(), _token).status, 200);
    const json profile = Profile(_token);
    EXPECT_EQ(profile["selectedTeam"], good["team"]);
    EXPECT_EQ(profile["loadoutLines"], good["loadoutLines"]);

    // A team is three different unlocked characters, so an empty, short, long or repeating one is
    // refused. Loadout rows fail for unowned gear, the one t_neon worn by two characters, two
    // lines for one character, or a line without a name, an equals sign or an item between its
    // commas. Empty lists are spelled json::array() because empty braces would give null.
    struct Case {
        json team;
        json lines;
    } refusals[] = {
        {json::array(), json::array()},
        {{"NeonRay", "IronBulk"}, json::array()},
        {{"NeonRay", "NeonRay", "IronBulk"}, json::array()},
        {{"NeonRay", "IronBulk", "CipherWraith"}, json::array()}, // locked
        {{"NeonRay", "IronBulk", "Nobody"}, json::array()},
        {{"NeonRay", "IronBulk", "ByteHex", "VoltEdge"}, json::array()},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=w_kiyam"}},    // not owned
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=w_plazma@2"}}, // not owned at that level
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=nothing"}},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=t_neon,t_veri"}}, // two trinkets
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=t_neon", "IronBulk=t_neon"}},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=t_neon", "NeonRay=a_karbon"}},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"=t_neon"}},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay"}},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"Nobody=t_neon"}},
        {{"NeonRay", "IronBulk", "ByteHex"}, {"NeonRay=t_neon,,a_karbon"}},
    };
    for (const Case& c : refusals) {
        const Reply reply = Post("/api/player/setup", json{{"team", c.team}, {"loadoutLines", c.lines}}.dump(), _token);
        EXPECT_EQ(reply.status, 400) << c.team.dump() << " " << c.lines.dump();
    }
    EXPECT_EQ(Profile(_token)["selectedTeam"], good["team"]) << "a refused save changes nothing";
}

} // namespace
} // namespace Quorvane::GameServer::Testing

namespace Quorvane::GameServer::Testing {
namespace {

// Many identical requests of one account at once: whatever the interleaving, holdings never go
// below zero and nothing is granted twice.
class EconomyConcurrencyTest : public EconomyTest {
protected:
    // Sends the same body count times to the test's one server and returns the statuses. Which
    // request gets which status depends on timing, so the tests only count them.
    std::vector<int> AtOnce(int count, const std::string& path, const std::string& body = "{}") {
        return ConcurrentPosts({_app->Port()}, count, path, body, _token);
    }
    static long Count(const std::vector<int>& statuses, int status) {
        return long(std::count(statuses.begin(), statuses.end(), status));
    }
};

TEST_F(EconomyConcurrencyTest, FiftyIdenticalPurchasesSellOnlyWhatTheCreditsPayFor) {
    const std::vector<int> statuses = AtOnce(50, "/api/shop/buy/t_neon?count=1", "");
    EXPECT_EQ(Count(statuses, 200), 3) << "500 credits buy three at 150";
    EXPECT_EQ(Count(statuses, 409), 47);
    EXPECT_EQ(Credits(), 50);
    EXPECT_EQ(CountOf("t_neon"), 4);
}

TEST_F(EconomyConcurrencyTest, SynthesesWithOneTokenSpendOnceAndWithDistinctTokensWithinTheHoldings) {
    ASSERT_EQ(Post("/api/shop/buy/t_neon?count=3", "", _token).status, 200); // four copies, 40 izotop
    const json body = {{"itemKey", "t_neon"}, {"token", Token1}};
    const std::vector<int> same = AtOnce(50, "/api/forge/synthesize", body.dump());
    EXPECT_EQ(Count(same, 200), 50) << "the same token answers the one stored result";
    EXPECT_EQ(Izotop(), 30) << "and spends once";
    // No draws are queued, so the one synthesis may take two copies or only one, and two or three
    // are left.
    const int copiesAfterOne = CountOf("t_neon");
    EXPECT_GE(copiesAfterOne, 2);

    const std::vector<int> distinct = ConcurrentPosts(
        {_app->Port()}, 50, "/api/forge/synthesize",
        [](int i) {
            // 32 digits and the terminating zero fill the 33 characters. Padding with zeros keeps
            // the token well formed, and adding i makes each of the 50 different.
            char token[33];
            std::snprintf(token, sizeof token, "%032x", i + 100);
            return json{{"itemKey", "t_neon"}, {"token", token}}.dump();
        },
        _token);
    const long done = Count(distinct, 200);
    EXPECT_GE(done, 1);
    EXPECT_EQ(done + Count(distinct, 409), 50);
    // The cost of 10 izotop is paid whatever the outcome, so the izotop left tells how many were
    // accepted. The copies cannot tell it, because a soft failure spends one and the other
    // outcomes two.
    EXPECT_EQ(Izotop(), 30 - 10 * done) << "each accepted synthesis paid once";
    EXPECT_GE(Izotop(), 0);
    EXPECT_GE(CountOf("t_neon"), 0);
    EXPECT_LE(done, copiesAfterOne) << "a synthesis uses at least one copy";
}

TEST_F(EconomyConcurrencyTest, DailyAndRewardClaimsAtOnceGrantOnce) {
    const std::vector<int> daily = AtOnce(20, "/api/player/daily");
    // Repeated daily claims also answer 200, so the statuses cannot show a double grant and the
    // balance has to; for the reward below, the single 200 does.
    EXPECT_EQ(Count(daily, 200), 20) << "the others answer that today is claimed";
    EXPECT_EQ(Credits(), 550) << "one claim's 50 credits";

    const std::string grantId = Get("/api/player/rewards", _token).body[0]["grantId"];
    const std::vector<int> claims = AtOnce(20, "/api/player/rewards/" + grantId + "/claim");
    EXPECT_EQ(Count(claims, 200), 1);
    EXPECT_EQ(Count(claims, 409), 19);
    EXPECT_TRUE(Get("/api/player/rewards", _token).body.empty());
}

} // namespace
} // namespace Quorvane::GameServer::Testing
