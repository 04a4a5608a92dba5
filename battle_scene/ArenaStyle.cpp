/*
 * Looks up an arena's visual style by its id in a fixed table, which Default and For share. The
 * first table entry doubles as the fallback, so its position matters: whatever stands first
 * becomes the look of each arena without an entry and of a null arena.
 */
#include "battle_scene/ArenaStyle.h"

#include <array>
#include <utility>

namespace Quorvane::BattleScene::ArenaStyle {

namespace {

using Entry = std::pair<const char*, Style>;

// Built on the first call and kept until the program ends, so the references handed out by Default
// and For stay valid.
const std::array<Entry, 8>& Styles() {
    static const std::array<Entry, 8> styles{{
        {"acik_saha", {"floor", {0.16f, 0.16f, 0.19f, 1}, {0.22f, 0.23f, 0.27f, 1}}},
        {"sutunlar", {"floor_beton", {0.19f, 0.18f, 0.17f, 1}, {0.30f, 0.28f, 0.25f, 1}}},
        {"koridor", {"floor_devre", {0.11f, 0.16f, 0.18f, 1}, {0.16f, 0.27f, 0.30f, 1}}},
        {"dort_kule", {"floor_beton", {0.17f, 0.16f, 0.18f, 1}, {0.28f, 0.26f, 0.29f, 1}}},
        {"kirik_kopru", {"floor_pas", {0.20f, 0.15f, 0.12f, 1}, {0.34f, 0.24f, 0.17f, 1}}},
        {"kirik_halka", {"floor_buz", {0.13f, 0.17f, 0.22f, 1}, {0.22f, 0.31f, 0.40f, 1}}},
        {"dar_gecit", {"floor_pas", {0.18f, 0.14f, 0.13f, 1}, {0.32f, 0.22f, 0.19f, 1}}},
        {"zikzak", {"floor_devre", {0.12f, 0.15f, 0.19f, 1}, {0.19f, 0.26f, 0.34f, 1}}},
    }};
    return styles;
}

} // namespace

const Style& Default() { return Styles().front().second; }

const Style& For(const Core::ArenaDefinition* arena) {
    if (arena != nullptr) {
        for (const auto& [id, style] : Styles()) {
            if (arena->Id() == id) {
                return style;
            }
        }
    }
    return Default();
}

} // namespace Quorvane::BattleScene::ArenaStyle
