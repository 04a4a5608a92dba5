#include "battle_scene/ArenaStyle.h"

#include <array>
#include <utility>

namespace Quorvane::BattleScene::ArenaStyle {

namespace {

using Entry = std::pair<const char*, Style>;

const std::array<Entry, 8>& Styles() {
    // Floor picture, ground, tile, block: dark grounds, mid tiles of the arena's material, blocks
    // of a paler stone of it, so that they stand out in grey scale as well and are never taken for
    // the blue of a reachable tile.
    static const std::array<Entry, 8> styles{{
        {"acik_saha", {"floor", {0.10f, 0.11f, 0.14f, 1}, {0.40f, 0.43f, 0.50f, 1}, {0.58f, 0.60f, 0.68f, 1}}},
        {"sutunlar", {"floor_beton", {0.12f, 0.11f, 0.10f, 1}, {0.46f, 0.43f, 0.39f, 1}, {0.74f, 0.66f, 0.54f, 1}}},
        {"koridor", {"floor_devre", {0.06f, 0.11f, 0.12f, 1}, {0.30f, 0.42f, 0.43f, 1}, {0.52f, 0.66f, 0.64f, 1}}},
        {"dort_kule", {"floor_beton", {0.11f, 0.10f, 0.12f, 1}, {0.44f, 0.41f, 0.46f, 1}, {0.68f, 0.60f, 0.72f, 1}}},
        {"kirik_kopru", {"floor_pas", {0.13f, 0.09f, 0.07f, 1}, {0.48f, 0.38f, 0.32f, 1}, {0.78f, 0.56f, 0.40f, 1}}},
        {"kirik_halka", {"floor_buz", {0.07f, 0.10f, 0.14f, 1}, {0.40f, 0.48f, 0.56f, 1}, {0.72f, 0.80f, 0.86f, 1}}},
        {"dar_gecit", {"floor_pas", {0.12f, 0.08f, 0.08f, 1}, {0.46f, 0.36f, 0.34f, 1}, {0.74f, 0.50f, 0.44f, 1}}},
        {"zikzak", {"floor_devre", {0.07f, 0.09f, 0.13f, 1}, {0.33f, 0.38f, 0.48f, 1}, {0.62f, 0.64f, 0.72f, 1}}},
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
