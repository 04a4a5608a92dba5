#pragma once

#include "core/Units.h"
#include "host/ui/Capabilities.h"

#include <span>
#include <string>
#include <vector>

namespace Quorvane::App {

// What the roster's cards and the collection's rows both show of a character.

// Colours a character's gear markers, on the roster's cards and the collection's rows alike: the
// i-th marker takes the rarity colour of the i-th key the character wears, warmed by its forge
// level; a marker without an item (or with a key of unknown gear) stays in the line colour.
void ShowGearDots(std::span<Host::Ui::Image* const> dots, const std::vector<std::string>& keys);

} // namespace Quorvane::App
