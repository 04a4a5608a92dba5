#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "host/gfx/Color.h"

// The look of every screen: the palette, the spacing and radius scale and the type sizes. Screens
// never style an element from scratch; they use these values through the UiKit builders, so a
// change here changes every screen.
namespace Quorvane::Ui::UiTheme {

using Host::Color;

// The palette.
inline constexpr Color Background{0.043f, 0.051f, 0.063f, 1};
inline constexpr Color Surface{0.082f, 0.098f, 0.122f, 1};
inline constexpr Color SurfaceRaised{0.114f, 0.137f, 0.173f, 1};
inline constexpr Color Line{0.161f, 0.204f, 0.259f, 1};
inline constexpr Color Ink{0.941f, 0.953f, 0.969f, 1};
inline constexpr Color InkSoft{0.604f, 0.651f, 0.710f, 1};
inline constexpr Color InkFaint{0.435f, 0.463f, 0.514f, 1};
inline constexpr Color Accent{0.271f, 0.596f, 0.933f, 1};
inline constexpr Color AccentDim{0.157f, 0.349f, 0.549f, 1};
inline constexpr Color Good{0.333f, 0.839f, 0.545f, 1};
inline constexpr Color Bad{0.902f, 0.325f, 0.325f, 1};
inline constexpr Color Gold{0.945f, 0.776f, 0.267f, 1};
inline constexpr Color Gem{0.337f, 0.788f, 0.918f, 1};
inline constexpr Color RarityCommon{0.541f, 0.580f, 0.639f, 1};
inline constexpr Color RarityRare{0.353f, 0.639f, 0.937f, 1};
inline constexpr Color RarityLegendary{0.898f, 0.596f, 0.259f, 1};

// Layout, in units of the 1080-high root layer.
inline constexpr float ReferenceWidth = 1920;
inline constexpr float ReferenceHeight = 1080;
inline constexpr float TouchMin = 96; // every button and input is this high
inline constexpr float Gap = 16;
inline constexpr float PadSmall = 12; // button captions are inset by this
inline constexpr float Pad = 24;      // input text is inset by this
inline constexpr float PadLarge = 48;
inline constexpr float Radius = 10;
inline constexpr int32_t RadiusControl = 8;
inline constexpr int32_t RadiusButton = 12;
inline constexpr int32_t RadiusCard = 16;
inline constexpr int32_t RadiusModal = 20;
inline constexpr int32_t BorderWidth = 2;

// The rating's name, in running text and in capitals (with the dotted capital I).
inline constexpr std::string_view RatingName = "sinyal";
inline constexpr std::string_view RatingNameUpper = "SİNYAL";

// Font sizes.
inline constexpr int32_t SizeTitle = 68;
inline constexpr int32_t SizeHeading = 40;
inline constexpr int32_t SizeBody = 30;
inline constexpr int32_t SizeSmall = 24;
inline constexpr int32_t SizeTiny = 20;

// Gear rarities by their fixed values (Standart 0, Nadir 1, Efsanevi 2); anything else is common.
Color RarityColour(int32_t rarity);
// The rarity colour blended towards Gold as the forge level rises: 20 % per level up to 80 % at
// level 4 and above. Levels of 0 or less leave the rarity colour unchanged.
Color RarityColour(int32_t rarity, int32_t forgeLevel);
// The rarity as the server writes it: "Nadir", "Efsanevi", anything else is common.
Color RarityColour(std::string_view rarity);
// Character classes by their fixed values (Assassin 0, Tank 1, Sniper 2, Hacker 3, Mage 4);
// the Hacker and any unknown value take Good.
Color ClassColour(int32_t characterClass);

// The rules' own enumerations (gear rarity, character class) pass straight in: the toolkit knows
// only their fixed integer values, so it needs nothing of the battle rules.
template <class E>
requires std::is_enum_v<E> Color RarityColour(E rarity) { return RarityColour(int32_t(rarity)); }
template <class E>
requires std::is_enum_v<E> Color RarityColour(E rarity, int32_t forgeLevel) {
    return RarityColour(int32_t(rarity), forgeLevel);
}
template <class E>
requires std::is_enum_v<E> Color ClassColour(E characterClass) { return ClassColour(int32_t(characterClass)); }

// a + (b - a) * t in all four channels.
Color Lerp(const Color& a, const Color& b, float t);

} // namespace Quorvane::Ui::UiTheme
