/*
 * Translates between the wire records and the battle rules, and plays a recorded match back.
 * BattleFromSetup turns a set-up into a starting battle; ReplayPlayer keeps that start untouched,
 * runs all commands once on a copy to judge the record, and then steps a second copy for the
 * viewer. Going back always means starting again from the kept copy.
 */
#include "replay/MatchBattle.h"

#include "core/Roster.h"

namespace Quorvane::Replay {

using namespace Wire;

// Any number other than Enemy's becomes Player, so an unknown value raises no error.
Core::Team TeamFromWire(int32_t team) {
    return team == int32_t(Core::Team::Enemy) ? Core::Team::Enemy : Core::Team::Player;
}

Core::BattleCommand CommandFromWire(const CommandDto& c) {
    return Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId);
}

// The wire has no absent target, so a command without one carries an empty string.
std::vector<CommandDto> CommandsToWire(std::span<const Core::BattleCommand> commands) {
    std::vector<CommandDto> dtos;
    dtos.reserve(commands.size());
    for (const Core::BattleCommand& c : commands) {
        dtos.push_back({int32_t(c.Kind), c.UnitId, c.X, c.Y, c.TargetId.value_or("")});
    }
    return dtos;
}

MatchSetup SetupFromPlacement(const std::string& matchId, const Core::Placement& placement) {
    MatchSetup setup;
    setup.matchId = matchId;
    setup.width = placement.Field.Width();
    setup.height = placement.Field.Height();
    // Tiles are flattened to pairs: (2, 5) and (3, 1) become 2, 5, 3, 1, which BattleFromSetup
    // reads back in the same order.
    for (const Core::GridPosition& tile : placement.Field.BlockedTiles()) {
        setup.blockedTiles.push_back(tile.X);
        setup.blockedTiles.push_back(tile.Y);
    }
    std::vector<SetupUnit> units;
    for (const Core::BattleUnit& u : placement.Units) {
        units.push_back(
            {u.Id(), u.Name(), int32_t(u.Team()), u.Position().X, u.Position().Y, u.Attack(), u.Defense(), u.Speed()});
    }
    setup.units = std::move(units);
    return setup;
}

Core::Battle BattleFromSetup(const MatchSetup& setup, std::vector<std::string>* missing) {
    Core::Battlefield field(setup.width, setup.height);
    // With five numbers the loop reads indexes 0 to 3 and stops, because 4 + 1 is not below 5.
    for (size_t i = 0; i + 1 < setup.blockedTiles.size(); i += 2) {
        field.Block({setup.blockedTiles[i], setup.blockedTiles[i + 1]});
    }
    std::vector<Core::BattleUnit> units;
    // A set-up without a unit list is built as a battle with no units.
    for (const SetupUnit& unit : setup.units.value_or(std::vector<SetupUnit>{})) {
        const Core::CharacterDefinition* character = Core::Roster::ByName(unit.name);
        if (character == nullptr) {
            if (missing != nullptr) {
                missing->push_back(unit.name);
            }
            continue;
        }
        // Attack, defense and speed come from the set-up, with gear already counted; only class
        // and passive come from the roster.
        units.emplace_back(unit.id, unit.name, character->Class, TeamFromWire(unit.team), unit.attack, unit.defense,
                           unit.speed, Core::GridPosition{unit.x, unit.y}, character->Passive);
    }
    return Core::Battle(std::move(field), std::move(units));
}

// The member order in the class matters: _missing must exist before _start is built, as building
// _start fills it, and _battle copies _start.
ReplayPlayer::ReplayPlayer(const MatchReplay& replay)
    : _start(BattleFromSetup(replay.setup, &_missing)), _battle(_start), _recordedFingerprint(replay.fingerprint) {
    _commands.reserve(replay.commands.size());
    for (const CommandDto& command : replay.commands) {
        _commands.push_back(CommandFromWire(command));
    }
    // One run through the whole list finds what is wrong with it before anything is shown.
    Core::Battle probe = _start;
    for (size_t i = 0; i < _commands.size(); ++i) {
        // The probe goes on after a refusal, so the final fingerprint covers the whole list while
        // only the first refused index is kept.
        if (Core::BattleCommandExtensions::Execute(probe, _commands[i]) != Core::ActionResult::Ok && !_firstRefused) {
            _firstRefused = i;
        }
    }
    _finalFingerprint = Core::BattleCommandExtensions::StateFingerprint(probe);
    _broken = _firstRefused.has_value() || !_missing.empty() || _finalFingerprint != _recordedFingerprint;
}

bool ReplayPlayer::StepForward() {
    if (AtEnd()) {
        return false;
    }
    // A refused command still moves the position on; LastResult tells the viewer about it.
    _lastResult = Core::BattleCommandExtensions::Execute(_battle, _commands[_position]);
    ++_position;
    return true;
}

bool ReplayPlayer::StepBack() {
    if (AtStart()) {
        return false;
    }
    ReplayTo(_position - 1);
    return true;
}

void ReplayPlayer::Rewind() { ReplayTo(0); }

// The position must not exceed Count(): at the end StepForward stops advancing, and the loop would
// never finish. Stepping back from 5 replays 4 commands.
void ReplayPlayer::ReplayTo(size_t position) {
    _battle = _start;
    _position = 0;
    _lastResult = Core::ActionResult::Ok;
    while (_position < position) {
        StepForward();
    }
}

} // namespace Quorvane::Replay
