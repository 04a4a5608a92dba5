#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/Battle.h"

namespace Quorvane::Core {

// These values cross the wire.
enum class CommandKind : int32_t { Move = 0, Attack = 1, Wait = 2 };

// One action in value form: what is recorded, replayed, planned and sent to the game server.
struct BattleCommand {
    CommandKind Kind = CommandKind::Wait;
    std::string UnitId;
    int32_t X = 0;
    int32_t Y = 0;
    std::optional<std::string> TargetId;

    static BattleCommand Move(std::string unitId, GridPosition to);
    static BattleCommand Attack(std::string unitId, std::string targetId);
    static BattleCommand Wait(std::string unitId);
    // The command a wire record describes: kind 1 attacks, 0 moves, any other value waits.
    static BattleCommand FromWire(int32_t kind, std::string unitId, int32_t x, int32_t y, std::string targetId);

    bool operator==(const BattleCommand&) const = default;
    // "p0_NeonRay move (3,2)", "p0_NeonRay attack e1_GlacierMind", "p0_NeonRay wait".
    std::string ToString() const;
};

namespace BattleCommandExtensions {
// Performs one command; a unit id that names no unit gives UnitDead.
ActionResult Execute(Battle& battle, const BattleCommand& command);
// Executes every command in order; refused commands change nothing and the next one follows.
void Replay(Battle& battle, std::span<const BattleCommand> commands);
// The short text that two devices and the game server compare to detect drift, e.g.
// "r1|te0_VoltEdge|e0_VoltEdge:20@2,7#8/4/9;...". Covers round, current unit, and every unit's
// health, tile, stats and effects.
std::string StateFingerprint(const Battle& battle);
// The same text written into `out` (cleared first), so that a caller can reuse one buffer.
void WriteStateFingerprint(const Battle& battle, std::string& out);
} // namespace BattleCommandExtensions

} // namespace Quorvane::Core
