#include "ui/tools/GameSprites.h"

#include "ui/UiSprites.h"

namespace Quorvane::Ui {

namespace {
// The screen background's gradient: a lighter blue-black at the top, the theme background below.
constexpr Host::Color GradientTop{0.07f, 0.086f, 0.114f, 1.0f};
constexpr Host::Color GradientBottom{0.043f, 0.051f, 0.063f, 1.0f};

#define QUORVANE_SPRITE(call)                                                                                          \
    GameSprite {                                                                                                       \
#call, [] { return UiSprites::call; }                                                                          \
    }

// Radii: 3 fragment bars, 4 splash bar, 5 card dots, 8 inputs and rows, 12 buttons, 16 cards,
// 20 modal panels, 50 the forge pool; outlines of thickness 2 wherever a card has a border. Neon
// frames: 8 forge slots, 12 neon buttons, 16 with glow 8 the big cards; brackets on those cards.
constexpr GameSprite All[] = {
    QUORVANE_SPRITE(Rounded(3)),
    QUORVANE_SPRITE(Rounded(4)),
    QUORVANE_SPRITE(Rounded(5)),
    QUORVANE_SPRITE(Rounded(8)),
    QUORVANE_SPRITE(Rounded(12)),
    QUORVANE_SPRITE(Rounded(16)),
    QUORVANE_SPRITE(Rounded(20)),
    QUORVANE_SPRITE(Rounded(50)),
    QUORVANE_SPRITE(RoundedOutline(8, 2)),
    QUORVANE_SPRITE(RoundedOutline(12, 2)),
    QUORVANE_SPRITE(RoundedOutline(16, 2)),
    QUORVANE_SPRITE(RoundedOutline(20, 2)),
    QUORVANE_SPRITE(RoundedOutline(50, 3)),
    QUORVANE_SPRITE(NeonBorder(8, 2, 6)),
    QUORVANE_SPRITE(NeonBorder(12, 2, 6)),
    QUORVANE_SPRITE(NeonBorder(16, 2, 8)),
    QUORVANE_SPRITE(CornerBrackets(26, 3)),
    QUORVANE_SPRITE(CornerBrackets(28, 3)),
    QUORVANE_SPRITE(CornerBrackets(30, 3)),
    QUORVANE_SPRITE(VerticalGradient(GradientTop, GradientBottom)),
    QUORVANE_SPRITE(Grid(48)),
    QUORVANE_SPRITE(Grid(64)),
    QUORVANE_SPRITE(Glow()),
    QUORVANE_SPRITE(Vignette()),
    QUORVANE_SPRITE(Hamburger()),
    QUORVANE_SPRITE(Gear()),
    QUORVANE_SPRITE(Swords()),
    QUORVANE_SPRITE(Isotope()),
    QUORVANE_SPRITE(Close()),
    QUORVANE_SPRITE(Back()),
};

#undef QUORVANE_SPRITE
} // namespace

std::span<const GameSprite> GameSprites() { return All; }

} // namespace Quorvane::Ui
