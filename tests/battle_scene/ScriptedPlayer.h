#pragma once

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "battle_scene/BattleView.h"
#include "host/app/Host.h"

namespace Quorvane::BattleScene::Testing {

// The window pixel (lower-left origin) where a board point is drawn.
inline glm::vec2 PixelOf(Host::Host& host, const glm::vec3& world) {
    const glm::vec3 p = host.Scene().MainCamera().WorldToScreenPoint(world);
    return {p.x, p.y};
}

inline glm::vec2 PixelOfTile(Host::Host& host, Core::GridPosition tile) {
    return PixelOf(host, {float(tile.X), 0.0f, float(tile.Y)});
}

// True while the local side is to act in a battle built and still undecided.
inline bool LocalSideToAct(const BattleView& view) {
    return view.GetBattle() != nullptr && view.Model() && view.GetBattle()->Outcome() == Core::BattleOutcome::Ongoing &&
           view.GetPresenter()->IsPlayerTurn();
}

// The window pixel at the centre of the overlay button labelled `text` in the last frame.
inline std::optional<glm::vec2> ButtonPixel(const BattleView& view, Host::Host& host, const std::string& text) {
    for (const OverlayItem& item : view.OverlayItems()) {
        if (item.Type == OverlayItem::Kind::Button && item.Text == text) {
            const float height = float(host.App().ScreenHeight());
            const float scale = Host::OverlayScale(host.App().ScreenWidth(), host.App().ScreenHeight(),
                                                   BattleView::ReferenceHeight, host.App().Density());
            return glm::vec2{(item.Rect.X + item.Rect.Width / 2) * scale,
                             height - (item.Rect.Y + item.Rect.Height / 2) * scale};
        }
    }
    return std::nullopt;
}

// Plays the local side the way a player would, only by tapping the board and the overlay's
// button: hit the best target in reach (walking to a tile first when needed), else walk toward
// the nearest enemy and pass. `tap` taps a window pixel and runs the frames that take it in.
class ScriptedPlayer {
public:
    using Tap = std::function<void(glm::vec2)>;

    ScriptedPlayer(const BattleView& view, Host::Host& host, Tap tap)
        : _view(view), _host(host), _tap(std::move(tap)) {}

    void TapTile(Core::GridPosition tile) { _tap(PixelOfTile(_host, tile)); }

    void PressButton(const std::string& text) {
        if (const auto pixel = ButtonPixel(_view, _host, text)) {
            _tap(*pixel);
        }
    }

    // Chooses a stand tile (when needed) and a target, leaving the hit to be confirmed; false when
    // no enemy can be reached this turn.
    bool ChooseTarget() {
        if (!BestTarget()) {
            const auto from = StrikeTile();
            if (!from) {
                return false;
            }
            TapTile(*from);
        }
        const auto target = BestTarget();
        if (target) {
            TapTile(*target);
        }
        return target.has_value();
    }

    void PlayTurn() {
        const std::string unit = *Model().ActiveUnitId;
        if (ChooseTarget()) {
            TapTile(*BestTarget()); // the second tap on the same enemy confirms
            return;
        }
        if (const auto closest = ClosestTile()) {
            TapTile(*closest);
            TapTile(*closest);
        }
        if (_view.GetPresenter()->IsPlayerTurn() && Model().ActiveUnitId == unit) {
            PressButton(Model().Previews.empty() ? "Bekle\n(turu geç)" : "Turu bitir\n(vurmadan)");
        }
    }

private:
    const Presentation::BattleViewModel& Model() const { return *_view.Model(); }

    std::optional<Core::GridPosition> BestTarget() const {
        const Presentation::TargetPreview* best = nullptr;
        for (const auto& preview : Model().Previews) {
            if (best == nullptr ||
                std::pair(preview.IsLethal, preview.Damage) > std::pair(best->IsLethal, best->Damage)) {
                best = &preview;
            }
        }
        if (best == nullptr) {
            return std::nullopt;
        }
        return _view.GetBattle()->UnitById(best->TargetId)->Position();
    }

    int32_t NearestEnemy(Core::GridPosition from) const {
        int32_t nearest = INT32_MAX;
        for (const auto& unit : Model().Units) {
            if (unit.Team != _view.GetPresenter()->MyTeam()) {
                nearest = std::min(nearest, unit.Position.DistanceTo(from));
            }
        }
        return nearest;
    }

    template <typename Better>
    std::optional<Core::GridPosition> ReachableTile(Better better) const {
        std::optional<Core::GridPosition> chosen;
        for (const auto& tile : Model().Tiles) {
            if (tile.Marker == Presentation::TileMarker::Reachable && (!chosen || better(tile.Position, *chosen))) {
                chosen = tile.Position;
            }
        }
        return chosen;
    }

    std::optional<Core::GridPosition> StrikeTile() const {
        const int32_t range = _view.GetBattle()->UnitById(*Model().ActiveUnitId)->AttackRange();
        const auto tile = ReachableTile([&](Core::GridPosition a, Core::GridPosition b) {
            return NearestEnemy(a) <= range && NearestEnemy(b) > range;
        });
        return tile && NearestEnemy(*tile) <= range ? tile : std::nullopt;
    }

    std::optional<Core::GridPosition> ClosestTile() const {
        return ReachableTile(
            [&](Core::GridPosition a, Core::GridPosition b) { return NearestEnemy(a) < NearestEnemy(b); });
    }

    const BattleView& _view;
    Host::Host& _host;
    Tap _tap;
};

} // namespace Quorvane::BattleScene::Testing
