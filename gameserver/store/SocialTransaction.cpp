/*
 * Each method here runs one constant statement, or two for a removal, through `_sql`, binding its
 * arguments in the order of `$1`, `$2` and so on, and row readers turn the results into records by
 * column position. Nothing is kept between calls, so all state lives in the database and in the
 * surrounding transaction. The row locks taken here last until that transaction ends, so a caller
 * that decides by counts or by a friendship's state takes the lock before it reads them.
 */
#include "gameserver/store/SocialTransaction.h"

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/StoreRows.h"

namespace Quorvane::GameServer {

using namespace StoreRows;

namespace {

// Never back in time: two processes may record one player's requests in either order.
constexpr Statement SetLastSeenSql{"INSERT INTO presence (account_id, last_seen) VALUES ($1, $2) "
                                   "ON CONFLICT (account_id) DO UPDATE SET last_seen = excluded.last_seen "
                                   "WHERE excluded.last_seen > presence.last_seen"};

constexpr Statement InsertFriendshipSql{
    "INSERT INTO friendships (id, requester_id, addressee_id, pair_key, accepted, created_at) "
    "VALUES ($1, $2, $3, $4, $5, $6)"};
// `{lock}` touches `$1` because its PostgreSQL spelling brings its own leading space; for SQLite
// it renders to nothing.
constexpr Statement LockFriendshipSql{QV_FRIENDSHIP_COLUMNS "WHERE id = $1{lock}"};
constexpr Statement FriendshipOfPairExistsSql{"SELECT 1 FROM friendships WHERE pair_key = $1"};
constexpr Statement AcceptFriendshipSql{"UPDATE friendships SET accepted = 1 WHERE id = $1"};
constexpr Statement DeleteChallengesOfFriendshipSql{"DELETE FROM challenges WHERE friendship_id = $1"};
constexpr Statement DeleteFriendshipSql{"DELETE FROM friendships WHERE id = $1"};
// The CASE picks the other player: in a row from A to B, A is shown B and B is shown A. The LEFT
// JOIN keeps players without a presence row, whose last request then reads as 0.
constexpr Statement FriendshipsOfSql{
    "SELECT f.id, a.id, a.display_name, COALESCE(p.last_seen, 0), f.accepted, f.requester_id = $1 "
    "FROM friendships f JOIN accounts a "
    "ON a.id = CASE WHEN f.requester_id = $1 THEN f.addressee_id ELSE f.requester_id END "
    "LEFT JOIN presence p ON p.account_id = a.id "
    "WHERE f.requester_id = $1 OR f.addressee_id = $1 ORDER BY f.created_at, f.id"};
// Ordering by id makes calls with (a, b) and (b, a) take the rows in the same sequence, so neither
// waits for the other in a circle. Account rows are locked because a friendship not yet inserted
// has no row to lock.
constexpr Statement LockFriendListsSql{"SELECT id FROM accounts WHERE id IN ($1, $2) ORDER BY id{lock}"};
// SUM over no rows is NULL, hence each COALESCE. Two friends, one request received and three sent
// give 2, 1, 3.
constexpr Statement FriendCountsOfSql{
    "SELECT COALESCE(SUM(accepted), 0), "
    "COALESCE(SUM(CASE WHEN accepted = 0 AND addressee_id = $1 THEN 1 ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN accepted = 0 AND requester_id = $1 THEN 1 ELSE 0 END), 0) "
    "FROM friendships WHERE requester_id = $1 OR addressee_id = $1"};

// A plain insert that replaces nothing: a lapsed challenge of the same friendship stays until it
// is deleted.
constexpr Statement InsertChallengeSql{
    "INSERT INTO challenges (id, friendship_id, challenger_id, addressee_id, created_at) "
    "VALUES ($1, $2, $3, $4, $5)"};
constexpr Statement ChallengeByIdSql{QV_CHALLENGE_COLUMNS "WHERE id = $1"};
constexpr Statement ChallengeOfFriendshipSql{QV_CHALLENGE_COLUMNS "WHERE friendship_id = $1"};
constexpr Statement DeleteChallengeSql{"DELETE FROM challenges WHERE id = $1"};
// The bound is strict: with `$2` at 100, a challenge created at 100 is left out and one at 101 is
// listed.
constexpr Statement ChallengesOfSql{
    "SELECT c.id, a.display_name, c.challenger_id = $1, c.created_at, c.friendship_id FROM challenges c "
    "JOIN accounts a ON a.id = c.challenger_id "
    "WHERE (c.challenger_id = $1 OR c.addressee_id = $1) AND c.created_at > $2 ORDER BY c.created_at, c.id"};

constexpr Statement FriendshipStampSql{
    "SELECT COUNT(*), COALESCE(SUM(accepted), 0), COALESCE(MAX(created_at), 0) FROM friendships "
    "WHERE requester_id = $1 OR addressee_id = $1"};

// Filled by position, so the SELECT's columns must keep the order of the struct's fields.
FriendCounts ReadFriendCounts(const ResultRow& row) { return {row.Int64(0), row.Int64(1), row.Int64(2)}; }

} // namespace

// With 105 stored, a call with 100 leaves the row unchanged and raises no error.
void SocialTransaction::SetLastSeen(const std::string& accountId, int64_t now) {
    _sql.Execute(SetLastSeenSql, accountId, now);
}

void SocialTransaction::InsertFriendship(const FriendshipRecord& friendship, const std::string& pairKey) {
    _sql.Execute(InsertFriendshipSql, FriendshipParameters(friendship, pairKey));
}
std::optional<FriendshipRecord> SocialTransaction::LockFriendship(const std::string& id) {
    return _sql.First(LockFriendshipSql, ReadFriendship, id);
}
// Unanswered requests count too, since `accepted` is not tested.
bool SocialTransaction::FriendshipOfPairExists(const std::string& pairKey) {
    return _sql.Exists(FriendshipOfPairExistsSql, pairKey);
}
void SocialTransaction::AcceptFriendship(const std::string& id) { _sql.Execute(AcceptFriendshipSql, id); }
void SocialTransaction::DeleteFriendship(const std::string& id) {
    // Challenges go first, so that none is ever left naming a removed friendship.
    _sql.Execute(DeleteChallengesOfFriendshipSql, id);
    _sql.Execute(DeleteFriendshipSql, id);
}
std::vector<FriendView> SocialTransaction::FriendshipsOf(const std::string& accountId) {
    return _sql.All(FriendshipsOfSql, ReadFriendView, accountId);
}
void SocialTransaction::LockFriendLists(const std::string& a, const std::string& b) {
    _sql.Execute(LockFriendListsSql, a, b);
}
FriendCounts SocialTransaction::FriendCountsOf(const std::string& accountId) {
    return _sql.First(FriendCountsOfSql, ReadFriendCounts, accountId).value_or(FriendCounts{});
}

void SocialTransaction::InsertChallenge(const ChallengeRecord& challenge) {
    _sql.Execute(InsertChallengeSql, ChallengeParameters(challenge));
}
std::optional<ChallengeRecord> SocialTransaction::ChallengeById(const std::string& id) {
    return _sql.First(ChallengeByIdSql, ReadChallenge, id);
}
// Applies no time limit, so it can return a lapsed challenge that `ChallengesOf` leaves out.
std::optional<ChallengeRecord> SocialTransaction::ChallengeOfFriendship(const std::string& friendshipId) {
    return _sql.First(ChallengeOfFriendshipSql, ReadChallenge, friendshipId);
}
void SocialTransaction::DeleteChallenge(const std::string& id) { _sql.Execute(DeleteChallengeSql, id); }
std::vector<ChallengeView> SocialTransaction::ChallengesOf(const std::string& accountId, int64_t time) {
    return _sql.All(ChallengesOfSql, ReadChallengeView, accountId, time);
}
std::string SocialTransaction::FriendshipStamp(const std::string& accountId) {
    // The pointer type is spelled out because `First` deduces its record type from a function
    // pointer, which a bare lambda would not match.
    std::string (*read)(const ResultRow&) = [](const ResultRow& row) {
        // Three friendships, two accepted, the newest made at 1700, give "3.2.1700". The dots keep
        // 1 and 12 apart from 11 and 2.
        return std::to_string(row.Int64(0)) + "." + std::to_string(row.Int64(1)) + "." + std::to_string(row.Int64(2));
    };
    return _sql.First(FriendshipStampSql, read, accountId).value_or("");
}

} // namespace Quorvane::GameServer
