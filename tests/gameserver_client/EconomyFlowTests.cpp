/*
 * Checks the player's economy as the client sees it: starting profile, shop, rewards, forge, saved
 * setup and a purchase whose answer gets lost. Each test begins with a freshly registered and
 * loaded player, so the expected balances are sums starting from 500 credits and 40 izotop. An
 * operation goes through `Run` or `RunForValue`, and the assertions then read the profile, catalog
 * or rewards the client holds. Chance and time are controlled through `_random` and `_clock`,
 * which have to be set before the operation that uses them.
 */
#include "tests/gameserver/DroppingProxy.h"
#include "tests/gameserver_client/ClientFixture.h"

#include <algorithm>
#include <set>

namespace Quorvane::GameServer::Testing {
namespace {

// Sent by both synthesis calls of the forge test, which is what makes the second one a repeat of
// the first and not a new synthesis.
constexpr const char* SynthesisToken = "0123456789abcdef0123456789abcdef";

class EconomyFlowTest : public ClientFixture {
protected:
    // The base set-up comes first, because registering needs the running server and the client.
    // Loading the profile here is what lets `Player()` dereference it without a check.
    void SetUp() override {
        ClientFixture::SetUp();
        RegisterAndLoad("ekonomist", "ekonomist@example.com");
    }
    const Server::Profile& Player() const { return *_game->Player(); }
    // Returns null for a sku the catalog does not list. A test has to fetch the catalog first and
    // check the pointer before reading through it.
    const Server::ShopEntry* Entry(const std::string& sku) const {
        const auto& catalog = _game->Catalog();
        const auto found = std::find_if(catalog.begin(), catalog.end(), [&](const auto& e) { return e.sku == sku; });
        return found == catalog.end() ? nullptr : &*found;
    }
};

// Used where the order of a list is not part of what is tested. Duplicates collapse as well, so
// this compares membership and not length.
std::set<std::string> AsSet(const std::vector<std::string>& values) { return {values.begin(), values.end()}; }

// Every field the client reads, so a key the server spells differently shows up as a default.
TEST_F(EconomyFlowTest, TheStartingProfileAsTheClientReadsIt) {
    const Server::Profile& p = Player();
    EXPECT_EQ(p.izotop, 40);
    // The fallback "?" keeps a client without a player id from matching a profile whose id was
    // left at its empty default.
    EXPECT_EQ(p.playerId, _game->PlayerId().value_or("?"));
    EXPECT_EQ(p.displayName, "ekonomist");
    EXPECT_EQ(p.credits, 500);
    EXPECT_EQ(p.userName, "ekonomist");
    EXPECT_EQ(p.email, "ekonomist@example.com");
    EXPECT_FALSE(p.emailVerified);
    EXPECT_EQ(p.phone, "");
    EXPECT_EQ(p.playerCode, "");
    ASSERT_EQ(p.items.size(), 3u);
    for (const Server::ItemCount& item : p.items) {
        EXPECT_EQ(item.count, 1) << item.key;
        EXPECT_EQ(_game->ItemAdedi(item.key), 1) << item.key;
    }
    // A list missing from the answer is compared as an empty set, so the test reports a difference
    // instead of dereferencing an empty optional.
    EXPECT_EQ(AsSet(p.unlockedCharacters.value_or(std::vector<std::string>{})),
              (std::set<std::string>{"NeonRay", "VoltEdge", "LyraStormblade", "IronBulk", "FlameNova", "ByteHex"}));
    EXPECT_EQ(AsSet(p.ownedItems.value_or(std::vector<std::string>{})),
              (std::set<std::string>{"w_plazma", "a_karbon", "t_neon"}));
    // The two dates are 369 days apart. 369 / 28 gives 13 full seasons, so the player is in the
    // next one, 13 + 1 = 14.
    EXPECT_EQ(p.seasonNumber, 14) << "2026-01-10 lies in the 14th 28-day season from 2025-01-06";
    EXPECT_EQ(p.rating, 1000);
    EXPECT_EQ(p.league, "Bronz");
    EXPECT_EQ(p.wins, 0);
    EXPECT_EQ(p.losses, 0);
    EXPECT_EQ(p.pointsToNextLeague, 100);
    EXPECT_EQ(p.selectedTeam, (std::vector<std::string>{"NeonRay", "IronBulk", "ByteHex"}));
    EXPECT_TRUE(p.loadoutLines.empty());
    EXPECT_TRUE(p.fragmentLines.empty());
    EXPECT_EQ(p.fragmentsNeeded, 10);
    EXPECT_EQ(_game->FragmentsNeeded(), 10);
    EXPECT_EQ(p.dailyStreak, 0);
    EXPECT_FALSE(p.dailyClaimed);

    EXPECT_TRUE(_game->IsUnlocked("VoltEdge"));
    EXPECT_FALSE(_game->IsUnlocked("CipherWraith"));
    EXPECT_TRUE(_game->OwnsItem("t_neon"));
    // An upgraded item has a key of its own: owning `w_plazma` does not count as owning
    // `w_plazma@1`.
    EXPECT_FALSE(_game->OwnsItem("w_plazma@1"));
}

TEST_F(EconomyFlowTest, ShopListsEveryKindAndBuysUntilTheGemsRunOut) {
    // `Entry` searches the catalog the client holds, so the fetch has to finish before the first
    // lookup.
    ASSERT_TRUE(Run([&](auto done) { _game->FetchCatalog(done); }).ok);
    const Server::ShopEntry* character = Entry("char:CipherWraith");
    // ASSERT and not EXPECT, here and for the other entries, because the test must stop before it
    // reads through a null pointer.
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->kind, "character");
    EXPECT_EQ(character->name, "CipherWraith");
    EXPECT_EQ(character->credits, 1200);
    EXPECT_EQ(Entry("char:NeonRay"), nullptr) << "an unlocked character is not for sale";
    const Server::ShopEntry* item = Entry("w_plazma");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, "item");
    EXPECT_EQ(item->credits, 200);
    EXPECT_EQ(item->rarity, "Standart");
    EXPECT_FALSE(item->slot.empty());
    EXPECT_EQ(item->label, "Plazma Kesik");
    EXPECT_FALSE(item->detail.empty());
    const Server::ShopEntry* izotop = Entry("izotop_50");
    ASSERT_NE(izotop, nullptr);
    EXPECT_EQ(izotop->kind, "izotop");
    EXPECT_EQ(izotop->credits, 150);
    const Server::ShopEntry* gems = Entry("gem_500");
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->kind, "gem");
    EXPECT_EQ(gems->priceMinor, 4999);
    EXPECT_EQ(gems->grantsCredits, 500);

    // Two packs at 150 credits with 50 izotop each: 500 - 2 * 150 = 200 credits and 40 + 2 * 50 =
    // 140 izotop. The count is the last argument, after the completion.
    const Outcome bought = Run([&](auto done) { _game->Buy("izotop_50", done, 2); });
    ASSERT_TRUE(bought.ok) << bought.error;
    EXPECT_EQ(Player().credits, 200) << "the purchase reports after the profile re-read";
    EXPECT_EQ(Player().izotop, 140);

    // The character costs 1200 and 200 credits are left. Neither this refusal nor that of the gem
    // pack may touch the balance, which is checked after both.
    const Outcome tooDear = Run([&](auto done) { _game->Buy("char:CipherWraith", done, 1); });
    EXPECT_FALSE(tooDear.ok);
    EXPECT_EQ(tooDear.error, "Yetersiz elmas.");
    const Outcome gemPack = Run([&](auto done) { _game->Buy("gem_500", done, 1); });
    EXPECT_EQ(gemPack.error, "Ödeme bu sunucuda kapalı.");
    EXPECT_EQ(Player().credits, 200);
    EXPECT_FALSE(_game->IsUnlocked("CipherWraith"));
}

TEST_F(EconomyFlowTest, ClaimingTheWelcomeBoxOnceAndTheDailyReward) {
    ASSERT_TRUE(Run([&](auto done) { _game->FetchRewards(done); }).ok);
    ASSERT_EQ(_game->Rewards().size(), 1u);
    // A copy, not a reference: the claim re-reads the rewards and empties the list, while the
    // grant id is still needed for the comparison and for the second claim.
    const Server::Reward welcome = _game->Rewards().front();
    EXPECT_EQ(welcome.kind, "Box");
    EXPECT_EQ(welcome.amount, 1);
    EXPECT_EQ(welcome.sourceLabel, "Hoş geldin hediyesi");
    EXPECT_FALSE(welcome.grantId.empty());

    // The draws have to be queued before the claim, as the box is opened while the server handles
    // it. The starting 40 izotop plus these 20 make the 60 expected below.
    _random->Queue({80, 20}); // the box holds izotop (roll 80), 20 of it
    const Outcome claimed = Run([&](auto done) { _game->ClaimReward(welcome.grantId, done); });
    ASSERT_TRUE(claimed.ok) << claimed.error;
    ASSERT_TRUE(_game->LastClaimed().has_value());
    EXPECT_EQ(_game->LastClaimed()->grantId, welcome.grantId);
    EXPECT_EQ(_game->LastClaimed()->kind, "Box");
    EXPECT_EQ(_game->LastClaimed()->opened, "20 izotop");
    EXPECT_TRUE(_game->Rewards().empty()) << "the claim re-reads the rewards";
    EXPECT_EQ(Player().izotop, 60) << "and then the profile";

    const Outcome twice = Run([&](auto done) { _game->ClaimReward(welcome.grantId, done); });
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.error, "Bu ödül zaten alındı.");

    const Outcome daily = Run([&](auto done) { _game->ClaimDaily(done); });
    ASSERT_TRUE(daily.ok) << daily.error;
    ASSERT_TRUE(_game->Daily().has_value());
    EXPECT_TRUE(_game->Daily()->granted);
    EXPECT_FALSE(_game->Daily()->alreadyClaimed);
    EXPECT_EQ(_game->Daily()->streak, 1);
    EXPECT_EQ(_game->Daily()->credits, 50);
    EXPECT_EQ(Player().credits, 550);
    EXPECT_EQ(Player().dailyStreak, 1);
    EXPECT_TRUE(Player().dailyClaimed);

    // One day on, the streak grows to 2 and the reward to 60, so the credits go 500, 550, 610.
    // Claiming again on the same day still succeeds as a request, but grants nothing and leaves
    // 610.
    _clock.Advance(24 * 3600);
    ASSERT_TRUE(Run([&](auto done) { _game->ClaimDaily(done); }).ok);
    EXPECT_EQ(_game->Daily()->streak, 2);
    EXPECT_EQ(_game->Daily()->credits, 60);
    ASSERT_TRUE(Run([&](auto done) { _game->ClaimDaily(done); }).ok);
    EXPECT_FALSE(_game->Daily()->granted);
    EXPECT_TRUE(_game->Daily()->alreadyClaimed);
    EXPECT_EQ(Player().credits, 610);
}

TEST_F(EconomyFlowTest, ForgeRecipesAndASynthesisThatARepeatDoesNotSpendAgain) {
    ASSERT_TRUE(Run([&](auto done) { _game->FetchRecipes(done); }).ok);
    const Server::ForgeRecipes& forge = *_game->Recipes();
    EXPECT_EQ(forge.maxLevel, 4);
    EXPECT_EQ(forge.bonusPerLevel, 1);
    // Columns are source level, items used, izotop cost, success percent and soft failure percent,
    // in the order in which the vector below is built. Level 3 is the last row because it leads to
    // level 4, the maximum.
    const int expected[][5] = {{0, 2, 10, 90, 50}, {1, 3, 20, 75, 50}, {2, 3, 35, 55, 40}, {3, 4, 50, 35, 30}};
    // Stops the test on a missing or shorter list, since the loop dereferences the optional and
    // indexes it by the rows of the table.
    ASSERT_EQ(forge.recipes.value_or(std::vector<Server::ForgeRecipe>{}).size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Server::ForgeRecipe& r = (*forge.recipes)[i];
        EXPECT_EQ((std::vector<int>{r.fromLevel, r.items, r.izotop, r.successPercent, r.softFailurePercent}),
                  (std::vector<int>(std::begin(expected[i]), std::end(expected[i]))));
    }

    // The level 0 recipe takes two items and a new player has one, so a second is bought first.
    ASSERT_TRUE(Run([&](auto done) { _game->Buy("w_plazma", done, 1); }).ok);
    EXPECT_EQ(_game->ItemAdedi("w_plazma"), 2);
    _random->Queue({0}); // below 90: success
    const auto synthesis =
        RunForValue<Server::ForgeResult>([&](auto done) { _game->Synthesize("w_plazma", SynthesisToken, done); });
    ASSERT_TRUE(synthesis.value.has_value()) << synthesis.error;
    const Server::ForgeResult& result = *synthesis.value;
    EXPECT_EQ(result.outcome, "Success");
    EXPECT_EQ(result.producedKey, "w_plazma@1");
    EXPECT_EQ(result.recoveredKey, "");
    EXPECT_EQ(result.itemsSpent, 2);
    EXPECT_EQ(result.izotopSpent, 10);
    EXPECT_EQ(result.successPercent, 90);
    // 40 - 10 = 30 izotop. Both copies of the item are gone too, which is why the plain key is no
    // longer owned.
    EXPECT_EQ(result.izotop, 30);
    EXPECT_EQ(_game->ItemAdedi("w_plazma@1"), 1) << "the synthesis reports after the profile re-read";
    EXPECT_EQ(_game->ItemAdedi("w_plazma"), 0);
    EXPECT_FALSE(_game->OwnsItem("w_plazma"));

    // No `w_plazma` is left to pay for another synthesis, so a successful answer has to be the
    // result of the first. Izotop stays at 30 and there is still one upgraded item.
    const auto repeat =
        RunForValue<Server::ForgeResult>([&](auto done) { _game->Synthesize("w_plazma", SynthesisToken, done); });
    ASSERT_TRUE(repeat.value.has_value()) << repeat.error;
    EXPECT_EQ(repeat.value->producedKey, "w_plazma@1");
    EXPECT_EQ(Player().izotop, 30);
    EXPECT_EQ(_game->ItemAdedi("w_plazma@1"), 1);

    // A different token makes this a new synthesis. The 30 izotop would cover the cost of 10, but
    // the player has one `a_karbon` and the recipe takes two.
    const auto nothingLeft = RunForValue<Server::ForgeResult>(
        [&](auto done) { _game->Synthesize("a_karbon", "fedcba9876543210fedcba9876543210", done); });
    EXPECT_FALSE(nothingLeft.value.has_value());
    EXPECT_FALSE(nothingLeft.error.empty());
}

TEST_F(EconomyFlowTest, ASavedSetupIsTheProfilesTeamAndLoadout) {
    const std::vector<std::string> team = {"VoltEdge", "FlameNova", "NeonRay"};
    const std::vector<std::string> lines = {"VoltEdge=w_plazma,a_karbon", "NeonRay=t_neon"};
    ASSERT_TRUE(Run([&](auto done) { _game->SaveSetup(team, lines, done); }).ok);
    // Fetches the profile explicitly, so that the comparison is with what the server stored. The
    // same is done after the refused saves.
    ASSERT_TRUE(Run([&](auto done) { _game->FetchProfile(done); }).ok);
    EXPECT_EQ(Player().selectedTeam, team);
    EXPECT_EQ(AsSet(Player().loadoutLines), AsSet(lines));

    // One save names an upgrade the player does not own, the other a character that is still
    // locked. Each is refused as a whole, so the team saved before must survive both.
    const Outcome unowned = Run([&](auto done) { _game->SaveSetup(team, {"VoltEdge=w_plazma@2"}, done); });
    EXPECT_FALSE(unowned.ok);
    EXPECT_FALSE(unowned.error.empty());
    const Outcome locked = Run([&](auto done) { _game->SaveSetup({"CipherWraith", "NeonRay", "IronBulk"}, {}, done); });
    EXPECT_FALSE(locked.ok);
    ASSERT_TRUE(Run([&](auto done) { _game->FetchProfile(done); }).ok);
    EXPECT_EQ(Player().selectedTeam, team) << "a refused save changes nothing";
}

// The server applies the purchase and the answer is lost on the way: the client sends it again
// with the same key, reports the purchase once, and the player pays once. The next purchase is
// another action with a key of its own.
TEST_F(EconomyFlowTest, APurchaseWhoseAnswerIsLostIsSentAgainWithItsKeyAndChargedOnce) {
    DroppingProxy proxy(_app->Port(), "/api/shop/buy/", 1);
    // A second client that talks through the proxy. It shares `_http` with the fixture's client,
    // so that `Run`, which steps the fixture's network, moves this one along as well.
    Client game(_http, proxy.Origin());
    ASSERT_TRUE(Run([&](auto done) { game.SignIn("ekonomist", "secret1", done); }).ok);
    const Outcome bought = Run([&](auto done) { game.Buy("izotop_50", done, 1); });
    ASSERT_TRUE(bought.ok) << bought.error;
    EXPECT_EQ(bought.calls, 1);
    ASSERT_TRUE(game.Player().has_value());
    // 350 means one charge; had the retry been charged too, 200 would be left. The second purchase
    // then brings it to 200.
    EXPECT_EQ(game.Player()->credits, 500 - 150);
    ASSERT_TRUE(Run([&](auto done) { game.Buy("izotop_50", done, 1); }).ok);
    EXPECT_EQ(game.Player()->credits, 500 - 300);
    // Three requests reached the proxy: the one whose answer was lost, its retry and the second
    // purchase.
    const auto keys = proxy.KeysSeen();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FALSE(keys[0].empty());
    EXPECT_EQ(keys[1], keys[0]) << "the retry";
    EXPECT_NE(keys[2], keys[0]) << "the next purchase";
}

} // namespace
} // namespace Quorvane::GameServer::Testing
