/*
 * Deletes rows that are older than a given time. RemoveExpired turns the kind it is given into one
 * fixed statement, bounded by the caller's limit, and counts the rows that come back;
 * TrimMatchResultsOf thins one account's results by rank and age together. Both run on the
 * connection of the surrounding transaction, so a rollback brings the rows back.
 */
#include "gameserver/store/TrimTransaction.h"

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/StoreRows.h"

namespace Quorvane::GameServer {

namespace {

// Each picks a batch through the index on its time and names the rows by their key (SQLite's
// rowid or PostgreSQL's row address where the table has none).
constexpr Statement DeleteCommandsOfEndedSql{
    "DELETE FROM match_commands WHERE match_id IN "
    "(SELECT id FROM matches WHERE ended_at > 0 AND ended_at < $1 ORDER BY ended_at, id LIMIT $2)"};
// The inner select must keep the same filter, order and limit as the one for commands above. The
// id settles ties in ended_at, so both pick the same matches.
constexpr Statement DeleteEndedMatchesSql{
    "DELETE FROM matches WHERE id IN "
    "(SELECT id FROM matches WHERE ended_at > 0 AND ended_at < $1 ORDER BY ended_at, id LIMIT $2) RETURNING 1"};
constexpr Statement DeleteTokensSql{
    "DELETE FROM tokens WHERE hash IN (SELECT hash FROM tokens WHERE last_used < $1 LIMIT $2) RETURNING 1"};
constexpr Statement DeleteSignInFailuresSql{
    "DELETE FROM sign_in_failures WHERE {row} IN (SELECT {row} FROM sign_in_failures WHERE at < $1 LIMIT $2) "
    "RETURNING 1"};
constexpr Statement DeleteResetTokensSql{
    "DELETE FROM reset_tokens WHERE hash IN (SELECT hash FROM reset_tokens WHERE expires_at < $1 LIMIT $2) "
    "RETURNING 1"};
constexpr Statement DeleteSoloSetupsSql{
    "DELETE FROM solo_setups WHERE id IN (SELECT id FROM solo_setups WHERE created_at < $1 LIMIT $2) RETURNING 1"};
constexpr Statement DeleteClaimedGrantsSql{
    "DELETE FROM grants WHERE id IN (SELECT id FROM grants WHERE claimed = 1 AND created_at < $1 LIMIT $2) "
    "RETURNING 1"};
constexpr Statement DeleteSynthesesSql{
    "DELETE FROM syntheses WHERE (account_id, token) IN "
    "(SELECT account_id, token FROM syntheses WHERE created_at < $1 LIMIT $2) RETURNING 1"};
constexpr Statement DeleteKeptRequestsSql{
    "DELETE FROM kept_requests WHERE (scope, request_key) IN "
    "(SELECT scope, request_key FROM kept_requests WHERE kept_at < $1 LIMIT $2) RETURNING 1"};
constexpr Statement DeleteServerMarksSql{
    "DELETE FROM server_marks WHERE server_id IN (SELECT server_id FROM server_marks WHERE written_at < $1 LIMIT $2) "
    "RETURNING 1"};

// A result goes only if it is both older than $3 and outside the newest $2. With $2 = 2 and
// results ended at 10, 20, 30 and 40, a time of 15 removes only 10, and a time of 50 removes 10
// and 20.
constexpr Statement TrimMatchResultsOfSql{
    "DELETE FROM match_results WHERE account_id = $1 AND ended_at < $3 AND {order} NOT IN "
    "(SELECT {order} FROM match_results WHERE account_id = $1 ORDER BY ended_at DESC, {order} DESC LIMIT $2)"};

const Statement& DeleteStatement(Expired what) {
    switch (what) {
    case Expired::EndedMatches: return DeleteEndedMatchesSql;
    case Expired::Tokens: return DeleteTokensSql;
    case Expired::SignInFailures: return DeleteSignInFailuresSql;
    case Expired::ResetTokens: return DeleteResetTokensSql;
    case Expired::SoloSetups: return DeleteSoloSetupsSql;
    case Expired::ClaimedGrants: return DeleteClaimedGrantsSql;
    case Expired::Syntheses: return DeleteSynthesesSql;
    case Expired::KeptRequests: return DeleteKeptRequestsSql;
    case Expired::ServerMarks: break;
    }
    return DeleteServerMarksSql;
}

} // namespace

int64_t TrimTransaction::RemoveExpired(Expired what, int64_t time, int32_t limit) {
    // Commands go first because they are found through the matches table: with the matches already
    // deleted, the inner select would pick the next batch instead.
    if (what == Expired::EndedMatches) {
        _sql.Execute(DeleteCommandsOfEndedSql, time, limit);
    }
    // Each deleted row returns one value, so the list's size is the count; the commands removed
    // above are not in it.
    return int64_t(_sql.All(DeleteStatement(what), StoreRows::ReadInt32, time, limit).size());
}

void TrimTransaction::TrimMatchResultsOf(const std::string& accountId, int32_t keep, int64_t time) {
    _sql.Execute(TrimMatchResultsOfSql, accountId, keep, time);
}

} // namespace Quorvane::GameServer
