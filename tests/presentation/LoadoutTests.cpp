/*
 * Checks the rules for who wears which gear key. Toggle is the single-step way in: it puts a key
 * on, moves it from another character or takes it off, and keeps one item per slot. ToLines writes
 * the result as text lines and Restore reads such lines back, dropping whatever breaks the same
 * rules. The tests read the state through the lookups by character, by key and by slot.
 */
#include "presentation/Loadout.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Quorvane;
using namespace Quorvane::Presentation;

namespace {

using Keys = std::vector<std::string>;

// ToLines is compared through this because the tests do not rely on the order of characters. The
// order of keys inside one line is left alone and does count.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

TEST(Loadout, ToggleReplacesTheItemInTheSameSlotAndFreesIt) {
    Loadout loadout;
    EXPECT_TRUE(loadout.Toggle("NeonRay", "w_plazma"));
    EXPECT_TRUE(loadout.Toggle("NeonRay", "t_veri"));
    EXPECT_TRUE(loadout.Toggle("NeonRay", "w_iyon"));
    // Keys stand in the order they were put on. w_plazma left the front when w_iyon took its slot,
    // and w_iyon went to the end, so t_veri now comes first.
    EXPECT_EQ(loadout.EquippedOn("NeonRay"), (Keys{"t_veri", "w_iyon"}));
    EXPECT_EQ(loadout.EquippedBy("w_plazma"), std::nullopt);
    EXPECT_EQ(loadout.KeyInSlot("NeonRay", Core::GearSlot::Weapon), "w_iyon");
    ASSERT_NE(loadout.InSlot("NeonRay", Core::GearSlot::Trinket), nullptr);
    EXPECT_EQ(loadout.InSlot("NeonRay", Core::GearSlot::Trinket)->Id, "t_veri");
    EXPECT_EQ(loadout.InSlot("NeonRay", Core::GearSlot::Armor), nullptr);

    EXPECT_TRUE(loadout.Toggle("IronBulk", "w_plazma"));
    EXPECT_EQ(loadout.EquippedBy("w_plazma"), "IronBulk");
}

TEST(Loadout, ToggleMovesAKeyBetweenCharactersAndTakesItOff) {
    Loadout loadout;
    loadout.Toggle("NeonRay", "a_karbon");
    // A key has one wearer at a time, so this takes it off NeonRay without a separate call.
    EXPECT_TRUE(loadout.Toggle("IronBulk", "a_karbon"));
    EXPECT_TRUE(loadout.EquippedOn("NeonRay").empty());
    EXPECT_TRUE(loadout.IsEquipped("IronBulk", "a_karbon"));

    EXPECT_TRUE(loadout.Toggle("IronBulk", "a_karbon")); // second toggle takes it off
    EXPECT_TRUE(loadout.EquippedOn("IronBulk").empty());
    EXPECT_TRUE(loadout.ToLines().empty());
}

TEST(Loadout, UnknownGearIsRefused) {
    Loadout loadout;
    // Covers an empty key, an unknown one, the wrong case, and a level mark with no item before
    // it. A refusal returns false and must leave nothing stored.
    for (const char* key : {"", "w_yok", "W_PLAZMA", "@2"}) {
        EXPECT_FALSE(loadout.Toggle("NeonRay", key)) << key;
    }
    EXPECT_TRUE(loadout.ToLines().empty());
}

TEST(Loadout, ForgedKeysShareTheSlotButAreDistinctKeys) {
    Loadout loadout;
    EXPECT_TRUE(loadout.Toggle("NeonRay", "w_plazma@2"));
    EXPECT_FALSE(loadout.IsEquipped("NeonRay", "w_plazma"));
    EXPECT_TRUE(loadout.Toggle("IronBulk", "w_plazma")); // another copy, not the forged one
    EXPECT_EQ(loadout.EquippedBy("w_plazma@2"), "NeonRay");
    // The slot comes from the item and not from the level, so w_ark@1 pushes out w_plazma@2
    // although both key and level differ.
    EXPECT_TRUE(loadout.Toggle("NeonRay", "w_ark@1")); // same slot: replaces the forged plazma
    EXPECT_EQ(loadout.EquippedOn("NeonRay"), (Keys{"w_ark@1"}));
}

TEST(Loadout, StatsIncludeTheGear) {
    Loadout loadout;
    loadout.Toggle("NeonRay", "w_kiyam");
    loadout.Toggle("NeonRay", "a_hayalet");
    loadout.Toggle("NeonRay", "t_atesbocegi");
    // Three worn items count together here. IronBulk wears nothing and shows its bare numbers, and
    // a name nobody has gives zeros instead of failing.
    EXPECT_EQ(loadout.StatsFor("NeonRay"), (Core::GearCatalog::Stats{18, 5, 11}));
    EXPECT_EQ(loadout.StatsFor("IronBulk"), (Core::GearCatalog::Stats{4, 10, 3}));
    EXPECT_EQ(loadout.StatsFor("Nobody"), (Core::GearCatalog::Stats{0, 0, 0}));
}

TEST(Loadout, LinesRoundTrip) {
    Loadout loadout;
    loadout.Toggle("NeonRay", "w_plazma");
    loadout.Toggle("NeonRay", "t_veri");
    loadout.Toggle("IronBulk", "a_titan@4");
    const std::vector<std::string> lines = loadout.ToLines();
    EXPECT_EQ(Sorted(lines), (std::vector<std::string>{"IronBulk=a_titan@4", "NeonRay=w_plazma,t_veri"}));

    Loadout restored;
    restored.Restore(lines);
    EXPECT_EQ(Sorted(restored.ToLines()), Sorted(lines));
    // Unsorted on purpose: the keys must come back in the order they were put on.
    EXPECT_EQ(restored.EquippedOn("NeonRay"), (Keys{"w_plazma", "t_veri"}));
}

TEST(Loadout, RestoreKeepsOnlyWhatTheRulesAllow) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> expected; // sorted
    } cases[] = {
        {"two weapons: the first stays", {"IronBulk=w_plazma,w_iyon"}, {"IronBulk=w_plazma"}},
        {"a repeated key stays once", {"IronBulk=w_plazma,w_plazma"}, {"IronBulk=w_plazma"}},
        {"a key already given away keeps its slot used",
         {"NeonRay=w_plazma", "IronBulk=a_karbon,w_plazma,w_iyon,t_veri"},
         {"IronBulk=a_karbon,t_veri", "NeonRay=w_plazma"}},
        {"malformed lines and unknown names are skipped",
         {"=w_plazma", "NeonRay", "", "Nobody=w_plazma", "neonray=w_iyon", "IronBulk=a_karbon"},
         {"IronBulk=a_karbon"}},
        {"empty and unknown pieces are dropped", {"NeonRay=,w_yok,,t_veri,"}, {"NeonRay=t_veri"}},
        {"a line with no surviving key stores nothing", {"NeonRay=w_yok,"}, {}},
        {"a later line of the same name replaces the earlier",
         {"NeonRay=a_karbon", "NeonRay=t_veri"},
         {"NeonRay=t_veri"}},
        {"forged and plain copies are different keys",
         {"NeonRay=w_plazma@2", "IronBulk=w_plazma"},
         {"IronBulk=w_plazma", "NeonRay=w_plazma@2"}},
        {"the name is everything before the first mark", {"NeonRay=w_plazma=x,t_veri"}, {"NeonRay=t_veri"}},
    };
    // In the third case w_plazma already belongs to NeonRay, so IronBulk does not get it. It still
    // uses up the weapon slot, so w_iyon after it is dropped too, and a_karbon and t_veri remain.
    for (const Case& c : cases) {
        Loadout loadout;
        // No expected list mentions ByteHex, so a restore that merged with the old state would
        // fail in each case.
        loadout.Toggle("ByteHex", "t_neon"); // replaced by the restore
        loadout.Restore(c.lines);
        EXPECT_EQ(Sorted(loadout.ToLines()), c.expected) << c.what;
    }
}

TEST(Loadout, RestoreOfNothingEmptiesAndClearWorks) {
    Loadout loadout;
    loadout.Toggle("NeonRay", "w_plazma");
    loadout.Toggle("IronBulk", "a_karbon");
    // Clear touches one character only; the line of IronBulk has to survive it.
    loadout.Clear("NeonRay");
    EXPECT_TRUE(loadout.EquippedOn("NeonRay").empty());
    EXPECT_EQ(loadout.ToLines(), (std::vector<std::string>{"IronBulk=a_karbon"}));
    loadout.Restore({});
    EXPECT_TRUE(loadout.ToLines().empty());
    loadout.Toggle("NeonRay", "w_plazma");
    loadout.ClearAll();
    EXPECT_EQ(loadout.EquippedBy("w_plazma"), std::nullopt);
}
