#pragma once

#include "ui/SpriteCache.h"

#include <string_view>

namespace Quorvane::App {

// The game's own drawing of a packaged icon that the build ships without ("Icons/kupa",
// "Icons/elmas", "Icons/kilit", "Icons/saldiri", "Icons/savunma", "Icons/hiz", and the gear slots'
// "Icons/yuva_silah", "Icons/yuva_zirh", "Icons/yuva_tilsim", "Icons/izotop"): white shapes in the alpha channel,
// tinted by the image that shows them, like the toolkit's icons. Null for any other path.
Ui::SpritePtr StandInIcon(std::string_view path);

} // namespace Quorvane::App
