/*
 * Turns battle state into colours for tiles, beams and health bars. The functions hold no state:
 * the two switches pick fixed colours and fall back for values they don't list, while the two
 * blends clamp their input to 0-1 before mixing.
 */
#include "battle_scene/BattleColors.h"

#include <algorithm>

namespace Quorvane::BattleScene::BattleColors {

using Presentation::TileMarker;

Color ColorFor(TileMarker marker) {
    switch (marker) {
    case TileMarker::ActiveUnit: return TileActiveUnit;
    case TileMarker::Reachable: return TileReachable;
    case TileMarker::PreviewStand: return TilePreviewStand;
    case TileMarker::Target: return TileTarget;
    case TileMarker::PendingTarget: return TilePendingTarget;
    case TileMarker::Threatened: return TileThreatened;
    case TileMarker::Blocked: return TileBlocked;
    default: return TileIdle;
    }
}

Color BeamColour(const Core::CharacterDefinition* character) {
    if (character == nullptr) {
        return White;
    }
    switch (character->Class) {
    case Core::CharacterClass::Assassin: return {1.0f, 0.40f, 0.45f, 1};
    case Core::CharacterClass::Sniper: return {1.0f, 0.92f, 0.55f, 1};
    case Core::CharacterClass::Hacker: return {0.35f, 1.0f, 0.65f, 1};
    case Core::CharacterClass::Mage: return {0.70f, 0.45f, 1.0f, 1};
    default: return {1.0f, 0.70f, 0.35f, 1}; // Tank and any class added later
    }
}

Color Toward(const Color& from, const Color& to, float amount) {
    const float t = std::clamp(amount, 0.0f, 1.0f);
    // With R going from 0.2 to 1.0, an amount of 0.25 gives 0.4; an amount of 3 is clamped and
    // gives 1.0.
    return {from.R + (to.R - from.R) * t, from.G + (to.G - from.G) * t, from.B + (to.B - from.B) * t, from.A};
}

Color HealthColor(float fraction) {
    const float g = std::clamp(fraction, 0.0f, 1.0f);
    // Half health gives {0.575, 0.50, 0.335}, a full bar {0.35, 0.75, 0.45}.
    return {0.80f - 0.45f * g, 0.25f + 0.50f * g, 0.22f + 0.23f * g, 1};
}

} // namespace Quorvane::BattleScene::BattleColors
