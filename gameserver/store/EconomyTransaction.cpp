/*
 * Runs the SQL behind players' figures, counted holdings, reward grants and synthesis results.
 * Each method binds its arguments to one of the constant statements below, runs it on the shared
 * `_sql` connection and lets a Read function turn rows into records. Writes store final values, so
 * a caller reads the current figure, works out the new one and writes it back inside the same
 * transaction. No method here begins or commits one.
 */
#include "gameserver/store/EconomyTransaction.h"

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/StoreRows.h"

namespace Quorvane::GameServer {

using namespace StoreRows;

namespace {

// The id is $1 and the eleven figures follow as $2 to $12. UpdatePlayerSql takes its figures from
// the same PlayerFigureParameters call, so a new column has to go into both lists at the same
// place.
constexpr Statement InsertPlayerSql{
    "INSERT INTO players (id, credits, izotop, rating, wins, losses, daily_streak, last_daily_day, selected_team, "
    "loadout_lines, reward_day, rewarded_matches) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)"};
constexpr Statement PlayerByIdSql{QV_PLAYER_COLUMNS "WHERE id = $1"};
// Here the figures come first, as $1 to $11, which pushes the id to $12.
constexpr Statement UpdatePlayerSql{
    "UPDATE players SET credits = $1, izotop = $2, rating = $3, wins = $4, losses = $5, daily_streak = $6, "
    "last_daily_day = $7, selected_team = $8, loadout_lines = $9, reward_day = $10, rewarded_matches = $11 "
    "WHERE id = $12"};
constexpr Statement ItemsOfSql{"SELECT item_key, count FROM items WHERE account_id = $1 ORDER BY item_key"};
constexpr Statement ItemCountOfSql{"SELECT count FROM items WHERE account_id = $1 AND item_key = $2"};
constexpr Statement DeleteItemSql{"DELETE FROM items WHERE account_id = $1 AND item_key = $2"};
// `excluded.count` is the count offered by this insert, so it replaces the stored one: with 3
// stored, putting 5 leaves 5, not 8. The conflict clause needs a unique key over exactly these two
// columns.
constexpr Statement PutItemSql{"INSERT INTO items (account_id, item_key, count) VALUES ($1, $2, $3) "
                               "ON CONFLICT (account_id, item_key) DO UPDATE SET count = excluded.count"};
// `{order}` is not SQL; it must be replaced before the database parses the text.
constexpr Statement UnlockedCharactersOfSql{
    "SELECT name FROM unlocked_characters WHERE account_id = $1 ORDER BY {order}"};
// Unlocking a character twice is no error: the second insert does nothing and the existing row
// stays as it was.
constexpr Statement UnlockCharacterSql{
    "INSERT INTO unlocked_characters (account_id, name) VALUES ($1, $2) ON CONFLICT DO NOTHING"};
constexpr Statement FragmentsOfSql{"SELECT name, count FROM fragments WHERE account_id = $1 ORDER BY name"};
constexpr Statement DeleteFragmentsSql{"DELETE FROM fragments WHERE account_id = $1 AND name = $2"};
constexpr Statement PutFragmentsSql{"INSERT INTO fragments (account_id, name, count) VALUES ($1, $2, $3) "
                                    "ON CONFLICT (account_id, name) DO UPDATE SET count = excluded.count"};

constexpr Statement InsertGrantSql{
    "INSERT INTO grants (id, account_id, kind, amount, character_name, item_id, source_label, opened, claimed, "
    "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"};
constexpr Statement GrantByIdSql{QV_GRANT_COLUMNS "WHERE id = $1"};
// Unclaimed grants come oldest first; `{order}` settles the order of grants that share a
// created_at.
constexpr Statement OpenGrantsOfSql{QV_GRANT_COLUMNS
                                    "WHERE account_id = $1 AND claimed = 0 ORDER BY created_at, {order}"};
// The condition tests the id alone, so a second call would replace `opened`. Code that must pay
// out once checks `claimed` first, in the same transaction.
constexpr Statement MarkGrantClaimedSql{"UPDATE grants SET claimed = 1, opened = $1 WHERE id = $2"};

constexpr Statement SynthesisResultSql{"SELECT result FROM syntheses WHERE account_id = $1 AND token = $2"};
// A plain insert, without the conflict clause the counts have: look the token up with
// SynthesisResult before storing a result for it.
constexpr Statement InsertSynthesisResultSql{
    "INSERT INTO syntheses (account_id, token, result, created_at) VALUES ($1, $2, $3, $4)"};

// A holding of counted things: a count of 0 or less removes the row, any other count is stored.
void SetCount(SqlConnection& sql, const Statement& remove, const Statement& put, const std::string& id,
              const std::string& key, int32_t count) {
    // Both statement pairs number their parameters alike, id as $1 and key as $2, which lets items
    // and fragments share this function. A missing row therefore means zero, and removing a key
    // that was not held changes nothing.
    if (count <= 0) {
        sql.Execute(remove, id, key);
    } else {
        sql.Execute(put, id, key, count);
    }
}

} // namespace

void EconomyTransaction::InsertPlayer(const PlayerRecord& player) {
    _sql.Execute(InsertPlayerSql, player.id, PlayerFigureParameters(player));
}
std::optional<PlayerRecord> EconomyTransaction::PlayerById(const std::string& id) {
    return _sql.First(PlayerByIdSql, ReadPlayer, id);
}
// Overwrites every figure, so pass a complete record, normally one from PlayerById with changes
// made to it; a field left at its default is stored as that default.
void EconomyTransaction::UpdatePlayer(const PlayerRecord& player) {
    _sql.Execute(UpdatePlayerSql, PlayerFigureParameters(player), player.id);
}
std::vector<ItemCount> EconomyTransaction::ItemsOf(const std::string& id) {
    return _sql.All(ItemsOfSql, ReadItemCount, id);
}
int32_t EconomyTransaction::ItemCountOf(const std::string& id, const std::string& key) {
    // A key without a row counts as 0, the counterpart of SetCount deleting the row at 0.
    return _sql.First(ItemCountOfSql, ReadInt32, id, key).value_or(0);
}
void EconomyTransaction::SetItemCount(const std::string& id, const std::string& key, int32_t count) {
    SetCount(_sql, DeleteItemSql, PutItemSql, id, key, count);
}
std::vector<std::string> EconomyTransaction::UnlockedCharactersOf(const std::string& id) {
    return _sql.All(UnlockedCharactersOfSql, ReadText, id);
}
void EconomyTransaction::UnlockCharacter(const std::string& id, const std::string& name) {
    _sql.Execute(UnlockCharacterSql, id, name);
}
std::vector<FragmentCount> EconomyTransaction::FragmentsOf(const std::string& id) {
    return _sql.All(FragmentsOfSql, ReadFragmentCount, id);
}
void EconomyTransaction::SetFragments(const std::string& id, const std::string& name, int32_t count) {
    SetCount(_sql, DeleteFragmentsSql, PutFragmentsSql, id, name, count);
}

void EconomyTransaction::InsertGrant(const GrantRecord& grant) { _sql.Execute(InsertGrantSql, GrantParameters(grant)); }
std::optional<GrantRecord> EconomyTransaction::GrantById(const std::string& grantId) {
    return _sql.First(GrantByIdSql, ReadGrant, grantId);
}
std::vector<GrantRecord> EconomyTransaction::OpenGrantsOf(const std::string& accountId) {
    return _sql.All(OpenGrantsOfSql, ReadGrant, accountId);
}
void EconomyTransaction::MarkGrantClaimed(const std::string& grantId, const std::string& opened) {
    // `opened` is $1 in the statement, so the arguments are bound in the opposite order to the
    // method's own.
    _sql.Execute(MarkGrantClaimedSql, opened, grantId);
}

// The lookup covers account and token together, so equal tokens from two accounts stay apart. An
// empty optional means no result is stored for that pair.
std::optional<std::string> EconomyTransaction::SynthesisResult(const std::string& accountId, const std::string& token) {
    return _sql.First(SynthesisResultSql, ReadText, accountId, token);
}
void EconomyTransaction::InsertSynthesisResult(const std::string& accountId, const std::string& token,
                                               const std::string& resultJson, int64_t now) {
    _sql.Execute(InsertSynthesisResultSql, accountId, token, resultJson, now);
}

} // namespace Quorvane::GameServer
