/*
 * Runs the SQL for solo setups, the matchmaking queue, matches with their commands, results and
 * replays. Methods bind records to the constant statements below and read rows back through the
 * matching Read functions, all on the shared `_sql` connection. A match's row holds its progress
 * while its commands are rows of their own, so a caller that adds a command writes both in one
 * transaction. The Lock methods come before the decisions and writes that depend on what they
 * read. No method here begins or commits a transaction.
 */
#include "gameserver/store/MatchesTransaction.h"

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/StoreRows.h"

namespace Quorvane::GameServer {

using namespace StoreRows;

namespace {

constexpr Statement InsertSoloSetupSql{
    "INSERT INTO solo_setups (id, account_id, ranked, created_at, setup, reported) VALUES ($1, $2, $3, $4, $5, $6)"};
constexpr Statement SoloSetupByIdSql{QV_SOLO_SETUP_COLUMNS "WHERE id = $1"};
constexpr Statement MarkSoloSetupReportedSql{"UPDATE solo_setups SET reported = 1 WHERE id = $1"};
constexpr Statement UnreportedSoloSetupsOfSql{QV_SOLO_SETUP_COLUMNS
                                              "WHERE account_id = $1 AND reported = 0 ORDER BY created_at, {order}"};
// The bound is exclusive: with $1 = 1000, a setup made at 1000 is left out and one made at 1001
// counts.
constexpr Statement OpenSoloSetupsSinceSql{"SELECT COUNT(*) FROM solo_setups WHERE reported = 0 AND created_at > $1"};

// An account has at most one entry. Queueing again replaces its team, rating and queued_at, so
// with a later time it moves behind those already waiting.
constexpr Statement PutQueueEntrySql{
    "INSERT INTO match_queue (account_id, team, rating, queued_at) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (account_id) DO UPDATE SET team = excluded.team, rating = excluded.rating, "
    "queued_at = excluded.queued_at"};
constexpr Statement DeleteQueueEntrySql{"DELETE FROM match_queue WHERE account_id = $1"};
constexpr Statement IsQueuedSql{"SELECT 1 FROM match_queue WHERE account_id = $1"};
// Presence is read by a subquery, not joined: a lock may not reach into the nullable side of an
// outer join, and only the queue's rows are to be locked.
constexpr Statement LockQueueSql{"SELECT q.account_id, q.team, q.rating, q.queued_at, "
                                 "COALESCE((SELECT p.last_seen FROM presence p WHERE p.account_id = q.account_id), 0) "
                                 "FROM match_queue q ORDER BY q.queued_at, q.{order}{lock_skip_locked}"};
constexpr Statement QueueLengthSql{"SELECT COUNT(*) FROM match_queue"};

// The id is $1, the ten setup values are $2 to $11, the six progress values $12 to $17 and
// `friendly` $18. The parameter groups in InsertMatch follow this order, so a column added to a
// group shifts every number after it.
constexpr Statement InsertMatchSql{
    "INSERT INTO matches (id, player0, player1, name0, name1, arena_id, team0, team1, lines0, lines1, created_at, "
    "command_count, turn_started_at, timeouts0, timeouts1, state, ended_at, friendly) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18)"};
constexpr Statement MatchByIdSql{QV_MATCH_COLUMNS "WHERE id = $1"};
// This column list goes with ReadMatchProgress, as the full list goes with ReadMatch; change a
// list and its reader together.
constexpr Statement MatchProgressByIdSql{QV_MATCH_PROGRESS_COLUMNS "WHERE id = $1"};
// `{lock}` follows $1 directly, so the text put in its place has to bring its own leading space.
constexpr Statement LockMatchSql{QV_MATCH_COLUMNS "WHERE id = $1{lock}"};
// Locks the same row as LockMatchSql but does not fetch `state` or the setup columns.
// ReadMatchProgressMark depends on this list of five.
constexpr Statement LockMatchProgressSql{
    "SELECT command_count, turn_started_at, timeouts0, timeouts1, ended_at FROM matches WHERE id = $1{lock}"};
// Takes the same six progress values as the insert, here as $1 to $6, with the id as $7.
constexpr Statement UpdateMatchSql{
    "UPDATE matches SET command_count = $1, turn_started_at = $2, timeouts0 = $3, timeouts1 = $4, state = $5, "
    "ended_at = $6 WHERE id = $7"};
// A running match's end stays 0; leaving that column alone leaves every index on it untouched,
// where naming it in SET rewrote their entries on every command.
constexpr Statement UpdateRunningMatchSql{
    "UPDATE matches SET command_count = $1, turn_started_at = $2, timeouts0 = $3, timeouts1 = $4, state = $5 "
    "WHERE id = $6"};
// The account may sit on either side, so each half tests one player column, which an index on that
// column can serve. There is no ORDER BY: if several matches were running, which id comes back is
// left open.
constexpr Statement RunningMatchOfSql{"SELECT id FROM matches WHERE player0 = $1 AND ended_at = 0 UNION ALL "
                                      "SELECT id FROM matches WHERE player1 = $1 AND ended_at = 0 LIMIT 1"};
// Finds turns that began at or before $1, despite the name: with $1 = 1000, turns started at 990
// and 1000 match and one started at 1001 does not.
constexpr Statement RunningMatchesWithTurnSinceSql{
    "SELECT id FROM matches WHERE ended_at = 0 AND turn_started_at <= $1"};
// Counts both seatings, A against B and B against A, and finished matches as well as running ones.
// The lower bound is inclusive. $1 and $2 are used twice but bound once.
constexpr Statement FriendlyMatchesOfPairSinceSql{
    "SELECT COUNT(*) FROM matches WHERE friendly = 1 AND created_at >= $3 AND "
    "((player0 = $1 AND player1 = $2) OR (player0 = $2 AND player1 = $1))"};
constexpr Statement RunningMatchCountSql{"SELECT COUNT(*) FROM matches WHERE ended_at = 0"};
constexpr Statement InsertCommandSql{"INSERT INTO match_commands (match_id, position, kind, unit_id, x, y, target_id) "
                                     "VALUES ($1, $2, $3, $4, $5, $6, $7)"};
// The range is half open: from 3 to 6 gives positions 3, 4 and 5, and the next range starts at 6
// without overlap. Equal bounds give nothing.
constexpr Statement CommandsBetweenSql{
    "SELECT kind, unit_id, x, y, target_id FROM match_commands WHERE match_id = $1 AND position >= $2 "
    "AND position < $3 ORDER BY position"};
// The position itself is not returned. A caller counts it from `from` and the row order, which
// holds only while positions have no gaps.
constexpr Statement CommandsOfSql{
    "SELECT kind, unit_id, x, y, target_id FROM match_commands WHERE match_id = $1 AND position >= $2 "
    "ORDER BY position"};

constexpr Statement InsertMatchResultSql{
    "INSERT INTO match_results (match_id, account_id, ended_at, rounds, opponent_name, opponent_rating, won, "
    "credit_delta, izotop_delta, rating_before, rating_after, box_dropped, by_surrender, friendly) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"};
constexpr Statement MatchResultOfSql{QV_RESULT_COLUMNS "WHERE match_id = $1 AND account_id = $2"};
// Newest first, with `{order}` deciding between results that ended at the same time, so the limit
// cuts at a definite place.
constexpr Statement RecentMatchResultsOfSql{QV_RESULT_COLUMNS
                                            "WHERE account_id = $1 ORDER BY ended_at DESC, {order} DESC LIMIT $2"};

constexpr Statement MatchHasResultsSql{"SELECT 1 FROM match_results WHERE match_id = $1 LIMIT 1"};

constexpr Statement InsertReplaySql{
    "INSERT INTO match_replays (match_id, account_id, ended_at, replay) VALUES ($1, $2, $3, $4)"};
constexpr Statement ReplayOfSql{"SELECT replay FROM match_replays WHERE match_id = $1 AND account_id = $2"};
// Keeps the account's newest $2 replays: with ends at 100, 200 and 300 and a limit of 2, the
// subquery picks 300 and 200, and the one at 100 goes. `{order}` must differ from row to row,
// since NOT IN spares every row that shares a kept value. A limit of 0 deletes them all.
constexpr Statement TrimReplaysOfSql{
    "DELETE FROM match_replays WHERE account_id = $1 AND {order} NOT IN (SELECT {order} FROM match_replays "
    "WHERE account_id = $1 ORDER BY ended_at DESC, {order} DESC LIMIT $2)"};

} // namespace

void MatchesTransaction::InsertSoloSetup(const SoloSetupRecord& setup) {
    _sql.Execute(InsertSoloSetupSql, SoloSetupParameters(setup));
}
std::optional<SoloSetupRecord> MatchesTransaction::SoloSetupById(const std::string& setupId) {
    return _sql.First(SoloSetupByIdSql, ReadSoloSetup, setupId);
}
void MatchesTransaction::MarkSoloSetupReported(const std::string& setupId) {
    _sql.Execute(MarkSoloSetupReportedSql, setupId);
}
std::vector<SoloSetupRecord> MatchesTransaction::UnreportedSoloSetupsOf(const std::string& accountId) {
    return _sql.All(UnreportedSoloSetupsOfSql, ReadSoloSetup, accountId);
}
int64_t MatchesTransaction::OpenSoloSetupsSince(int64_t createdAfter) {
    // COUNT yields a row even when nothing matches, so the fallback 0 merely unwraps the optional.
    return _sql.First(OpenSoloSetupsSinceSql, ReadInt64, createdAfter).value_or(0);
}

void MatchesTransaction::PutQueueEntry(const QueueEntryRecord& entry) {
    _sql.Execute(PutQueueEntrySql, QueueEntryParameters(entry));
}
void MatchesTransaction::DeleteQueueEntry(const std::string& accountId) {
    _sql.Execute(DeleteQueueEntrySql, accountId);
}
bool MatchesTransaction::IsQueued(const std::string& accountId) { return _sql.Exists(IsQueuedSql, accountId); }
// Where the placeholder becomes a SKIP LOCKED clause, entries held by another transaction are left
// out instead of waited for, so this list can be shorter than QueueLength.
std::vector<QueueEntryRecord> MatchesTransaction::LockQueue() { return _sql.All(LockQueueSql, ReadQueueEntry); }
int64_t MatchesTransaction::QueueLength() { return _sql.First(QueueLengthSql, ReadInt64).value_or(0); }

void MatchesTransaction::InsertMatch(const MatchRecord& match) {
    // The setup values and `friendly` are written only here; neither update statement names them.
    _sql.Execute(InsertMatchSql, match.id, MatchSetupParameters(match), MatchProgressParameters(match), match.friendly);
}
std::optional<MatchRecord> MatchesTransaction::MatchById(const std::string& id) {
    return _sql.First(MatchByIdSql, ReadMatch, id);
}
std::optional<MatchRecord> MatchesTransaction::MatchProgressById(const std::string& id) {
    return _sql.First(MatchProgressByIdSql, ReadMatchProgress, id);
}
// Call this before changing a match from what it holds: where `{lock}` becomes a row lock, another
// transaction locking the same match waits until this one ends.
std::optional<MatchRecord> MatchesTransaction::LockMatch(const std::string& id) {
    return _sql.First(LockMatchSql, ReadMatch, id);
}
std::optional<MatchProgressMark> MatchesTransaction::LockMatchProgress(const std::string& id) {
    return _sql.First(LockMatchProgressSql, ReadMatchProgressMark, id);
}
void MatchesTransaction::UpdateMatch(const MatchRecord& match) {
    // An endedAt of 0 means the match is running, and five values plus the id are bound; any other
    // value takes the statement with six. A record with endedAt 0 thus cannot clear an end already
    // stored, though it still overwrites the other progress columns.
    if (match.endedAt == 0) {
        _sql.Execute(UpdateRunningMatchSql, MatchRunningParameters(match), match.id);
    } else {
        _sql.Execute(UpdateMatchSql, MatchProgressParameters(match), match.id);
    }
}
std::optional<std::string> MatchesTransaction::RunningMatchOf(const std::string& accountId) {
    return _sql.First(RunningMatchOfSql, ReadText, accountId);
}
std::vector<std::string> MatchesTransaction::RunningMatchesWithTurnSince(int64_t time) {
    return _sql.All(RunningMatchesWithTurnSinceSql, ReadText, time);
}
int64_t MatchesTransaction::FriendlyMatchesOfPairSince(const std::string& a, const std::string& b, int64_t since) {
    return _sql.First(FriendlyMatchesOfPairSinceSql, ReadInt64, a, b, since).value_or(0);
}
int64_t MatchesTransaction::RunningMatchCount() { return _sql.First(RunningMatchCountSql, ReadInt64).value_or(0); }
// Adds only the command's row. The match's command_count is a separate column that UpdateMatch
// writes, so both belong in the same transaction to stay in step.
void MatchesTransaction::InsertCommand(const std::string& matchId, int32_t position, const StoredCommand& command) {
    _sql.Execute(InsertCommandSql, matchId, position, CommandParameters(command));
}
std::vector<StoredCommand> MatchesTransaction::CommandsOf(const std::string& matchId, int32_t from) {
    return _sql.All(CommandsOfSql, ReadCommand, matchId, from);
}
std::vector<StoredCommand> MatchesTransaction::CommandsBetween(const std::string& matchId, int32_t from, int32_t to) {
    return _sql.All(CommandsBetweenSql, ReadCommand, matchId, from, to);
}

void MatchesTransaction::InsertMatchResult(const MatchResultRecord& result) {
    _sql.Execute(InsertMatchResultSql, ResultParameters(result));
}
std::optional<MatchResultRecord> MatchesTransaction::MatchResultOf(const std::string& matchId,
                                                                   const std::string& accountId) {
    return _sql.First(MatchResultOfSql, ReadResult, matchId, accountId);
}
std::vector<MatchResultRecord> MatchesTransaction::RecentMatchResultsOf(const std::string& accountId, int32_t limit) {
    return _sql.All(RecentMatchResultsOfSql, ReadResult, accountId, limit);
}

// True as soon as one account has a result for the match; it does not show that both players have
// theirs.
bool MatchesTransaction::MatchHasResults(const std::string& matchId) {
    return _sql.Exists(MatchHasResultsSql, matchId);
}

void MatchesTransaction::InsertReplay(const ReplayRecord& replay) {
    _sql.Execute(InsertReplaySql, replay.matchId, replay.accountId, replay.endedAt, replay.replayJson);
}
std::optional<std::string> MatchesTransaction::ReplayOf(const std::string& matchId, const std::string& accountId) {
    return _sql.First(ReplayOfSql, ReadText, matchId, accountId);
}
// Call it after InsertReplay, so the new replay is counted among the `keep` newest; trimming first
// would leave one more than that.
void MatchesTransaction::TrimReplaysOf(const std::string& accountId, int32_t keep) {
    _sql.Execute(TrimReplaysOfSql, accountId, keep);
}

} // namespace Quorvane::GameServer
