/*
 * Pairs gear markers with worn item keys by position and tints each one.
 */
#include "app/CardMarks.h"

#include "core/Gear.h"
#include "ui/UiTheme.h"

namespace Quorvane::App {

void ShowGearDots(std::span<Host::Ui::Image* const> dots, const std::vector<std::string>& keys) {
    for (size_t i = 0; i < dots.size(); ++i) {
        // Markers past the last key count as empty, and keys past the last marker are not shown.
        const Core::GearDefinition* gear = i < keys.size() ? Core::GearCatalog::ById(keys[i]) : nullptr;
        dots[i]->Tint = gear != nullptr ? Ui::UiTheme::RarityColour(gear->Rarity, Core::GearCatalog::LevelOf(keys[i]))
                                        : Ui::UiTheme::Line;
    }
}

} // namespace Quorvane::App
