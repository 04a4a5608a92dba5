#pragma once

#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "core/Placement.h"
#include "gameserver/Pvp.h"

#include <optional>
#include <string>
#include <vector>

// What the parts of the player match share: a match's battle from its record, commands between
// the store's form and the rules', and who may ask about a match.
namespace Quorvane::GameServer::PvpMatch {

inline bool Running(const MatchRecord& m) { return m.endedAt == 0; }

Core::Placement PlacementOf(const MatchRecord& m);
Core::Battle StartingBattle(const MatchRecord& m);
Core::BattleCommand ToCommand(const StoredCommand& c);
StoredCommand ToStored(const Core::BattleCommand& c);

// The side the player commands in a match that is there; 403 for a stranger's.
int SideIn(const MatchRecord& m, const std::string& accountId);
// The side the player commands; 404 for a match that is unknown or gone, 403 for a stranger's.
int SideOf(const std::optional<MatchRecord>& m, const std::string& accountId, int64_t now);

} // namespace Quorvane::GameServer::PvpMatch

namespace Quorvane::GameServer {

// One locked match during a write: its record, its battle and who asks.
struct Pvp::Progress {
    StoreTransaction& tx;
    MatchRecord match;
    Core::Battle battle;
    // Every command of the match so far.
    std::vector<StoredCommand> commands;
    int side;
    int64_t now;

    void Append(const Core::BattleCommand& command) {
        commands.push_back(PvpMatch::ToStored(command));
        tx.InsertCommand(match.id, match.commandCount, commands.back());
        ++match.commandCount;
    }
};

} // namespace Quorvane::GameServer
