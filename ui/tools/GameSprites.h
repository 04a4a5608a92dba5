#pragma once

#include "ui/SpriteCache.h"

#include <span>

namespace Quorvane::Ui {

// One sprite request the game makes, written as the call that makes it.
struct GameSprite {
    const char* Call;
    SpritePtr (*Make)();
};

// Every distinct sprite the screens, panels and builders ask for.
std::span<const GameSprite> GameSprites();

} // namespace Quorvane::Ui
