#pragma once

#include "app/ScreenServices.h"
#include "core/BattleCommand.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Quorvane::BattleScene {
class BattleView;
}

namespace Quorvane::App {

// What the solo match and the match against another player share: the search clock the
// matchmaking screen shows, the battle scene while a match is fought, and the match's result
// message.
class MatchStage {
public:
    explicit MatchStage(ScreenServices& services);

    float SearchElapsed() const { return _searchElapsed; }
    // A new search starts its clock at `elapsed` seconds.
    void StartSearchClock(float elapsed) { _searchElapsed = elapsed; }
    void AdvanceSearchClock(float dt) { _searchElapsed += dt; }

    // Adds a battle scene to the host (it starts on the next frame) and keeps it until the flow
    // has left the battle screen.
    BattleScene::BattleView& OpenBattle();
    BattleScene::BattleView* Battle() const { return _battle; }
    // Frame step: the battle scene goes as soon as the flow has left the battle screen.
    void BattleCleanUpStep();

    // Sets the match's result message and, while a battle scene exists, its result text.
    void SonucuGoster(const std::optional<std::string>& message);
    const std::optional<std::string>& SonucMesaji() const { return _sonucMesaji; }

    // The rating of the loaded profile; 0 without one.
    int32_t PlayerRating() const;

private:
    ScreenServices& _services;
    float _searchElapsed = 0;
    BattleScene::BattleView* _battle = nullptr;
    std::optional<std::string> _sonucMesaji;
};

// Battle commands as the game server takes them.
std::vector<Server::CommandDto> ToWire(std::span<const Core::BattleCommand> commands);

} // namespace Quorvane::App
