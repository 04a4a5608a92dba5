#pragma once

#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "presentation/BattleViewModel.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Quorvane::Presentation {

// Stands between a battle and the screen: keeps the player's selection, turns taps on tiles into
// commands with a two-tap confirmation, executes them (or hands them to a sink in a
// player-versus-player battle), records the accepted ones as the transcript, lets the computer
// side act, and builds the view model. It lives as long as its battle.
class BattlePresenter {
public:
    using CommandList = std::vector<Core::BattleCommand>;
    using Sink = std::function<void(std::span<const Core::BattleCommand>)>;

    // Returned when a call applied nothing.
    inline static const CommandList Nothing{};

    explicit BattlePresenter(Core::Battle& battle) : _battle(battle) {}

    // The local player's side is to act and nothing is decided yet.
    bool IsPlayerTurn() const;
    // The unit the player picked while it may still act, else the battle's current unit.
    const Core::BattleUnit* SelectedUnit() const;
    bool Select(const std::string& unitId);
    // Forgets the chosen move tile and target; the selected unit stays.
    void ClearSelection();

    // A tap on a tile: the first tap on a move tile or an enemy chooses it, a second tap on the
    // same thing confirms. Returns the commands applied (or handed to the sink).
    CommandList Tap(Core::GridPosition position);
    CommandList Wait();
    // Lets the computer side take one activation; false when it is not its turn.
    bool AdvanceEnemy();
    // Executes one command that came back from the game server.
    Core::ActionResult ApplyRemote(const Core::BattleCommand& command);

    BattleViewModel Build() const;

    // Every command Apply executed locally, in order; never the computer's or remote ones.
    const CommandList& Transcript() const { return _transcript; }
    const Sink& CommandSink() const { return _commandSink; }
    void SetCommandSink(Sink sink) { _commandSink = std::move(sink); }
    Core::Team MyTeam() const { return _myTeam; }
    void SetMyTeam(Core::Team team) { _myTeam = team; }

private:
    Core::GridPosition StandTile(const Core::BattleUnit& unit) const;
    CommandList TapEnemy(const Core::BattleUnit& unit, const Core::BattleUnit& enemy);
    CommandList TapEmptyTile(const Core::BattleUnit& unit, Core::GridPosition tile);
    CommandList Apply(CommandList commands);

    void MarkPlayerTurn(const Core::BattleUnit& active, BattleViewModel& model) const;
    void MarkEnemyTurn(const Core::BattleUnit& active, BattleViewModel& model) const;

    Core::Battle& _battle;
    std::optional<Core::GridPosition> _standAt;
    std::optional<std::string> _pendingTargetId;
    // A selection that can no longer act is forgotten the first time it is looked at, so that it
    // does not come back when that unit may act again next round.
    mutable std::optional<std::string> _selectedUnitId;
    Core::Team _myTeam = Core::Team::Player;
    CommandList _transcript;
    Sink _commandSink;
};

} // namespace Quorvane::Presentation
