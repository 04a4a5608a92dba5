/*
 * Pins the theme's colours and the rules that pick them. Fixed palette entries are compared with
 * literal values, while rarity and class lookups are mostly compared with palette entries or
 * blends of them, so a wrong palette value shows up in the first test and a wrong rule in the
 * others. Table rows run in a loop and carry a label, so a failure names the row.
 */
#include <gtest/gtest.h>

#include "ui/UiTheme.h"

using namespace Quorvane;
using Host::Color;
namespace Theme = Ui::UiTheme;

namespace {

// The tolerance of 1e-5 is far below the palette's three-decimal steps, so a change in the last
// digit of a channel still fails.
void ExpectColour(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.R, expected.R, 1e-5f) << what;
    EXPECT_NEAR(actual.G, expected.G, 1e-5f) << what;
    EXPECT_NEAR(actual.B, expected.B, 1e-5f) << what;
    EXPECT_NEAR(actual.A, expected.A, 1e-5f) << what;
}

// Stand-ins for the rules' enumerations: the theme takes any enum by its fixed value.
enum class GearRarity { Standart = 0, Nadir = 1, Efsanevi = 2 };
// A scoped enum has int as its underlying type, so values without an enumerator, such as 5 or -1,
// can be cast to it and passed on.
enum class CharacterClass { Assassin = 0, Tank = 1, Sniper = 2, Hacker = 3, Mage = 4 };

} // namespace

TEST(UiTheme, PaletteHoldsTheSixteenColours) {
    const struct {
        Color colour;
        Color expected;
        const char* name;
    } cases[] = {
        {Theme::Background, {0.043f, 0.051f, 0.063f, 1}, "Background"},
        {Theme::Surface, {0.082f, 0.098f, 0.122f, 1}, "Surface"},
        {Theme::SurfaceRaised, {0.114f, 0.137f, 0.173f, 1}, "SurfaceRaised"},
        {Theme::Line, {0.161f, 0.204f, 0.259f, 1}, "Line"},
        {Theme::Ink, {0.941f, 0.953f, 0.969f, 1}, "Ink"},
        {Theme::InkSoft, {0.604f, 0.651f, 0.710f, 1}, "InkSoft"},
        {Theme::InkFaint, {0.435f, 0.463f, 0.514f, 1}, "InkFaint"},
        {Theme::Accent, {0.271f, 0.596f, 0.933f, 1}, "Accent"},
        {Theme::AccentDim, {0.157f, 0.349f, 0.549f, 1}, "AccentDim"},
        {Theme::Good, {0.333f, 0.839f, 0.545f, 1}, "Good"},
        {Theme::Bad, {0.902f, 0.325f, 0.325f, 1}, "Bad"},
        {Theme::Gold, {0.945f, 0.776f, 0.267f, 1}, "Gold"},
        {Theme::Gem, {0.337f, 0.788f, 0.918f, 1}, "Gem"},
        {Theme::RarityCommon, {0.541f, 0.580f, 0.639f, 1}, "RarityCommon"},
        {Theme::RarityRare, {0.353f, 0.639f, 0.937f, 1}, "RarityRare"},
        {Theme::RarityLegendary, {0.898f, 0.596f, 0.259f, 1}, "RarityLegendary"},
    };
    for (const auto& c : cases) {
        ExpectColour(c.colour, c.expected, c.name);
    }
    // A hex escape takes in every hex digit that follows it. N is not one, so the byte B0 ends
    // where intended; a letter from A to F there would need the literal to be split.
    EXPECT_EQ(Theme::RatingNameUpper, "S\xC4\xB0NYAL"); // dotted capital I, U+0130
}

// Each forge level adds 0.2 of gold and the blend stops at 0.8, so levels 4 and 9 give the same
// colour and a legendary item never turns fully gold. Level 0 and negative levels leave the base
// colour alone. A rarity outside 0 to 2 counts as common.
TEST(UiTheme, RarityColourBlendsTowardsGoldWithTheForgeLevel) {
    const auto blended = [](const Color& c, float t) { return Theme::Lerp(c, Theme::Gold, t); };
    const struct {
        int32_t rarity, level;
        Color expected;
    } cases[] = {
        {0, 0, Theme::RarityCommon},
        {1, 0, Theme::RarityRare},
        {2, 0, Theme::RarityLegendary},
        {7, 0, Theme::RarityCommon},
        {-1, 0, Theme::RarityCommon},
        {1, -3, Theme::RarityRare},
        {1, 1, blended(Theme::RarityRare, 0.2f)},
        {0, 2, blended(Theme::RarityCommon, 0.4f)},
        {2, 3, blended(Theme::RarityLegendary, 0.6f)},
        {2, 4, blended(Theme::RarityLegendary, 0.8f)},
        {2, 9, blended(Theme::RarityLegendary, 0.8f)},
    };
    for (const auto& c : cases) {
        const std::string what = "rarity " + std::to_string(c.rarity) + " level " + std::to_string(c.level);
        ExpectColour(Theme::RarityColour(c.rarity, c.level), c.expected, what);
    }
    // Spells the blend out in numbers instead of calling Theme::Lerp, so an error in Lerp cannot
    // cancel itself out on both sides. Red is 0.898 + 0.047 * 0.8 = 0.9356 and green is 0.596 +
    // 0.18 * 0.8 = 0.74.
    ExpectColour(
        Theme::RarityColour(GearRarity::Efsanevi, 9),
        {0.898f + (0.945f - 0.898f) * 0.8f, 0.596f + (0.776f - 0.596f) * 0.8f, 0.259f + (0.267f - 0.259f) * 0.8f, 1},
        "Efsanevi at 9");
    // Leaving out the level means no gold at all.
    ExpectColour(Theme::RarityColour(GearRarity::Nadir), Theme::RarityRare, "enum");
}

TEST(UiTheme, RarityByNameAndClassColours) {
    ExpectColour(Theme::RarityColour("Nadir"), Theme::RarityRare, "Nadir");
    ExpectColour(Theme::RarityColour("Efsanevi"), Theme::RarityLegendary, "Efsanevi");
    ExpectColour(Theme::RarityColour("Standart"), Theme::RarityCommon, "Standart");
    // Names match exactly, and one that matches nothing, the empty string included, falls back to
    // common.
    ExpectColour(Theme::RarityColour("nadir"), Theme::RarityCommon, "lower case is not a rarity");
    ExpectColour(Theme::RarityColour(""), Theme::RarityCommon, "empty");

    // The last two rows lie outside the enumeration and get Good, the same colour as Hacker, so an
    // unknown class cannot be told from a Hacker by colour.
    const struct {
        CharacterClass cls;
        Color expected;
    } cases[] = {
        {CharacterClass::Assassin, {0.949f, 0.561f, 0.722f, 1}},
        {CharacterClass::Tank, Theme::Gold},
        {CharacterClass::Sniper, {0.494f, 0.796f, 1, 1}},
        {CharacterClass::Hacker, Theme::Good},
        {CharacterClass::Mage, {0.706f, 0.549f, 0.961f, 1}},
        {CharacterClass(5), Theme::Good},
        {CharacterClass(-1), Theme::Good},
    };
    for (const auto& c : cases) {
        ExpectColour(Theme::ClassColour(c.cls), c.expected, "class " + std::to_string(int(c.cls)));
    }
}
