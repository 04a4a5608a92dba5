/*
 * Checks the gear catalogue from its item table up to the stats of an equipped character. Gear is
 * named by string keys, a base id with an optional "@level", and lookups cut the level off while
 * stats and texts take it into account. Bad keys do not throw: they fall back to level 0, null,
 * zero stats or a placeholder text, depending on the call.
 */
#include <gtest/gtest.h>

#include "core/Gear.h"
#include "core/Roster.h"

using namespace Quorvane::Core;
using GearCatalog::Stats;

TEST(GearCatalog, EveryItemSpendsItsRarityBudget) {
    ASSERT_EQ(GearCatalog::Items().size(), 27u);
    for (const GearDefinition& item : GearCatalog::Items()) {
        EXPECT_EQ(item.Budget(), GearCatalog::BudgetFor(item.Rarity)) << item.Id;
        // BaseId cuts a key at '@', so an id containing one could not be found again.
        EXPECT_EQ(item.Id.find('@'), std::string::npos);
    }
    EXPECT_EQ(GearCatalog::ForSlot(GearSlot::Armor).size(), 9u);
    EXPECT_EQ(GearCatalog::ForSlot(GearSlot::Armor).front()->Id, "a_karbon");
    EXPECT_EQ(GearCatalog::ForRarity(GearRarity::Efsanevi).size(), 9u);
    EXPECT_EQ(GearCatalog::ForRarity(GearRarity::Efsanevi).back()->Id, "t_kara");
    // A value outside the enum still gets a budget, 5, instead of failing.
    EXPECT_EQ(GearCatalog::BudgetFor(static_cast<GearRarity>(9)), 5);
}

TEST(GearCatalog, KeyHandling) {
    EXPECT_EQ(GearCatalog::WithLevel("w_ark", 0), "w_ark");
    EXPECT_EQ(GearCatalog::WithLevel("w_ark", -2), "w_ark");
    // Writing a level clamps it to 4, and zero or less leaves the bare id.
    EXPECT_EQ(GearCatalog::WithLevel("w_ark", 7), "w_ark@4");
    EXPECT_EQ(GearCatalog::WithLevel("w_ark", 2), "w_ark@2");
    EXPECT_EQ(GearCatalog::BaseId("w_ark@3"), "w_ark");
    EXPECT_EQ(GearCatalog::BaseId("w_ark"), "w_ark");
    EXPECT_EQ(GearCatalog::BaseId(""), "");
    EXPECT_EQ(GearCatalog::BaseId("@2"), "");

    // Reading does not clamp: "@5" gives 0, not 4. Surrounding whitespace and one leading plus are
    // accepted; any other text, a second mark or a number too large for the type counts as level
    // 0.
    const std::vector<std::pair<std::string, int32_t>> levels{
        {"w_ark@3", 3},           {"w_ark@5", 0},   {"w_ark@", 0},
        {"w_ark@x", 0},           {"w_ark", 0},     {"", 0},
        {"w_ark@ 2 ", 2},         {"w_ark@+4", 4},  {"w_ark@-1", 0},
        {"w_ark@2@3", 0},         {"w_ark@1.0", 0}, {"w_ark@+-1", 0},
        {"w_ark@99999999999", 0}, {"w_ark@0", 0},   {"w_ark@\t1\n", 1},
        {"w_ark@2 x", 0},
    };
    for (const auto& [key, level] : levels) {
        EXPECT_EQ(GearCatalog::LevelOf(key), level) << key;
    }
}

TEST(GearCatalog, LookupAndForgedStats) {
    ASSERT_NE(GearCatalog::ById("w_ark@3"), nullptr);
    // The level plays no part in the lookup, and the definition found carries the bare id.
    EXPECT_EQ(GearCatalog::ById("w_ark@3")->Id, "w_ark");
    EXPECT_EQ(GearCatalog::ById("W_ARK"), nullptr);
    EXPECT_EQ(GearCatalog::ById(""), nullptr);

    // Stats are attack, defense, speed. An invalid level leaves the item's base stats, as for
    // w_nabiz@9, and an unknown id adds nothing whatever its level.
    const std::vector<std::pair<std::string, Stats>> cases{
        {"w_ark@3", {7, -1, 1}},    {"t_neon@1", {2, 1, 1}},  {"t_ritim@2", {1, 1, 4}},
        {"a_titan@4", {0, 12, -3}}, {"t_veri@1", {0, 0, 4}},  {"a_karbon", {0, 3, 0}},
        {"w_nabiz@9", {1, 0, 2}},   {"nothing@2", {0, 0, 0}}, {"a_reaktif@1", {-1, 4, 2}},
    };
    for (const auto& [key, stats] : cases) {
        EXPECT_EQ(GearCatalog::ItemStats(key), stats) << key;
    }
}

TEST(GearCatalog, CharacterStatsWithGear) {
    const CharacterDefinition* ray = Roster::ByName("NeonRay");
    const CharacterDefinition* bulk = Roster::ByName("IronBulk");
    const std::vector<std::string> legendary{"w_kiyam", "a_hayalet", "t_atesbocegi"};
    const std::vector<std::string> heavy{"w_sifir", "t_kara"};
    const std::vector<std::string> slow{"w_sifir", "a_titan", "unknown"};
    // NeonRay has 10/3/6 of its own, so these three items add 8/2/5 together.
    EXPECT_EQ(GearCatalog::StatsFor(ray, &legendary), (Stats{18, 5, 11}));
    EXPECT_EQ(GearCatalog::StatsFor(ray, &heavy), (Stats{22, 5, 2}));
    EXPECT_EQ(GearCatalog::StatsFor(bulk, &slow), (Stats{10, 19, 1}));
    // Without a gear list the character's own stats come back; without a character the result is
    // all zeros, even with gear.
    EXPECT_EQ(GearCatalog::StatsFor(bulk, nullptr), (Stats{4, 10, 3}));
    EXPECT_EQ(GearCatalog::StatsFor(nullptr, &heavy), (Stats{0, 0, 0}));
    // Defense driven below zero is floored.
    const std::vector<std::string> glass{"w_kiyam", "w_golge", "t_atesbocegi"};
    EXPECT_EQ(GearCatalog::StatsFor(Roster::ByName("ByteHex"), &glass).Defense, 0);
}

TEST(GearCatalog, Texts) {
    EXPECT_EQ(GearCatalog::DisplayName("t_kara@4"), "Kara Delik +4");
    EXPECT_EQ(GearCatalog::DisplayName("t_kara"), "Kara Delik");
    // An unknown key is shown as it stands, level included, while its tier is empty and its
    // summary a dash.
    EXPECT_EQ(GearCatalog::DisplayName("x@2"), "x@2");
    EXPECT_EQ(GearCatalog::TierName("w_ark@2"), "Nadir +2");
    EXPECT_EQ(GearCatalog::TierName("w_kiyam"), "Efsanevi");
    EXPECT_EQ(GearCatalog::TierName("x"), "");
    // Parts that are zero are left out, so no speed appears here.
    EXPECT_EQ(GearCatalog::SummaryOf("w_kiyam@2"), "+9 SAL / -2 SAV");
    EXPECT_EQ(GearCatalog::SummaryOf("t_atesbocegi"), "+3 SAL / -2 SAV / +4 HIZ");
    EXPECT_EQ(GearCatalog::SummaryOf("x"), "—");
    EXPECT_EQ(GearCatalog::ById("a_titan")->Summary(), "+8 SAV / -3 HIZ");
    EXPECT_EQ(GearCatalog::ById("w_iyon")->Name, "İyon Nişangahı");
    EXPECT_EQ(GearCatalog::ById("w_iyon")->SlotName(), "Silah");
    EXPECT_EQ(GearCatalog::ById("a_faz")->SlotName(), "Zirh");
    EXPECT_EQ(GearCatalog::ById("t_buz")->SlotName(), "Tilsim");
    EXPECT_EQ(ToString(GearRarity::Standart), "Standart");
}
