#pragma once

#include <memory>

#include "core/Units.h"
#include "host/gfx/Texture.h"

namespace Quorvane::BattleScene {

// The stand-in portrait of a figure whose character has no packaged picture: the class's sign in
// white on grey, so that tinted in the side colour it reads as a light sign on a darker square
// (dagger for assassins, shield for tanks, sight for snipers, brackets for hackers, diamond for
// mages). Made once per class and shared; the roster's cards show it too.
std::shared_ptr<Host::Texture> ClassEmblem(Core::CharacterClass characterClass);

} // namespace Quorvane::BattleScene
