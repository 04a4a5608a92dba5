#include "core/BattleCommand.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace Quorvane::Core {

BattleCommand BattleCommand::Move(std::string unitId, GridPosition to) {
    return {CommandKind::Move, std::move(unitId), to.X, to.Y, std::nullopt};
}

BattleCommand BattleCommand::Attack(std::string unitId, std::string targetId) {
    return {CommandKind::Attack, std::move(unitId), 0, 0, std::move(targetId)};
}

BattleCommand BattleCommand::Wait(std::string unitId) {
    return {CommandKind::Wait, std::move(unitId), 0, 0, std::nullopt};
}

BattleCommand BattleCommand::FromWire(int32_t kind, std::string unitId, int32_t x, int32_t y, std::string targetId) {
    switch (kind) {
    case static_cast<int32_t>(CommandKind::Attack):
        return Attack(std::move(unitId), std::move(targetId));
    case static_cast<int32_t>(CommandKind::Move):
        return Move(std::move(unitId), {x, y});
    default:
        return Wait(std::move(unitId));
    }
}

std::string BattleCommand::ToString() const {
    switch (Kind) {
    case CommandKind::Move:
        return UnitId + " move (" + std::to_string(X) + "," + std::to_string(Y) + ")";
    case CommandKind::Attack:
        return UnitId + " attack " + TargetId.value_or("");
    default:
        return UnitId + " wait";
    }
}

ActionResult BattleCommandExtensions::Execute(Battle& battle, const BattleCommand& command) {
    const BattleUnit* unit = battle.UnitById(command.UnitId);
    if (unit == nullptr) {
        return ActionResult::UnitDead;
    }
    switch (command.Kind) {
    case CommandKind::Attack:
        return battle.Attack(unit, command.TargetId ? battle.UnitById(*command.TargetId) : nullptr);
    case CommandKind::Move:
        return battle.Move(unit, {command.X, command.Y});
    default:
        return battle.Wait(unit);
    }
}

void BattleCommandExtensions::Replay(Battle& battle, std::span<const BattleCommand> commands) {
    for (const BattleCommand& command : commands) {
        Execute(battle, command);
    }
}

namespace {

void AppendNumber(std::string& out, int32_t value) {
    std::array<char, 12> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

void AppendUnit(std::string& out, const BattleUnit& unit) {
    out += unit.Id();
    out += ':';
    AppendNumber(out, unit.Health());
    out += '@';
    AppendNumber(out, unit.Position().X);
    out += ',';
    AppendNumber(out, unit.Position().Y);
    out += '#';
    AppendNumber(out, unit.Attack());
    out += '/';
    AppendNumber(out, unit.Defense());
    out += '/';
    AppendNumber(out, unit.Speed());
    const std::vector<StatusEffect>& effects = unit.Effects();
    TileScratch<const StatusEffect*, 8> sorted(effects.size(), nullptr);
    for (size_t i = 0; i < effects.size(); ++i) {
        sorted[i] = &effects[i];
    }
    std::sort(sorted.Data(), sorted.Data() + effects.size(),
              [](const StatusEffect* a, const StatusEffect* b) { return a->Id() < b->Id(); });
    for (size_t i = 0; i < effects.size(); ++i) {
        out += '+';
        out += sorted[i]->Id();
        AppendNumber(out, sorted[i]->RoundsRemaining());
    }
    out += ';';
}

} // namespace

void BattleCommandExtensions::WriteStateFingerprint(const Battle& battle, std::string& out) {
    out.clear();
    out += 'r';
    AppendNumber(out, battle.Round());
    out += "|t";
    const BattleUnit* current = battle.CurrentUnit();
    out += current != nullptr ? current->Id() : "-";
    out += '|';
    const std::vector<BattleUnit>& units = battle.Units();
    TileScratch<const BattleUnit*, 16> sorted(units.size(), nullptr);
    for (size_t i = 0; i < units.size(); ++i) {
        sorted[i] = &units[i];
    }
    std::sort(sorted.Data(), sorted.Data() + units.size(),
              [](const BattleUnit* a, const BattleUnit* b) { return a->Id() < b->Id(); });
    for (size_t i = 0; i < units.size(); ++i) {
        AppendUnit(out, *sorted[i]);
    }
}

std::string BattleCommandExtensions::StateFingerprint(const Battle& battle) {
    std::string fingerprint;
    fingerprint.reserve(64 * (battle.Units().size() + 1));
    WriteStateFingerprint(battle, fingerprint);
    return fingerprint;
}

} // namespace Quorvane::Core
