#pragma once

#include "core/Battle.h"
#include "gameserver/store/Store.h"
#include "wire/MatchRecords.h"

#include <optional>
#include <span>
#include <string>

// The player match's JSON: the battle's state as it is stored with the match, and the state
// answer a poll, a command or a surrender gets.
namespace Quorvane::GameServer::PvpAnswers {

Wire::CommandDto ToDto(const StoredCommand& c);

// The snapshot fields that depend on the battle alone, written with the match so a poll needs no
// battle.
std::string StateOf(const Core::Battle& battle);

// `since` as given in the query (missing: 0); 400 for anything but a count.
int32_t ParseSince(const std::optional<std::string>& text);

// The match state as the player sees it: the snapshot, the timer, the commands from `since` on
// (`commands`) and, once the match is over, the player's result. The snapshot is the stored state
// with the match's id, count and the player's side joined to it, so a poll parses no JSON.
std::string StateAnswer(const MatchRecord& m, int side, int64_t now, std::span<const StoredCommand> commands,
                        const MatchResultRecord& result);

// The same with the commands and the result read from the store, a statement at a time: a
// command at a position below the count and the result of an ended match never change once
// written, so each read agrees with the match as read before, whatever was written meanwhile.
std::string StateAnswer(Store& store, const MatchRecord& m, int side, int32_t since, int64_t now);

} // namespace Quorvane::GameServer::PvpAnswers
