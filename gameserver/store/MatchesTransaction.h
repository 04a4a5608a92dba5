#pragma once

#include "gameserver/store/TransactionPart.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

struct SoloSetupRecord {
    std::string id;
    std::string accountId;
    bool ranked = true;
    int64_t createdAt = 0;
    // The setup exactly as it was sent to the client (a `SoloSetup` JSON object).
    std::string setupJson;
    bool reported = false;
};

// A player waiting for an opponent, with the team it queued with and its rating at that moment.
struct QueueEntryRecord {
    std::string accountId;
    std::vector<std::string> team;
    int32_t rating = 0;
    int64_t queuedAt = 0;
    // The player's last request (presence), 0 when none is recorded.
    int64_t lastSeen = 0;
};

// One player-versus-player match. Its battle is the standard placement of the arena, the two teams
// and their loadout lines, followed by the stored commands; `stateJson` caches the snapshot after
// `commandCount` of them (round, currentUnitId, outcome, fingerprint, units) so polls need no battle.
struct MatchRecord {
    std::string id;
    // Index 0 commands team 0 (p0_…), index 1 team 1 (e0_…).
    std::array<std::string, 2> players;
    std::array<std::string, 2> names;
    std::string arenaId;
    std::array<std::vector<std::string>, 2> teams;
    std::array<std::vector<std::string>, 2> loadoutLines;
    int64_t createdAt = 0;
    int32_t commandCount = 0;
    // When the current activation began; its 45 seconds run from here.
    int64_t turnStartedAt = 0;
    // Time-outs in a row per side.
    std::array<int32_t, 2> timeouts{0, 0};
    std::string stateJson;
    // 0 while the match runs.
    int64_t endedAt = 0;
    // Started by a challenge between friends: no rating, credits, izotop or boxes.
    bool friendly = false;
};

// The figures of a match that change while it runs, its state aside.
struct MatchProgressMark {
    int32_t commandCount = 0;
    int64_t turnStartedAt = 0;
    std::array<int32_t, 2> timeouts{0, 0};
    int64_t endedAt = 0;
};

// One command of a match, as it travels on the wire.
struct StoredCommand {
    int32_t kind = 0;
    std::string unitId;
    int32_t x = 0;
    int32_t y = 0;
    std::string targetId;
};

// How a finished match went for one of its players (the history row and the final poll answer).
struct MatchResultRecord {
    std::string matchId;
    std::string accountId;
    int64_t endedAt = 0;
    int32_t rounds = 0;
    std::string opponentName;
    int32_t opponentRating = 0;
    bool won = false;
    int32_t creditDelta = 0;
    int32_t izotopDelta = 0;
    int32_t ratingBefore = 0;
    int32_t ratingAfter = 0;
    bool boxDropped = false;
    bool bySurrender = false;
    bool friendly = false;
};

// One player's copy of a finished match to watch again (a `MatchReplay` JSON object).
struct ReplayRecord {
    std::string matchId;
    std::string accountId;
    int64_t endedAt = 0;
    std::string replayJson;
};

// Solo setups, the matchmaking queue, player-versus-player matches and their commands, and the
// results of finished matches, inside one transaction.
class MatchesTransaction : protected TransactionPart {
public:
    using TransactionPart::TransactionPart;

    // Solo setups.
    void InsertSoloSetup(const SoloSetupRecord& setup);
    std::optional<SoloSetupRecord> SoloSetupById(const std::string& setupId);
    void MarkSoloSetupReported(const std::string& setupId);
    // The player's setups not reported (nor settled as abandoned), oldest first.
    std::vector<SoloSetupRecord> UnreportedSoloSetupsOf(const std::string& accountId);
    int64_t OpenSoloSetupsSince(int64_t createdAfter);

    // Matchmaking queue: one entry per player.
    void PutQueueEntry(const QueueEntryRecord& entry);
    void DeleteQueueEntry(const std::string& accountId);
    bool IsQueued(const std::string& accountId);
    // Every entry, longest-waiting first, locked until the transaction ends; entries that another
    // transaction holds are left out, so two servers never pair the same player.
    std::vector<QueueEntryRecord> LockQueue();
    int64_t QueueLength();

    // Player-versus-player matches and their commands.
    void InsertMatch(const MatchRecord& match);
    std::optional<MatchRecord> MatchById(const std::string& id);
    // The same without the setup (arena, teams, loadout lines left empty): what a poll needs.
    std::optional<MatchRecord> MatchProgressById(const std::string& id);
    // The whole match, locked until the transaction ends: its writers take turns.
    std::optional<MatchRecord> LockMatch(const std::string& id);
    // The same lock, reading only what changes while the match runs (no state): enough to tell
    // whether a copy kept in memory is still the match.
    std::optional<MatchProgressMark> LockMatchProgress(const std::string& id);
    // Writes command count, turn start, time-outs, state and end time.
    void UpdateMatch(const MatchRecord& match);
    std::optional<std::string> RunningMatchOf(const std::string& accountId);
    // Running matches whose current activation began at or before `time`.
    std::vector<std::string> RunningMatchesWithTurnSince(int64_t time);
    int64_t RunningMatchCount();
    // Friendly matches between the two (either side) created at `since` or later.
    int64_t FriendlyMatchesOfPairSince(const std::string& a, const std::string& b, int64_t since);
    // Fails (throws) when the position is taken: a position holds one command forever.
    void InsertCommand(const std::string& matchId, int32_t position, const StoredCommand& command);
    std::vector<StoredCommand> CommandsOf(const std::string& matchId, int32_t from);
    // The commands at positions from `from` up to, not including, `to`.
    std::vector<StoredCommand> CommandsBetween(const std::string& matchId, int32_t from, int32_t to);

    // Results of finished matches, kept after the match itself is gone.
    void InsertMatchResult(const MatchResultRecord& result);
    std::optional<MatchResultRecord> MatchResultOf(const std::string& matchId, const std::string& accountId);
    // Newest first.
    std::vector<MatchResultRecord> RecentMatchResultsOf(const std::string& accountId, int32_t limit);
    // Whether any player has a result for the match.
    bool MatchHasResults(const std::string& matchId);

    // Replays of finished matches, per player.
    void InsertReplay(const ReplayRecord& replay);
    std::optional<std::string> ReplayOf(const std::string& matchId, const std::string& accountId);
    // Keeps the player's `keep` newest replays and removes the rest.
    void TrimReplaysOf(const std::string& accountId, int32_t keep);
};

} // namespace Quorvane::GameServer
