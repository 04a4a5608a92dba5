/*
 * Pins the lore table: its size, its first and last names, some texts word for word, and the
 * lookup by name. All() is an ordered list of name and entry pairs, and For() gives a pointer to
 * the entry in that same list, or null when no name matches exactly.
 */
#include "presentation/CharacterLore.h"

#include <gtest/gtest.h>
#include <set>

using namespace Quorvane::Presentation;

TEST(CharacterLore, HoldsSixteenDistinctEntriesWithAllTexts) {
    const auto& all = CharacterLore::All();
    ASSERT_EQ(all.size(), 16u);
    // A set drops repeats, so it reaches 16 only when no name occurs twice in the list.
    std::set<std::string> names;
    for (const auto& [name, entry] : all) {
        names.insert(name);
        EXPECT_FALSE(entry.Story().empty()) << name;
        EXPECT_FALSE(entry.Role().empty()) << name;
        EXPECT_FALSE(entry.Tactic().empty()) << name;
        // Compares addresses, not texts: a lookup that returned an equal copy would fail here.
        EXPECT_EQ(CharacterLore::For(name), &entry) << name;
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(all.front().first, "NeonRay");
    EXPECT_EQ(all.back().first, "PrismEcho");
}

TEST(CharacterLore, TextsAreTheGameTexts) {
    const LoreEntry* neon = CharacterLore::For("NeonRay");
    ASSERT_NE(neon, nullptr);
    EXPECT_EQ(neon->Role(), "Uzun menzilli nişancı. Kadronun en yüksek saldırısı, en ince zırhı.");
    EXPECT_EQ(neon->Tactic(), "Hareket etmediği tur %30 daha sert vuruyor. Onu ÖNE SÜRME: iyi bir noktaya "
                              "yerleştir ve orada bırak. Yakınına gelen suikastçı onu iki vuruşta düşürür.");
    const LoreEntry* flame = CharacterLore::For("FlameNova");
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->Story(), "Ateş onu yakmıyor, tanıyor.");
    const LoreEntry* volt = CharacterLore::For("VoltEdge");
    ASSERT_NE(volt, nullptr);
    EXPECT_NE(volt->Tactic().find("— yani önce tankı gönder, sonra VoltEdge'i arkadan sok."), std::string::npos);
}

TEST(CharacterLore, OnlyExactNamesAreFound) {
    // Case and blanks at either end count, so a caller must pass the name exactly as the table
    // spells it.
    for (const char* name : {"neonray", "NEONRAY", " NeonRay", "NeonRay ", "", "Rakip"}) {
        EXPECT_EQ(CharacterLore::For(name), nullptr) << '"' << name << '"';
    }
    EXPECT_EQ(CharacterLore::For(std::string_view{}), nullptr); // no name at all
}
