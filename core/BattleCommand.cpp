/*
 * Carries battle actions as plain values and condenses a battle's state into a text. A command
 * names its units by id, and Execute looks those ids up in the given battle before calling the
 * matching action; Replay does this for a whole list. The fingerprint takes three steps that
 * depend on each other: compute an upper bound for the length, write through a cursor that checks
 * nothing, then cut the buffer to what was written. A change to the written format therefore needs
 * the same change in LongestFingerprint.
 */
#include "core/BattleCommand.h"

#include <algorithm>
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

// Fields the kind does not use are dropped: an attack record loses its x and y, a move record its
// target id. The result thus equals a command built locally, also under operator==.
BattleCommand BattleCommand::FromWire(int32_t kind, std::string unitId, int32_t x, int32_t y, std::string targetId) {
    switch (kind) {
    case static_cast<int32_t>(CommandKind::Attack): return Attack(std::move(unitId), std::move(targetId));
    case static_cast<int32_t>(CommandKind::Move): return Move(std::move(unitId), {x, y});
    default: return Wait(std::move(unitId));
    }
}

std::string BattleCommand::ToString() const {
    switch (Kind) {
    case CommandKind::Move: return UnitId + " move (" + std::to_string(X) + "," + std::to_string(Y) + ")";
    case CommandKind::Attack: return UnitId + " attack " + TargetId.value_or("");
    default: return UnitId + " wait";
    }
}

ActionResult BattleCommandExtensions::Execute(Battle& battle, const BattleCommand& command) {
    const BattleUnit* unit = battle.UnitById(command.UnitId);
    if (unit == nullptr) {
        return ActionResult::UnitDead;
    }
    switch (command.Kind) {
    case CommandKind::Attack:
        // A missing target id and an id that names no unit both reach the battle as nullptr, so
        // the refusal is left to Attack.
        return battle.Attack(unit, command.TargetId ? battle.UnitById(*command.TargetId) : nullptr);
    case CommandKind::Move: return battle.Move(unit, {command.X, command.Y});
    default: return battle.Wait(unit);
    }
}

void BattleCommandExtensions::Replay(Battle& battle, std::span<const BattleCommand> commands) {
    for (const BattleCommand& command : commands) {
        Execute(battle, command);
    }
}

namespace {

constexpr size_t NumberWidth = 11; // "-2147483648"

// Writes the fingerprint into storage sized for the longest possible text, so that the pieces go
// in without length checks or reallocation; the fingerprint is taken after every action.
class FingerprintWriter {
public:
    explicit FingerprintWriter(char* out) : _cursor(out) {}

    void Put(char c) { *_cursor++ = c; }
    void Put(const std::string& text) { _cursor = std::copy(text.begin(), text.end(), _cursor); }
    // to_chars writes no terminator and returns the next free position. Eleven characters hold any
    // int32_t, so the error code needs no check.
    void Number(int32_t value) { _cursor = std::to_chars(_cursor, _cursor + NumberWidth, value).ptr; }
    char* Cursor() const { return _cursor; }

    void Unit(const BattleUnit& unit) {
        Put(unit.Id());
        Put(':');
        Number(unit.Health());
        Put('@');
        Number(unit.Position().X);
        Put(',');
        Number(unit.Position().Y);
        Put('#');
        Number(unit.Attack());
        Put('/');
        Number(unit.Defense());
        Put('/');
        Number(unit.Speed());
        const std::vector<StatusEffect>& effects = unit.Effects();
        // Pointers are sorted by effect id, not the effects themselves, so the text does not
        // depend on the order in which effects were added and the unit stays untouched.
        TileScratch<const StatusEffect*, 8> sorted(effects.size());
        for (size_t i = 0; i < effects.size(); ++i) {
            sorted[i] = &effects[i];
        }
        std::sort(sorted.Data(), sorted.Data() + effects.size(),
                  [](const StatusEffect* a, const StatusEffect* b) { return a->Id() < b->Id(); });
        for (size_t i = 0; i < effects.size(); ++i) {
            Put('+');
            Put(sorted[i]->Id());
            Number(sorted[i]->RoundsRemaining());
        }
        Put(';');
    }

private:
    char* _cursor;
};

size_t LongestFingerprint(const Battle& battle) {
    size_t length = 4 + NumberWidth + 2; // "r", round, "|t", "|"
    // Starts at 1 to leave room for the "-" written when there is no current unit.
    size_t longestId = 1;
    for (const BattleUnit& unit : battle.Units()) {
        longestId = std::max(longestId, unit.Id().size());
        // Seven separators (: @ , # / / ;) and six numbers. An 11-character id without effects
        // reserves 11 + 7 + 66 = 84.
        length += unit.Id().size() + 7 + 6 * NumberWidth;
        for (const StatusEffect& effect : unit.Effects()) {
            length += 1 + effect.Id().size() + NumberWidth;
        }
    }
    return length + longestId;
}

} // namespace

void BattleCommandExtensions::WriteStateFingerprint(const Battle& battle, std::string& out) {
    out.resize(LongestFingerprint(battle));
    FingerprintWriter writer(out.data());
    writer.Put('r');
    writer.Number(battle.Round());
    writer.Put('|');
    writer.Put('t');
    const BattleUnit* current = battle.CurrentUnit();
    if (current != nullptr) {
        writer.Put(current->Id());
    } else {
        writer.Put('-');
    }
    writer.Put('|');
    // Going by id keeps the text independent of the order in which the units were listed.
    for (const size_t index : battle.UnitIndicesById()) {
        writer.Unit(battle.Units()[index]);
    }
    out.resize(static_cast<size_t>(writer.Cursor() - out.data()));
}

std::string BattleCommandExtensions::StateFingerprint(const Battle& battle) {
    std::string fingerprint;
    WriteStateFingerprint(battle, fingerprint);
    return fingerprint;
}

} // namespace Quorvane::Core
