#include "gameserver/store/SqliteStore.h"

#include "gameserver/store/StoreRows.h"

#include <sqlite3.h>

#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace Quorvane::GameServer {

using namespace StoreRows;

namespace {

// Each entry moves the schema one version up; entries are never edited once released, only
// appended, so every existing database can be brought forward.
const char* const Migrations[] = {
    R"sql(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    user_name TEXT NOT NULL,
    user_name_key TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL DEFAULT '',
    email_key TEXT UNIQUE,
    email_verified INTEGER NOT NULL DEFAULT 0,
    phone TEXT NOT NULL DEFAULT '',
    display_name TEXT NOT NULL,
    player_code TEXT UNIQUE,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE tokens (
    hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    last_used INTEGER NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
CREATE TABLE sign_in_failures (scope TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX sign_in_failures_by_scope ON sign_in_failures(scope, at);
CREATE TABLE reset_codes (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    code_hash TEXT NOT NULL,
    issued_at INTEGER NOT NULL,
    attempts INTEGER NOT NULL
);
CREATE TABLE reset_tokens (
    hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL
);
CREATE TABLE players (
    id TEXT PRIMARY KEY REFERENCES accounts(id),
    credits INTEGER NOT NULL,
    izotop INTEGER NOT NULL,
    rating INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    losses INTEGER NOT NULL,
    daily_streak INTEGER NOT NULL,
    last_daily_day INTEGER NOT NULL,
    selected_team TEXT NOT NULL,
    loadout_lines TEXT NOT NULL,
    reward_day INTEGER NOT NULL,
    rewarded_matches INTEGER NOT NULL
);
CREATE TABLE items (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    item_key TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (account_id, item_key)
);
CREATE TABLE unlocked_characters (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    PRIMARY KEY (account_id, name)
);
CREATE TABLE fragments (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (account_id, name)
);
CREATE TABLE grants (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    kind TEXT NOT NULL,
    amount INTEGER NOT NULL,
    character_name TEXT NOT NULL,
    item_id TEXT NOT NULL,
    source_label TEXT NOT NULL,
    opened TEXT NOT NULL,
    claimed INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX grants_by_account ON grants(account_id, claimed, created_at);
CREATE TABLE syntheses (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    token TEXT NOT NULL,
    result TEXT NOT NULL,
    PRIMARY KEY (account_id, token)
);
CREATE TABLE solo_setups (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    ranked INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    setup TEXT NOT NULL,
    reported INTEGER NOT NULL
);
CREATE INDEX solo_setups_by_time ON solo_setups(created_at);
)sql",
    R"sql(
CREATE TABLE presence (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    last_seen INTEGER NOT NULL
);
CREATE TABLE match_queue (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    team TEXT NOT NULL,
    rating INTEGER NOT NULL,
    queued_at INTEGER NOT NULL
);
CREATE TABLE matches (
    id TEXT PRIMARY KEY,
    player0 TEXT NOT NULL REFERENCES accounts(id),
    player1 TEXT NOT NULL REFERENCES accounts(id),
    name0 TEXT NOT NULL,
    name1 TEXT NOT NULL,
    arena_id TEXT NOT NULL,
    team0 TEXT NOT NULL,
    team1 TEXT NOT NULL,
    lines0 TEXT NOT NULL,
    lines1 TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    command_count INTEGER NOT NULL,
    turn_started_at INTEGER NOT NULL,
    timeouts0 INTEGER NOT NULL,
    timeouts1 INTEGER NOT NULL,
    state TEXT NOT NULL,
    ended_at INTEGER NOT NULL
);
CREATE INDEX matches_by_player0 ON matches(player0, ended_at);
CREATE INDEX matches_by_player1 ON matches(player1, ended_at);
CREATE INDEX matches_by_turn ON matches(ended_at, turn_started_at);
CREATE TABLE match_commands (
    match_id TEXT NOT NULL REFERENCES matches(id),
    position INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    unit_id TEXT NOT NULL,
    x INTEGER NOT NULL,
    y INTEGER NOT NULL,
    target_id TEXT NOT NULL,
    PRIMARY KEY (match_id, position)
);
CREATE TABLE match_results (
    match_id TEXT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    ended_at INTEGER NOT NULL,
    rounds INTEGER NOT NULL,
    opponent_name TEXT NOT NULL,
    opponent_rating INTEGER NOT NULL,
    won INTEGER NOT NULL,
    credit_delta INTEGER NOT NULL,
    izotop_delta INTEGER NOT NULL,
    rating_before INTEGER NOT NULL,
    rating_after INTEGER NOT NULL,
    box_dropped INTEGER NOT NULL,
    by_surrender INTEGER NOT NULL,
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_results_by_account ON match_results(account_id, ended_at);
CREATE TABLE friendships (
    id TEXT PRIMARY KEY,
    requester_id TEXT NOT NULL REFERENCES accounts(id),
    addressee_id TEXT NOT NULL REFERENCES accounts(id),
    pair_key TEXT NOT NULL UNIQUE,
    accepted INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX friendships_by_requester ON friendships(requester_id);
CREATE INDEX friendships_by_addressee ON friendships(addressee_id);
CREATE TABLE challenges (
    id TEXT PRIMARY KEY,
    friendship_id TEXT NOT NULL UNIQUE REFERENCES friendships(id),
    challenger_id TEXT NOT NULL REFERENCES accounts(id),
    addressee_id TEXT NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL
);
CREATE INDEX challenges_by_challenger ON challenges(challenger_id);
CREATE INDEX challenges_by_addressee ON challenges(addressee_id);
)sql",
    // Each player's open solo setups, for the cap on them.
    R"sql(
CREATE INDEX solo_setups_open_by_account ON solo_setups(account_id, reported, created_at);
)sql",
    // Each account's reset codes mailed and wrong codes tried per UTC day, across codes.
    R"sql(
CREATE TABLE reset_budgets (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    codes_sent INTEGER NOT NULL,
    wrong_codes INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
)sql",
};

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

} // namespace

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    ~Connection() {
        for (auto& [sql, statement] : statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    }

    void Execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string reason = message != nullptr ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error(std::string("SQLite: ") + reason);
        }
    }

    // The prepared statement of a SQL text; the texts are string literals, so their address is
    // their identity.
    sqlite3_stmt* Prepared(const char* sql) {
        auto& statement = statements[sql];
        if (statement == nullptr &&
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            Fail(db, "SQLite prepare");
        }
        return statement;
    }
};

namespace {

// One run of a prepared statement with its bound values; reset when it goes out of scope.
class Query final : public ResultRow {
public:
    template <class... Args>
    Query(SqliteStore::Connection& connection, const char* sql, const Args&... args)
        : _db(connection.db), _statement(connection.Prepared(sql)) {
        (Bind(args), ...);
    }
    ~Query() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Next() override {
        const int status = sqlite3_step(_statement);
        if (status == SQLITE_ROW) {
            return true;
        }
        if (status != SQLITE_DONE) {
            Fail(_db, "SQLite step");
        }
        return false;
    }
    void Run() {
        while (Next()) {
        }
    }

    int64_t Int64(int column) const override { return sqlite3_column_int64(_statement, column); }
    int32_t Int32(int column) const override { return sqlite3_column_int(_statement, column); }
    bool Bool(int column) const override { return sqlite3_column_int(_statement, column) != 0; }
    std::string Text(int column) const override {
        const auto* text = sqlite3_column_text(_statement, column);
        return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
    }

private:
    // Each call binds the next parameter.
    void Bind(const std::string& value) { BindText(value.data(), int(value.size())); }
    void Bind(const char* value) { BindText(value, -1); }
    void Bind(int64_t value) { Check(sqlite3_bind_int64(_statement, ++_bound, value)); }
    void Bind(int32_t value) { Check(sqlite3_bind_int(_statement, ++_bound, value)); }
    void Bind(bool value) { Check(sqlite3_bind_int(_statement, ++_bound, value ? 1 : 0)); }
    void Bind(NullIfEmpty value) {
        if (value.text.empty()) {
            Check(sqlite3_bind_null(_statement, ++_bound));
        } else {
            Bind(value.text);
        }
    }
    template <class... Values>
    void Bind(const std::tuple<Values...>& values) {
        std::apply([this](const auto&... value) { (this->Bind(value), ...); }, values);
    }
    void BindText(const char* text, int size) {
        Check(sqlite3_bind_text(_statement, ++_bound, text, size, SQLITE_TRANSIENT));
    }
    void Check(int status) {
        if (status != SQLITE_OK) {
            Fail(_db, "SQLite bind");
        }
    }

    sqlite3* _db;
    sqlite3_stmt* _statement;
    int _bound = 0;
};

class SqliteTransaction final : public StoreTransaction {
public:
    explicit SqliteTransaction(SqliteStore::Connection& c) : _c(c) {}

    void InsertAccount(const AccountRecord& a, const std::string& userNameKey, const std::string& emailKey) override {
        Query(_c,
              "INSERT INTO accounts (id, user_name, user_name_key, email, email_key, email_verified, phone, "
              "display_name, "
              "player_code, password_hash, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              AccountParameters(a, userNameKey, emailKey))
            .Run();
    }
    std::optional<AccountRecord> AccountById(const std::string& id) override {
        return FirstRow(Query(_c, QV_ACCOUNT_COLUMNS "WHERE id = ?", id), ReadAccount);
    }
    std::optional<AccountRecord> AccountByUserNameKey(const std::string& key) override {
        return FirstRow(Query(_c, QV_ACCOUNT_COLUMNS "WHERE user_name_key = ?", key), ReadAccount);
    }
    std::optional<AccountRecord> AccountByEmailKey(const std::string& key) override {
        return FirstRow(Query(_c, QV_ACCOUNT_COLUMNS "WHERE email_key = ?", key), ReadAccount);
    }
    bool PlayerCodeTaken(const std::string& code) override {
        return Query(_c, "SELECT 1 FROM accounts WHERE player_code = ?", code).Next();
    }
    void SetDisplayName(const std::string& id, const std::string& displayName) override {
        Query(_c, "UPDATE accounts SET display_name = ? WHERE id = ?", displayName, id).Run();
    }
    void SetEmail(const std::string& id, const std::string& email, const std::string& emailKey) override {
        Query(_c, "UPDATE accounts SET email = ?, email_key = ?, email_verified = 0 WHERE id = ?", email,
              NullIfEmpty{emailKey}, id)
            .Run();
    }
    void SetPhone(const std::string& id, const std::string& phone) override {
        Query(_c, "UPDATE accounts SET phone = ? WHERE id = ?", phone, id).Run();
    }
    void SetPlayerCode(const std::string& id, const std::string& code) override {
        Query(_c, "UPDATE accounts SET player_code = ? WHERE id = ?", code, id).Run();
    }
    void SetPasswordHash(const std::string& id, const std::string& hash) override {
        Query(_c, "UPDATE accounts SET password_hash = ? WHERE id = ?", hash, id).Run();
    }

    void InsertToken(const std::string& tokenHash, const std::string& accountId, int64_t now) override {
        Query(_c, "INSERT INTO tokens (hash, account_id, last_used) VALUES (?, ?, ?)", tokenHash, accountId, now).Run();
    }
    std::optional<TokenRecord> TokenByHash(const std::string& tokenHash) override {
        return FirstRow(Query(_c, "SELECT account_id, last_used FROM tokens WHERE hash = ?", tokenHash), ReadToken);
    }
    void TouchToken(const std::string& tokenHash, int64_t now) override {
        Query(_c, "UPDATE tokens SET last_used = ? WHERE hash = ?", now, tokenHash).Run();
    }
    void DeleteToken(const std::string& tokenHash) override {
        Query(_c, "DELETE FROM tokens WHERE hash = ?", tokenHash).Run();
    }
    void DeleteTokensOf(const std::string& accountId) override {
        Query(_c, "DELETE FROM tokens WHERE account_id = ?", accountId).Run();
    }

    void DeleteTokensOfExcept(const std::string& accountId, const std::string& keptTokenHash) override {
        Query(_c, "DELETE FROM tokens WHERE account_id = ? AND hash <> ?", accountId, keptTokenHash).Run();
    }

    // Writers already run one at a time (BEGIN IMMEDIATE, behind the store's writer lock).
    void LockSignInFailures() override {}
    void RecordSignInFailure(const std::string& scope, int64_t at) override {
        Query(_c, "INSERT INTO sign_in_failures (scope, at) VALUES (?, ?)", scope, at).Run();
    }
    void DeleteSignInFailure(const std::string& scope, int64_t at) override {
        Query(_c,
              "DELETE FROM sign_in_failures WHERE rowid = "
              "(SELECT rowid FROM sign_in_failures WHERE scope = ? AND at = ? LIMIT 1)",
              scope, at)
            .Run();
    }
    std::vector<int64_t> SignInFailuresSince(const std::string& scope, int64_t since) override {
        return AllRows(
            Query(_c, "SELECT at FROM sign_in_failures WHERE scope = ? AND at >= ? ORDER BY at", scope, since),
            ReadInt64);
    }
    void ClearSignInFailures(const std::string& scope) override {
        Query(_c, "DELETE FROM sign_in_failures WHERE scope = ?", scope).Run();
    }

    ResetBudgetRecord ResetBudgetOf(const std::string& accountId, int64_t day) override {
        return FirstRow(Query(_c, "SELECT codes_sent, wrong_codes FROM reset_budgets WHERE account_id = ? AND day = ?",
                              accountId, day),
                        ReadResetBudget)
            .value_or(ResetBudgetRecord{});
    }
    void PutResetBudget(const std::string& accountId, int64_t day, const ResetBudgetRecord& budget) override {
        Query(_c,
              "INSERT INTO reset_budgets (account_id, day, codes_sent, wrong_codes) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (account_id, day) DO UPDATE SET codes_sent = excluded.codes_sent, "
              "wrong_codes = excluded.wrong_codes",
              accountId, day, budget.codesSent, budget.wrongCodes)
            .Run();
    }
    void PutResetCode(const std::string& accountId, const ResetCodeRecord& code) override {
        Query(_c,
              "INSERT INTO reset_codes (account_id, code_hash, issued_at, attempts) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash, issued_at = excluded.issued_at, "
              "attempts = excluded.attempts",
              accountId, ResetCodeParameters(code))
            .Run();
    }
    std::optional<ResetCodeRecord> ResetCodeOf(const std::string& accountId) override {
        return FirstRow(
            Query(_c, "SELECT code_hash, issued_at, attempts FROM reset_codes WHERE account_id = ?", accountId),
            ReadResetCode);
    }
    void SetResetCodeAttempts(const std::string& accountId, int32_t attempts) override {
        Query(_c, "UPDATE reset_codes SET attempts = ? WHERE account_id = ?", attempts, accountId).Run();
    }
    void DeleteResetCode(const std::string& accountId) override {
        Query(_c, "DELETE FROM reset_codes WHERE account_id = ?", accountId).Run();
    }
    void InsertResetToken(const std::string& tokenHash, const ResetTokenRecord& token) override {
        Query(_c, "INSERT INTO reset_tokens (hash, account_id, expires_at) VALUES (?, ?, ?)", tokenHash,
              token.accountId, token.expiresAt)
            .Run();
    }
    std::optional<ResetTokenRecord> ResetTokenByHash(const std::string& tokenHash) override {
        return FirstRow(Query(_c, "SELECT account_id, expires_at FROM reset_tokens WHERE hash = ?", tokenHash),
                        ReadResetToken);
    }
    void DeleteResetTokensOf(const std::string& accountId) override {
        Query(_c, "DELETE FROM reset_tokens WHERE account_id = ?", accountId).Run();
    }

    void InsertPlayer(const PlayerRecord& p) override {
        Query(_c,
              "INSERT INTO players (id, credits, izotop, rating, wins, losses, daily_streak, last_daily_day, "
              "selected_team, loadout_lines, reward_day, rewarded_matches) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              p.id, PlayerFigureParameters(p))
            .Run();
    }
    std::optional<PlayerRecord> PlayerById(const std::string& id) override {
        return FirstRow(Query(_c, QV_PLAYER_COLUMNS "WHERE id = ?", id), ReadPlayer);
    }
    void UpdatePlayer(const PlayerRecord& p) override {
        Query(_c,
              "UPDATE players SET credits = ?, izotop = ?, rating = ?, wins = ?, losses = ?, daily_streak = ?, "
              "last_daily_day = ?, selected_team = ?, loadout_lines = ?, reward_day = ?, rewarded_matches = ? WHERE id "
              "= ?",
              PlayerFigureParameters(p), p.id)
            .Run();
    }
    std::vector<ItemCount> ItemsOf(const std::string& id) override {
        return AllRows(Query(_c, "SELECT item_key, count FROM items WHERE account_id = ? ORDER BY item_key", id),
                       ReadItemCount);
    }
    int32_t ItemCountOf(const std::string& id, const std::string& key) override {
        return FirstRow(Query(_c, "SELECT count FROM items WHERE account_id = ? AND item_key = ?", id, key), ReadInt32)
            .value_or(0);
    }
    void SetItemCount(const std::string& id, const std::string& key, int32_t count) override {
        SetCount("DELETE FROM items WHERE account_id = ? AND item_key = ?",
                 "INSERT INTO items (account_id, item_key, count) VALUES (?, ?, ?) "
                 "ON CONFLICT (account_id, item_key) DO UPDATE SET count = excluded.count",
                 id, key, count);
    }
    std::vector<std::string> UnlockedCharactersOf(const std::string& id) override {
        return AllRows(Query(_c, "SELECT name FROM unlocked_characters WHERE account_id = ? ORDER BY rowid", id),
                       ReadText);
    }
    void UnlockCharacter(const std::string& id, const std::string& name) override {
        Query(_c, "INSERT INTO unlocked_characters (account_id, name) VALUES (?, ?) ON CONFLICT DO NOTHING", id, name)
            .Run();
    }
    std::vector<FragmentCount> FragmentsOf(const std::string& id) override {
        return AllRows(Query(_c, "SELECT name, count FROM fragments WHERE account_id = ? ORDER BY name", id),
                       ReadFragmentCount);
    }
    void SetFragments(const std::string& id, const std::string& name, int32_t count) override {
        SetCount("DELETE FROM fragments WHERE account_id = ? AND name = ?",
                 "INSERT INTO fragments (account_id, name, count) VALUES (?, ?, ?) "
                 "ON CONFLICT (account_id, name) DO UPDATE SET count = excluded.count",
                 id, name, count);
    }

    void InsertGrant(const GrantRecord& g) override {
        Query(
            _c,
            "INSERT INTO grants (id, account_id, kind, amount, character_name, item_id, source_label, opened, claimed, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            GrantParameters(g))
            .Run();
    }
    std::optional<GrantRecord> GrantById(const std::string& grantId) override {
        return FirstRow(Query(_c, QV_GRANT_COLUMNS "WHERE id = ?", grantId), ReadGrant);
    }
    std::vector<GrantRecord> OpenGrantsOf(const std::string& accountId) override {
        return AllRows(
            Query(_c, QV_GRANT_COLUMNS "WHERE account_id = ? AND claimed = 0 ORDER BY created_at, rowid", accountId),
            ReadGrant);
    }
    void MarkGrantClaimed(const std::string& grantId, const std::string& opened) override {
        Query(_c, "UPDATE grants SET claimed = 1, opened = ? WHERE id = ?", opened, grantId).Run();
    }

    std::optional<std::string> SynthesisResult(const std::string& accountId, const std::string& token) override {
        return FirstRow(Query(_c, "SELECT result FROM syntheses WHERE account_id = ? AND token = ?", accountId, token),
                        ReadText);
    }
    void InsertSynthesisResult(const std::string& accountId, const std::string& token,
                               const std::string& resultJson) override {
        Query(_c, "INSERT INTO syntheses (account_id, token, result) VALUES (?, ?, ?)", accountId, token, resultJson)
            .Run();
    }

    void InsertSoloSetup(const SoloSetupRecord& s) override {
        Query(_c,
              "INSERT INTO solo_setups (id, account_id, ranked, created_at, setup, reported) VALUES (?, ?, ?, ?, ?, ?)",
              SoloSetupParameters(s))
            .Run();
    }
    std::optional<SoloSetupRecord> SoloSetupById(const std::string& setupId) override {
        return FirstRow(Query(_c, QV_SOLO_SETUP_COLUMNS "WHERE id = ?", setupId), ReadSoloSetup);
    }
    void MarkSoloSetupReported(const std::string& setupId) override {
        Query(_c, "UPDATE solo_setups SET reported = 1 WHERE id = ?", setupId).Run();
    }
    std::vector<SoloSetupRecord> UnreportedSoloSetupsOf(const std::string& accountId) override {
        return AllRows(Query(_c,
                             QV_SOLO_SETUP_COLUMNS "WHERE account_id = ? AND reported = 0 ORDER BY created_at, rowid",
                             accountId),
                       ReadSoloSetup);
    }
    int64_t OpenSoloSetupsSince(int64_t createdAfter) override {
        return FirstRow(
                   Query(_c, "SELECT COUNT(*) FROM solo_setups WHERE reported = 0 AND created_at > ?", createdAfter),
                   ReadInt64)
            .value_or(0);
    }

    void PutQueueEntry(const QueueEntryRecord& e) override {
        Query(_c,
              "INSERT INTO match_queue (account_id, team, rating, queued_at) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (account_id) DO UPDATE SET team = excluded.team, rating = excluded.rating, "
              "queued_at = excluded.queued_at",
              QueueEntryParameters(e))
            .Run();
    }
    void DeleteQueueEntry(const std::string& accountId) override {
        Query(_c, "DELETE FROM match_queue WHERE account_id = ?", accountId).Run();
    }
    bool IsQueued(const std::string& accountId) override {
        return Query(_c, "SELECT 1 FROM match_queue WHERE account_id = ?", accountId).Next();
    }
    // Writers run one at a time (BEGIN IMMEDIATE), so the whole queue is this transaction's.
    std::vector<QueueEntryRecord> LockQueue() override {
        return AllRows(
            Query(_c, "SELECT q.account_id, q.team, q.rating, q.queued_at, COALESCE(p.last_seen, 0) FROM match_queue q "
                      "LEFT JOIN presence p ON p.account_id = q.account_id ORDER BY q.queued_at, q.rowid"),
            ReadQueueEntry);
    }
    int64_t QueueLength() override {
        return FirstRow(Query(_c, "SELECT COUNT(*) FROM match_queue"), ReadInt64).value_or(0);
    }

    void InsertMatch(const MatchRecord& m) override {
        Query(_c,
              "INSERT INTO matches (id, player0, player1, name0, name1, arena_id, team0, team1, lines0, lines1, "
              "created_at, command_count, turn_started_at, timeouts0, timeouts1, state, ended_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              m.id, MatchSetupParameters(m), MatchProgressParameters(m))
            .Run();
    }
    std::optional<MatchRecord> MatchById(const std::string& id) override {
        return FirstRow(Query(_c, QV_MATCH_COLUMNS "WHERE id = ?", id), ReadMatch);
    }
    std::optional<MatchRecord> MatchProgressById(const std::string& id) override {
        return FirstRow(Query(_c, QV_MATCH_PROGRESS_COLUMNS "WHERE id = ?", id), ReadMatchProgress);
    }
    // Writers run one at a time (BEGIN IMMEDIATE), so reading the match is locking it.
    std::optional<MatchRecord> LockMatch(const std::string& id) override { return MatchById(id); }
    void UpdateMatch(const MatchRecord& m) override {
        Query(_c,
              "UPDATE matches SET command_count = ?, turn_started_at = ?, timeouts0 = ?, timeouts1 = ?, state = ?, "
              "ended_at = ? WHERE id = ?",
              MatchProgressParameters(m), m.id)
            .Run();
    }
    std::optional<std::string> RunningMatchOf(const std::string& accountId) override {
        return FirstRow(Query(_c,
                              "SELECT id FROM matches WHERE player0 = ? AND ended_at = 0 UNION ALL "
                              "SELECT id FROM matches WHERE player1 = ? AND ended_at = 0 LIMIT 1",
                              accountId, accountId),
                        ReadText);
    }
    std::vector<std::string> RunningMatchesWithTurnSince(int64_t time) override {
        return AllRows(Query(_c, "SELECT id FROM matches WHERE ended_at = 0 AND turn_started_at <= ?", time), ReadText);
    }
    int64_t RunningMatchCount() override {
        return FirstRow(Query(_c, "SELECT COUNT(*) FROM matches WHERE ended_at = 0"), ReadInt64).value_or(0);
    }
    void DeleteMatchesEndedBefore(int64_t time) override {
        Query(
            _c,
            "DELETE FROM match_commands WHERE match_id IN (SELECT id FROM matches WHERE ended_at > 0 AND ended_at < ?)",
            time)
            .Run();
        Query(_c, "DELETE FROM matches WHERE ended_at > 0 AND ended_at < ?", time).Run();
    }
    void InsertCommand(const std::string& matchId, int32_t position, const StoredCommand& c) override {
        Query(_c,
              "INSERT INTO match_commands (match_id, position, kind, unit_id, x, y, target_id) VALUES (?, ?, ?, ?, ?, "
              "?, ?)",
              matchId, position, CommandParameters(c))
            .Run();
    }
    std::vector<StoredCommand> CommandsOf(const std::string& matchId, int32_t from) override {
        return AllRows(
            Query(_c,
                  "SELECT kind, unit_id, x, y, target_id FROM match_commands WHERE match_id = ? AND position >= ? "
                  "ORDER BY position",
                  matchId, from),
            ReadCommand);
    }

    void InsertMatchResult(const MatchResultRecord& r) override {
        Query(_c,
              "INSERT INTO match_results (match_id, account_id, ended_at, rounds, opponent_name, opponent_rating, won, "
              "credit_delta, izotop_delta, rating_before, rating_after, box_dropped, by_surrender) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              ResultParameters(r))
            .Run();
    }
    std::optional<MatchResultRecord> MatchResultOf(const std::string& matchId, const std::string& accountId) override {
        return FirstRow(Query(_c, QV_RESULT_COLUMNS "WHERE match_id = ? AND account_id = ?", matchId, accountId),
                        ReadResult);
    }
    std::vector<MatchResultRecord> RecentMatchResultsOf(const std::string& accountId, int32_t limit) override {
        return AllRows(Query(_c, QV_RESULT_COLUMNS "WHERE account_id = ? ORDER BY ended_at DESC, rowid DESC LIMIT ?",
                             accountId, limit),
                       ReadResult);
    }

    void SetLastSeen(const std::string& accountId, int64_t now) override {
        Query(_c,
              "INSERT INTO presence (account_id, last_seen) VALUES (?, ?) "
              "ON CONFLICT (account_id) DO UPDATE SET last_seen = excluded.last_seen",
              accountId, now)
            .Run();
    }

    void InsertFriendship(const FriendshipRecord& f, const std::string& pairKey) override {
        Query(_c,
              "INSERT INTO friendships (id, requester_id, addressee_id, pair_key, accepted, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?)",
              FriendshipParameters(f, pairKey))
            .Run();
    }
    // Writers run one at a time (BEGIN IMMEDIATE), so reading the friendship is locking it.
    std::optional<FriendshipRecord> LockFriendship(const std::string& id) override {
        return FirstRow(Query(_c, QV_FRIENDSHIP_COLUMNS "WHERE id = ?", id), ReadFriendship);
    }
    bool FriendshipOfPairExists(const std::string& pairKey) override {
        return Query(_c, "SELECT 1 FROM friendships WHERE pair_key = ?", pairKey).Next();
    }
    void AcceptFriendship(const std::string& id) override {
        Query(_c, "UPDATE friendships SET accepted = 1 WHERE id = ?", id).Run();
    }
    void DeleteFriendship(const std::string& id) override {
        Query(_c, "DELETE FROM challenges WHERE friendship_id = ?", id).Run();
        Query(_c, "DELETE FROM friendships WHERE id = ?", id).Run();
    }
    std::vector<FriendView> FriendshipsOf(const std::string& accountId) override {
        return AllRows(
            Query(_c,
                  "SELECT f.id, a.id, a.display_name, COALESCE(p.last_seen, 0), f.accepted, f.requester_id = ? "
                  "FROM friendships f JOIN accounts a "
                  "ON a.id = CASE WHEN f.requester_id = ? THEN f.addressee_id ELSE f.requester_id END "
                  "LEFT JOIN presence p ON p.account_id = a.id "
                  "WHERE f.requester_id = ? OR f.addressee_id = ? ORDER BY f.created_at, f.id",
                  accountId, accountId, accountId, accountId),
            ReadFriendView);
    }

    void InsertChallenge(const ChallengeRecord& c) override {
        Query(_c,
              "INSERT INTO challenges (id, friendship_id, challenger_id, addressee_id, created_at) VALUES (?, ?, ?, ?, "
              "?)",
              ChallengeParameters(c))
            .Run();
    }
    std::optional<ChallengeRecord> ChallengeById(const std::string& id) override {
        return FirstRow(Query(_c, QV_CHALLENGE_COLUMNS "WHERE id = ?", id), ReadChallenge);
    }
    std::optional<ChallengeRecord> ChallengeOfFriendship(const std::string& friendshipId) override {
        return FirstRow(Query(_c, QV_CHALLENGE_COLUMNS "WHERE friendship_id = ?", friendshipId), ReadChallenge);
    }
    void DeleteChallenge(const std::string& id) override { Query(_c, "DELETE FROM challenges WHERE id = ?", id).Run(); }
    std::vector<ChallengeView> ChallengesOf(const std::string& accountId, int64_t time) override {
        return AllRows(
            Query(_c,
                  "SELECT c.id, a.display_name, c.challenger_id = ?, c.created_at FROM challenges c "
                  "JOIN accounts a ON a.id = c.challenger_id "
                  "WHERE (c.challenger_id = ? OR c.addressee_id = ?) AND c.created_at > ? ORDER BY c.created_at, c.id",
                  accountId, accountId, accountId, time),
            ReadChallengeView);
    }

private:
    // A holding of counted things: a count of 0 or less removes the row, any other count is stored.
    void SetCount(const char* deleteSql, const char* upsertSql, const std::string& id, const std::string& key,
                  int32_t count) {
        if (count <= 0) {
            Query(_c, deleteSql, id, key).Run();
        } else {
            Query(_c, upsertSql, id, key, count).Run();
        }
    }

    SqliteStore::Connection& _c;
};

std::unique_ptr<SqliteStore::Connection> OpenConnection(const std::string& path) {
    // SQLite's allocation statistics take one process-wide lock on every allocation, which queued
    // the I/O threads' reads behind one another; nothing here reads those statistics.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    auto connection = std::make_unique<SqliteStore::Connection>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
        Fail(connection->db, "cannot open " + path);
    }
    sqlite3_busy_timeout(connection->db, 10000);
    connection->Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON; "
                        "PRAGMA wal_autocheckpoint = 0;");
    return connection;
}

} // namespace

SqliteStore::SqliteStore(const std::string& path, int connections) {
    auto first = OpenConnection(path);
    first->Execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    const int known = int(std::size(Migrations));
    for (int version = 1; version <= known; ++version) {
        first->Execute("BEGIN IMMEDIATE");
        try {
            if (!Query(*first, "SELECT 1 FROM schema_migrations WHERE version = ?", int32_t(version)).Next()) {
                first->Execute(Migrations[version - 1]);
                Query(*first, "INSERT INTO schema_migrations (version, applied_at) VALUES (?, strftime('%s','now'))",
                      int32_t(version))
                    .Run();
            }
            first->Execute("COMMIT");
        } catch (...) {
            first->Execute("ROLLBACK");
            throw;
        }
    }
    _pool.Add(std::move(first));
    for (int i = 1; i < std::max(1, connections); ++i) {
        _pool.Add(OpenConnection(path));
    }
    _checkpointer = std::thread(&SqliteStore::Checkpoints, this, OpenConnection(path));
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    _stop.notify_all();
    _checkpointer.join();
}

void SqliteStore::Checkpoints(std::unique_ptr<Connection> connection) {
    std::unique_lock lock(_stopMutex);
    while (!_stop.wait_for(lock, std::chrono::seconds(1), [this] { return _stopping; })) {
        lock.unlock();
        // PASSIVE: copies what no reader still needs and never waits for readers or writers.
        sqlite3_wal_checkpoint_v2(connection->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

int SqliteStore::SchemaVersion() {
    auto connection = _pool.Take();
    return FirstRow(Query(*connection, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"), ReadInt32)
        .value_or(0);
}

void SqliteStore::Run(const char* begin, const std::function<void(StoreTransaction&)>& work) {
    auto connection = _pool.Take();
    try {
        // Prepared like every other statement: parsing BEGIN and COMMIT anew cost a twentieth of
        // the server's time under load.
        Query(*connection, begin).Run();
        SqliteTransaction transaction(*connection);
        work(transaction);
        Query(*connection, "COMMIT").Run();
    } catch (...) {
        if (!sqlite3_get_autocommit(connection->db)) {
            sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

void SqliteStore::Read(const std::function<void(StoreTransaction&)>& work) { Run("BEGIN DEFERRED", work); }

void SqliteStore::Write(const std::function<void(StoreTransaction&)>& work) {
    std::lock_guard lock(_writeMutex);
    Run("BEGIN IMMEDIATE", work);
}

} // namespace Quorvane::GameServer
