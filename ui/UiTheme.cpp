/*
 * Maps gear rarities, forge levels and character classes to palette colours. The integer and text
 * rarity lookups choose from the same three constants, and the forge-level variant takes the
 * integer lookup's result and mixes in Gold through Lerp. Unknown values fall to a default colour.
 */
#include "ui/UiTheme.h"

#include <algorithm>

namespace Quorvane::Ui::UiTheme {

namespace {

constexpr int32_t Nadir = 1;
constexpr int32_t Efsanevi = 2;

constexpr int32_t Assassin = 0;
constexpr int32_t Tank = 1;
constexpr int32_t Sniper = 2;
constexpr int32_t Mage = 4;

constexpr Color AssassinPink{0.949f, 0.561f, 0.722f, 1};
constexpr Color SniperBlue{0.494f, 0.796f, 1, 1};
constexpr Color MageViolet{0.706f, 0.549f, 0.961f, 1};

} // namespace

// t is not clamped here, so a value outside 0 to 1 runs past a or b.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

Color RarityColour(int32_t rarity) {
    switch (rarity) {
    case Nadir: return RarityRare;
    case Efsanevi: return RarityLegendary;
    default: return RarityCommon;
    }
}

Color RarityColour(int32_t rarity, int32_t forgeLevel) {
    const Color colour = RarityColour(rarity);
    if (forgeLevel <= 0) {
        return colour;
    }
    // The level is capped before scaling: level 3 gives 0.75 * 0.8 = 0.6, level 9 gives 1 * 0.8 =
    // 0.8.
    const float t = std::min(1.0f, float(forgeLevel) * 0.25f) * 0.8f;
    return Lerp(colour, Gold, t);
}

Color RarityColour(std::string_view rarity) {
    if (rarity == "Nadir") {
        return RarityRare;
    }
    if (rarity == "Efsanevi") {
        return RarityLegendary;
    }
    return RarityCommon;
}

Color ClassColour(int32_t characterClass) {
    switch (characterClass) {
    case Assassin: return AssassinPink;
    case Tank: return Gold;
    case Sniper: return SniperBlue;
    case Mage: return MageViolet;
    default: return Good;
    }
}

} // namespace Quorvane::Ui::UiTheme
