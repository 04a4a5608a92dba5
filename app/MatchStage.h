#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "core/BattleCommand.h"

#include <cstdint>
#include <functional>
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
class MatchStage : public ShellPart {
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
    // Frame step: the battle scene goes as soon as the flow has left the battle screen, and with
    // it what the match flows kept for that board.
    void Step() override;
    // Adds a step to the removal of every board (the match against a player forgets its id).
    void OnBoardGone(std::function<void()> step) { _boardGoneSteps.push_back(std::move(step)); }
    // The shell's Back during a battle: an ongoing battle is surrendered once the player confirms;
    // a decided one is left at once.
    void AskToLeaveBattle();
    // Back during a battle asks as above.
    bool Back() override;

    // Sets the match's result message and, while a battle scene exists, its result text.
    void SonucuGoster(const std::optional<std::string>& message);
    const std::optional<std::string>& SonucMesaji() const { return _sonucMesaji; }

    // The rating of the loaded profile; 0 without one.
    int32_t PlayerRating() const;

private:
    ScreenServices& _services;
    float _searchElapsed = 0;
    BattleScene::BattleView* _battle = nullptr;
    std::vector<std::function<void()>> _boardGoneSteps;
    std::optional<std::string> _sonucMesaji;
};

// Battle commands as the game server takes them.
std::vector<Server::CommandDto> ToWire(std::span<const Core::BattleCommand> commands);

} // namespace Quorvane::App
