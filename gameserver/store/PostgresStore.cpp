#include "gameserver/store/PostgresStore.h"

#include "gameserver/store/StoreRows.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace Quorvane::GameServer {

using namespace StoreRows;

namespace {

// The same schema versions as the embedded store, in PostgreSQL's words. `seq` columns keep the
// insertion order that SQLite's rowid gives. Entries are only ever appended.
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
    created_at BIGINT NOT NULL
);
CREATE TABLE tokens (
    hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    last_used BIGINT NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
CREATE TABLE sign_in_failures (scope TEXT NOT NULL, at BIGINT NOT NULL);
CREATE INDEX sign_in_failures_by_scope ON sign_in_failures(scope, at);
CREATE TABLE reset_codes (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    code_hash TEXT NOT NULL,
    issued_at BIGINT NOT NULL,
    attempts INTEGER NOT NULL
);
CREATE TABLE reset_tokens (
    hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires_at BIGINT NOT NULL
);
CREATE TABLE players (
    id TEXT PRIMARY KEY REFERENCES accounts(id),
    credits INTEGER NOT NULL,
    izotop INTEGER NOT NULL,
    rating INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    losses INTEGER NOT NULL,
    daily_streak INTEGER NOT NULL,
    last_daily_day BIGINT NOT NULL,
    selected_team TEXT NOT NULL,
    loadout_lines TEXT NOT NULL,
    reward_day BIGINT NOT NULL,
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
    seq BIGSERIAL,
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
    created_at BIGINT NOT NULL,
    seq BIGSERIAL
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
    created_at BIGINT NOT NULL,
    setup TEXT NOT NULL,
    reported INTEGER NOT NULL
);
CREATE INDEX solo_setups_by_time ON solo_setups(created_at);
)sql",
    R"sql(
CREATE TABLE presence (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    last_seen BIGINT NOT NULL
);
CREATE TABLE match_queue (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    team TEXT NOT NULL,
    rating INTEGER NOT NULL,
    queued_at BIGINT NOT NULL,
    seq BIGSERIAL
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
    created_at BIGINT NOT NULL,
    command_count INTEGER NOT NULL,
    turn_started_at BIGINT NOT NULL,
    timeouts0 INTEGER NOT NULL,
    timeouts1 INTEGER NOT NULL,
    state TEXT NOT NULL,
    ended_at BIGINT NOT NULL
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
    ended_at BIGINT NOT NULL,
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
    seq BIGSERIAL,
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_results_by_account ON match_results(account_id, ended_at);
CREATE TABLE friendships (
    id TEXT PRIMARY KEY,
    requester_id TEXT NOT NULL REFERENCES accounts(id),
    addressee_id TEXT NOT NULL REFERENCES accounts(id),
    pair_key TEXT NOT NULL UNIQUE,
    accepted INTEGER NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX friendships_by_requester ON friendships(requester_id);
CREATE INDEX friendships_by_addressee ON friendships(addressee_id);
CREATE TABLE challenges (
    id TEXT PRIMARY KEY,
    friendship_id TEXT NOT NULL UNIQUE REFERENCES friendships(id),
    challenger_id TEXT NOT NULL REFERENCES accounts(id),
    addressee_id TEXT NOT NULL REFERENCES accounts(id),
    created_at BIGINT NOT NULL
);
CREATE INDEX challenges_by_challenger ON challenges(challenger_id);
CREATE INDEX challenges_by_addressee ON challenges(addressee_id);
)sql",
    // Each player's open solo setups, for the cap on them; `seq` orders setups of one second, as
    // SQLite's rowid does.
    R"sql(
ALTER TABLE solo_setups ADD COLUMN seq BIGSERIAL;
CREATE INDEX solo_setups_open_by_account ON solo_setups(account_id, reported, created_at);
)sql",
    // Each account's reset codes mailed and wrong codes tried per UTC day, across codes.
    R"sql(
CREATE TABLE reset_budgets (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    day BIGINT NOT NULL,
    codes_sent INTEGER NOT NULL,
    wrong_codes INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
)sql",
};

// Any number; every process that migrates this database takes the same one.
constexpr const char* MigrationLock = "SELECT pg_advisory_xact_lock(7305150311)";
constexpr int WriteAttempts = 12;

// A failed statement, with PostgreSQL's SQLSTATE so that a lost race can be told apart.
class PostgresError : public std::runtime_error {
public:
    PostgresError(const std::string& what, std::string state) : std::runtime_error(what), _state(std::move(state)) {}
    // Serialization failure, deadlock, or a unique key taken by a transaction that committed first.
    bool LostRace() const { return _state == "40001" || _state == "40P01" || _state == "23505"; }

private:
    std::string _state;
};

[[noreturn]] void Fail(const std::string& what, PGresult* result, PGconn* connection) {
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = what + ": " + (result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    PostgresError error(message, state != nullptr ? state : "");
    PQclear(result);
    throw error;
}

} // namespace

struct PostgresStore::Connection {
    PGconn* db = nullptr;
    // Prepared statement names by SQL text; the texts are string literals, so their address is
    // their identity.
    std::unordered_map<const char*, std::string> statements;

    ~Connection() { PQfinish(db); }

    void Execute(const char* sql) {
        PGresult* result = PQexec(db, sql);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            Fail("PostgreSQL", result, db);
        }
        PQclear(result);
    }

    const std::string& Prepared(const char* sql) {
        auto& name = statements[sql];
        if (name.empty()) {
            std::string fresh("q");
            fresh += std::to_string(statements.size());
            PGresult* result = PQprepare(db, fresh.c_str(), sql, 0, nullptr);
            if (PQresultStatus(result) != PGRES_COMMAND_OK) {
                statements.erase(sql);
                Fail("PostgreSQL prepare", result, db);
            }
            PQclear(result);
            name = fresh;
        }
        return name;
    }
};

namespace {

// One run of a prepared statement with its parameters as text (NULL for an empty NullIfEmpty).
class Query final : public ResultRow {
public:
    template <class... Args>
    Query(PostgresStore::Connection& connection, const char* sql, const Args&... args) {
        (Add(args), ...);
        std::vector<const char*> values;
        for (size_t i = 0; i < _texts.size(); ++i) {
            values.push_back(_nulls[i] ? nullptr : _texts[i].c_str());
        }
        const std::string& name = connection.Prepared(sql);
        _result = PQexecPrepared(connection.db, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(_result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PGresult* failed = _result;
            _result = nullptr;
            Fail("PostgreSQL", failed, connection.db);
        }
        _rows = PQntuples(_result);
    }
    ~Query() { PQclear(_result); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Next() override { return ++_row < _rows; }

    int64_t Int64(int column) const override { return std::strtoll(PQgetvalue(_result, _row, column), nullptr, 10); }
    int32_t Int32(int column) const override { return int32_t(Int64(column)); }
    bool Bool(int column) const override {
        const char* value = PQgetvalue(_result, _row, column);
        return std::strcmp(value, "t") == 0 || std::strcmp(value, "1") == 0;
    }
    std::string Text(int column) const override { return PQgetvalue(_result, _row, column); }

private:
    void Add(const std::string& value) { Push(value, false); }
    void Add(const char* value) { Push(value, false); }
    void Add(int64_t value) { Push(std::to_string(value), false); }
    void Add(int32_t value) { Push(std::to_string(value), false); }
    void Add(bool value) { Push(value ? "1" : "0", false); }
    void Add(NullIfEmpty value) { Push(value.text, value.text.empty()); }
    template <class... Values>
    void Add(const std::tuple<Values...>& values) {
        std::apply([this](const auto&... value) { (this->Add(value), ...); }, values);
    }
    void Push(std::string text, bool null) {
        _texts.push_back(std::move(text));
        _nulls.push_back(null);
    }

    std::vector<std::string> _texts;
    std::vector<bool> _nulls;
    PGresult* _result = nullptr;
    int _rows = 0;
    int _row = -1;
};

class PostgresTransaction final : public StoreTransaction {
public:
    explicit PostgresTransaction(PostgresStore::Connection& c) : _c(c) {}

    void InsertAccount(const AccountRecord& a, const std::string& userNameKey, const std::string& emailKey) override {
        Query(_c,
              "INSERT INTO accounts (id, user_name, user_name_key, email, email_key, email_verified, phone, "
              "display_name, "
              "player_code, password_hash, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
              AccountParameters(a, userNameKey, emailKey));
    }
    std::optional<AccountRecord> AccountById(const std::string& id) override {
        return FirstRow(Query(_c, QV_ACCOUNT_COLUMNS "WHERE id = $1", id), ReadAccount);
    }
    std::optional<AccountRecord> AccountByUserNameKey(const std::string& key) override {
        return FirstRow(Query(_c, QV_ACCOUNT_COLUMNS "WHERE user_name_key = $1", key), ReadAccount);
    }
    std::optional<AccountRecord> AccountByEmailKey(const std::string& key) override {
        return FirstRow(Query(_c, QV_ACCOUNT_COLUMNS "WHERE email_key = $1", key), ReadAccount);
    }
    bool PlayerCodeTaken(const std::string& code) override {
        return Query(_c, "SELECT 1 FROM accounts WHERE player_code = $1", code).Next();
    }
    void SetDisplayName(const std::string& id, const std::string& displayName) override {
        Query(_c, "UPDATE accounts SET display_name = $1 WHERE id = $2", displayName, id);
    }
    void SetEmail(const std::string& id, const std::string& email, const std::string& emailKey) override {
        Query(_c, "UPDATE accounts SET email = $1, email_key = $2, email_verified = 0 WHERE id = $3", email,
              NullIfEmpty{emailKey}, id);
    }
    void SetPhone(const std::string& id, const std::string& phone) override {
        Query(_c, "UPDATE accounts SET phone = $1 WHERE id = $2", phone, id);
    }
    void SetPlayerCode(const std::string& id, const std::string& code) override {
        Query(_c, "UPDATE accounts SET player_code = $1 WHERE id = $2", code, id);
    }
    void SetPasswordHash(const std::string& id, const std::string& hash) override {
        Query(_c, "UPDATE accounts SET password_hash = $1 WHERE id = $2", hash, id);
    }

    void InsertToken(const std::string& tokenHash, const std::string& accountId, int64_t now) override {
        Query(_c, "INSERT INTO tokens (hash, account_id, last_used) VALUES ($1, $2, $3)", tokenHash, accountId, now);
    }
    std::optional<TokenRecord> TokenByHash(const std::string& tokenHash) override {
        return FirstRow(Query(_c, "SELECT account_id, last_used FROM tokens WHERE hash = $1", tokenHash), ReadToken);
    }
    void TouchToken(const std::string& tokenHash, int64_t now) override {
        Query(_c, "UPDATE tokens SET last_used = $1 WHERE hash = $2", now, tokenHash);
    }
    void DeleteToken(const std::string& tokenHash) override {
        Query(_c, "DELETE FROM tokens WHERE hash = $1", tokenHash);
    }
    void DeleteTokensOf(const std::string& accountId) override {
        Query(_c, "DELETE FROM tokens WHERE account_id = $1", accountId);
    }

    void DeleteTokensOfExcept(const std::string& accountId, const std::string& keptTokenHash) override {
        Query(_c, "DELETE FROM tokens WHERE account_id = $1 AND hash <> $2", accountId, keptTokenHash);
    }

    // A table lock, unlike a query, takes no snapshot, so the counts read after it include every
    // failure the previous holder committed; a self-conflicting mode lets one holder in at a time.
    void LockSignInFailures() override { _c.Execute("LOCK TABLE sign_in_failures IN SHARE ROW EXCLUSIVE MODE"); }
    void RecordSignInFailure(const std::string& scope, int64_t at) override {
        Query(_c, "INSERT INTO sign_in_failures (scope, at) VALUES ($1, $2)", scope, at);
    }
    void DeleteSignInFailure(const std::string& scope, int64_t at) override {
        Query(_c,
              "DELETE FROM sign_in_failures WHERE ctid = "
              "(SELECT ctid FROM sign_in_failures WHERE scope = $1 AND at = $2 LIMIT 1)",
              scope, at);
    }
    std::vector<int64_t> SignInFailuresSince(const std::string& scope, int64_t since) override {
        return AllRows(
            Query(_c, "SELECT at FROM sign_in_failures WHERE scope = $1 AND at >= $2 ORDER BY at", scope, since),
            ReadInt64);
    }
    void ClearSignInFailures(const std::string& scope) override {
        Query(_c, "DELETE FROM sign_in_failures WHERE scope = $1", scope);
    }

    ResetBudgetRecord ResetBudgetOf(const std::string& accountId, int64_t day) override {
        return FirstRow(Query(_c,
                              "SELECT codes_sent, wrong_codes FROM reset_budgets WHERE account_id = $1 AND day = $2",
                              accountId, day),
                        ReadResetBudget)
            .value_or(ResetBudgetRecord{});
    }
    void PutResetBudget(const std::string& accountId, int64_t day, const ResetBudgetRecord& budget) override {
        Query(_c,
              "INSERT INTO reset_budgets (account_id, day, codes_sent, wrong_codes) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (account_id, day) DO UPDATE SET codes_sent = excluded.codes_sent, "
              "wrong_codes = excluded.wrong_codes",
              accountId, day, budget.codesSent, budget.wrongCodes);
    }
    void PutResetCode(const std::string& accountId, const ResetCodeRecord& code) override {
        Query(_c,
              "INSERT INTO reset_codes (account_id, code_hash, issued_at, attempts) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash, issued_at = excluded.issued_at, "
              "attempts = excluded.attempts",
              accountId, ResetCodeParameters(code));
    }
    std::optional<ResetCodeRecord> ResetCodeOf(const std::string& accountId) override {
        return FirstRow(
            Query(_c, "SELECT code_hash, issued_at, attempts FROM reset_codes WHERE account_id = $1", accountId),
            ReadResetCode);
    }
    void SetResetCodeAttempts(const std::string& accountId, int32_t attempts) override {
        Query(_c, "UPDATE reset_codes SET attempts = $1 WHERE account_id = $2", attempts, accountId);
    }
    void DeleteResetCode(const std::string& accountId) override {
        Query(_c, "DELETE FROM reset_codes WHERE account_id = $1", accountId);
    }
    void InsertResetToken(const std::string& tokenHash, const ResetTokenRecord& token) override {
        Query(_c, "INSERT INTO reset_tokens (hash, account_id, expires_at) VALUES ($1, $2, $3)", tokenHash,
              token.accountId, token.expiresAt);
    }
    std::optional<ResetTokenRecord> ResetTokenByHash(const std::string& tokenHash) override {
        return FirstRow(Query(_c, "SELECT account_id, expires_at FROM reset_tokens WHERE hash = $1", tokenHash),
                        ReadResetToken);
    }
    void DeleteResetTokensOf(const std::string& accountId) override {
        Query(_c, "DELETE FROM reset_tokens WHERE account_id = $1", accountId);
    }

    void InsertPlayer(const PlayerRecord& p) override {
        Query(_c,
              "INSERT INTO players (id, credits, izotop, rating, wins, losses, daily_streak, last_daily_day, "
              "selected_team, loadout_lines, reward_day, rewarded_matches) "
              "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)",
              p.id, PlayerFigureParameters(p));
    }
    std::optional<PlayerRecord> PlayerById(const std::string& id) override {
        return FirstRow(Query(_c, QV_PLAYER_COLUMNS "WHERE id = $1", id), ReadPlayer);
    }
    void UpdatePlayer(const PlayerRecord& p) override {
        Query(_c,
              "UPDATE players SET credits = $1, izotop = $2, rating = $3, wins = $4, losses = $5, daily_streak = $6, "
              "last_daily_day = $7, selected_team = $8, loadout_lines = $9, reward_day = $10, rewarded_matches = $11 "
              "WHERE id = $12",
              PlayerFigureParameters(p), p.id);
    }
    std::vector<ItemCount> ItemsOf(const std::string& id) override {
        return AllRows(Query(_c, "SELECT item_key, count FROM items WHERE account_id = $1 ORDER BY item_key", id),
                       ReadItemCount);
    }
    int32_t ItemCountOf(const std::string& id, const std::string& key) override {
        return FirstRow(Query(_c, "SELECT count FROM items WHERE account_id = $1 AND item_key = $2", id, key),
                        ReadInt32)
            .value_or(0);
    }
    void SetItemCount(const std::string& id, const std::string& key, int32_t count) override {
        SetCount("DELETE FROM items WHERE account_id = $1 AND item_key = $2",
                 "INSERT INTO items (account_id, item_key, count) VALUES ($1, $2, $3) "
                 "ON CONFLICT (account_id, item_key) DO UPDATE SET count = excluded.count",
                 id, key, count);
    }
    std::vector<std::string> UnlockedCharactersOf(const std::string& id) override {
        return AllRows(Query(_c, "SELECT name FROM unlocked_characters WHERE account_id = $1 ORDER BY seq", id),
                       ReadText);
    }
    void UnlockCharacter(const std::string& id, const std::string& name) override {
        Query(_c, "INSERT INTO unlocked_characters (account_id, name) VALUES ($1, $2) ON CONFLICT DO NOTHING", id,
              name);
    }
    std::vector<FragmentCount> FragmentsOf(const std::string& id) override {
        return AllRows(Query(_c, "SELECT name, count FROM fragments WHERE account_id = $1 ORDER BY name", id),
                       ReadFragmentCount);
    }
    void SetFragments(const std::string& id, const std::string& name, int32_t count) override {
        SetCount("DELETE FROM fragments WHERE account_id = $1 AND name = $2",
                 "INSERT INTO fragments (account_id, name, count) VALUES ($1, $2, $3) "
                 "ON CONFLICT (account_id, name) DO UPDATE SET count = excluded.count",
                 id, name, count);
    }

    void InsertGrant(const GrantRecord& g) override {
        Query(
            _c,
            "INSERT INTO grants (id, account_id, kind, amount, character_name, item_id, source_label, opened, claimed, "
            "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
            GrantParameters(g));
    }
    std::optional<GrantRecord> GrantById(const std::string& grantId) override {
        return FirstRow(Query(_c, QV_GRANT_COLUMNS "WHERE id = $1", grantId), ReadGrant);
    }
    std::vector<GrantRecord> OpenGrantsOf(const std::string& accountId) override {
        return AllRows(
            Query(_c, QV_GRANT_COLUMNS "WHERE account_id = $1 AND claimed = 0 ORDER BY created_at, seq", accountId),
            ReadGrant);
    }
    void MarkGrantClaimed(const std::string& grantId, const std::string& opened) override {
        Query(_c, "UPDATE grants SET claimed = 1, opened = $1 WHERE id = $2", opened, grantId);
    }

    std::optional<std::string> SynthesisResult(const std::string& accountId, const std::string& token) override {
        return FirstRow(
            Query(_c, "SELECT result FROM syntheses WHERE account_id = $1 AND token = $2", accountId, token), ReadText);
    }
    void InsertSynthesisResult(const std::string& accountId, const std::string& token,
                               const std::string& resultJson) override {
        Query(_c, "INSERT INTO syntheses (account_id, token, result) VALUES ($1, $2, $3)", accountId, token,
              resultJson);
    }

    void InsertSoloSetup(const SoloSetupRecord& s) override {
        Query(_c,
              "INSERT INTO solo_setups (id, account_id, ranked, created_at, setup, reported) VALUES ($1, $2, $3, $4, "
              "$5, $6)",
              SoloSetupParameters(s));
    }
    std::optional<SoloSetupRecord> SoloSetupById(const std::string& setupId) override {
        return FirstRow(Query(_c, QV_SOLO_SETUP_COLUMNS "WHERE id = $1", setupId), ReadSoloSetup);
    }
    void MarkSoloSetupReported(const std::string& setupId) override {
        Query(_c, "UPDATE solo_setups SET reported = 1 WHERE id = $1", setupId);
    }
    std::vector<SoloSetupRecord> UnreportedSoloSetupsOf(const std::string& accountId) override {
        return AllRows(Query(_c,
                             QV_SOLO_SETUP_COLUMNS "WHERE account_id = $1 AND reported = 0 ORDER BY created_at, seq",
                             accountId),
                       ReadSoloSetup);
    }
    int64_t OpenSoloSetupsSince(int64_t createdAfter) override {
        return FirstRow(
                   Query(_c, "SELECT COUNT(*) FROM solo_setups WHERE reported = 0 AND created_at > $1", createdAfter),
                   ReadInt64)
            .value_or(0);
    }

    void PutQueueEntry(const QueueEntryRecord& e) override {
        Query(_c,
              "INSERT INTO match_queue (account_id, team, rating, queued_at) VALUES ($1, $2, $3, $4) "
              "ON CONFLICT (account_id) DO UPDATE SET team = excluded.team, rating = excluded.rating, "
              "queued_at = excluded.queued_at",
              QueueEntryParameters(e));
    }
    void DeleteQueueEntry(const std::string& accountId) override {
        Query(_c, "DELETE FROM match_queue WHERE account_id = $1", accountId);
    }
    bool IsQueued(const std::string& accountId) override {
        return Query(_c, "SELECT 1 FROM match_queue WHERE account_id = $1", accountId).Next();
    }
    std::vector<QueueEntryRecord> LockQueue() override {
        return AllRows(
            Query(_c, "SELECT q.account_id, q.team, q.rating, q.queued_at, COALESCE(p.last_seen, 0) FROM match_queue q "
                      "LEFT JOIN presence p ON p.account_id = q.account_id ORDER BY q.queued_at, q.seq "
                      "FOR UPDATE OF q SKIP LOCKED"),
            ReadQueueEntry);
    }
    int64_t QueueLength() override {
        return FirstRow(Query(_c, "SELECT COUNT(*) FROM match_queue"), ReadInt64).value_or(0);
    }

    void InsertMatch(const MatchRecord& m) override {
        Query(_c,
              "INSERT INTO matches (id, player0, player1, name0, name1, arena_id, team0, team1, lines0, lines1, "
              "created_at, command_count, turn_started_at, timeouts0, timeouts1, state, ended_at) "
              "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)",
              m.id, MatchSetupParameters(m), MatchProgressParameters(m));
    }
    std::optional<MatchRecord> MatchById(const std::string& id) override {
        return FirstRow(Query(_c, QV_MATCH_COLUMNS "WHERE id = $1", id), ReadMatch);
    }
    std::optional<MatchRecord> MatchProgressById(const std::string& id) override {
        return FirstRow(Query(_c, QV_MATCH_PROGRESS_COLUMNS "WHERE id = $1", id), ReadMatchProgress);
    }
    std::optional<MatchRecord> LockMatch(const std::string& id) override {
        return FirstRow(Query(_c, QV_MATCH_COLUMNS "WHERE id = $1 FOR UPDATE", id), ReadMatch);
    }
    void UpdateMatch(const MatchRecord& m) override {
        Query(
            _c,
            "UPDATE matches SET command_count = $1, turn_started_at = $2, timeouts0 = $3, timeouts1 = $4, state = $5, "
            "ended_at = $6 WHERE id = $7",
            MatchProgressParameters(m), m.id);
    }
    std::optional<std::string> RunningMatchOf(const std::string& accountId) override {
        return FirstRow(Query(_c,
                              "SELECT id FROM matches WHERE player0 = $1 AND ended_at = 0 UNION ALL "
                              "SELECT id FROM matches WHERE player1 = $1 AND ended_at = 0 LIMIT 1",
                              accountId),
                        ReadText);
    }
    std::vector<std::string> RunningMatchesWithTurnSince(int64_t time) override {
        return AllRows(Query(_c, "SELECT id FROM matches WHERE ended_at = 0 AND turn_started_at <= $1", time),
                       ReadText);
    }
    int64_t RunningMatchCount() override {
        return FirstRow(Query(_c, "SELECT COUNT(*) FROM matches WHERE ended_at = 0"), ReadInt64).value_or(0);
    }
    void DeleteMatchesEndedBefore(int64_t time) override {
        Query(_c,
              "DELETE FROM match_commands WHERE match_id IN "
              "(SELECT id FROM matches WHERE ended_at > 0 AND ended_at < $1)",
              time);
        Query(_c, "DELETE FROM matches WHERE ended_at > 0 AND ended_at < $1", time);
    }
    void InsertCommand(const std::string& matchId, int32_t position, const StoredCommand& c) override {
        Query(_c,
              "INSERT INTO match_commands (match_id, position, kind, unit_id, x, y, target_id) "
              "VALUES ($1, $2, $3, $4, $5, $6, $7)",
              matchId, position, CommandParameters(c));
    }
    std::vector<StoredCommand> CommandsOf(const std::string& matchId, int32_t from) override {
        return AllRows(
            Query(_c,
                  "SELECT kind, unit_id, x, y, target_id FROM match_commands WHERE match_id = $1 AND position >= $2 "
                  "ORDER BY position",
                  matchId, from),
            ReadCommand);
    }

    void InsertMatchResult(const MatchResultRecord& r) override {
        Query(_c,
              "INSERT INTO match_results (match_id, account_id, ended_at, rounds, opponent_name, opponent_rating, won, "
              "credit_delta, izotop_delta, rating_before, rating_after, box_dropped, by_surrender) "
              "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)",
              ResultParameters(r));
    }
    std::optional<MatchResultRecord> MatchResultOf(const std::string& matchId, const std::string& accountId) override {
        return FirstRow(Query(_c, QV_RESULT_COLUMNS "WHERE match_id = $1 AND account_id = $2", matchId, accountId),
                        ReadResult);
    }
    std::vector<MatchResultRecord> RecentMatchResultsOf(const std::string& accountId, int32_t limit) override {
        return AllRows(Query(_c, QV_RESULT_COLUMNS "WHERE account_id = $1 ORDER BY ended_at DESC, seq DESC LIMIT $2",
                             accountId, limit),
                       ReadResult);
    }

    void SetLastSeen(const std::string& accountId, int64_t now) override {
        Query(_c,
              "INSERT INTO presence (account_id, last_seen) VALUES ($1, $2) "
              "ON CONFLICT (account_id) DO UPDATE SET last_seen = GREATEST(presence.last_seen, excluded.last_seen)",
              accountId, now);
    }

    void InsertFriendship(const FriendshipRecord& f, const std::string& pairKey) override {
        Query(_c,
              "INSERT INTO friendships (id, requester_id, addressee_id, pair_key, accepted, created_at) "
              "VALUES ($1, $2, $3, $4, $5, $6)",
              FriendshipParameters(f, pairKey));
    }
    std::optional<FriendshipRecord> LockFriendship(const std::string& id) override {
        return FirstRow(Query(_c, QV_FRIENDSHIP_COLUMNS "WHERE id = $1 FOR UPDATE", id), ReadFriendship);
    }
    bool FriendshipOfPairExists(const std::string& pairKey) override {
        return Query(_c, "SELECT 1 FROM friendships WHERE pair_key = $1", pairKey).Next();
    }
    void AcceptFriendship(const std::string& id) override {
        Query(_c, "UPDATE friendships SET accepted = 1 WHERE id = $1", id);
    }
    void DeleteFriendship(const std::string& id) override {
        Query(_c, "DELETE FROM challenges WHERE friendship_id = $1", id);
        Query(_c, "DELETE FROM friendships WHERE id = $1", id);
    }
    std::vector<FriendView> FriendshipsOf(const std::string& accountId) override {
        return AllRows(
            Query(_c,
                  "SELECT f.id, a.id, a.display_name, COALESCE(p.last_seen, 0), f.accepted, f.requester_id = $1 "
                  "FROM friendships f JOIN accounts a "
                  "ON a.id = CASE WHEN f.requester_id = $1 THEN f.addressee_id ELSE f.requester_id END "
                  "LEFT JOIN presence p ON p.account_id = a.id "
                  "WHERE f.requester_id = $1 OR f.addressee_id = $1 ORDER BY f.created_at, f.id",
                  accountId),
            ReadFriendView);
    }

    void InsertChallenge(const ChallengeRecord& c) override {
        Query(_c,
              "INSERT INTO challenges (id, friendship_id, challenger_id, addressee_id, created_at) "
              "VALUES ($1, $2, $3, $4, $5)",
              ChallengeParameters(c));
    }
    std::optional<ChallengeRecord> ChallengeById(const std::string& id) override {
        return FirstRow(Query(_c, QV_CHALLENGE_COLUMNS "WHERE id = $1", id), ReadChallenge);
    }
    std::optional<ChallengeRecord> ChallengeOfFriendship(const std::string& friendshipId) override {
        return FirstRow(Query(_c, QV_CHALLENGE_COLUMNS "WHERE friendship_id = $1", friendshipId), ReadChallenge);
    }
    void DeleteChallenge(const std::string& id) override { Query(_c, "DELETE FROM challenges WHERE id = $1", id); }
    std::vector<ChallengeView> ChallengesOf(const std::string& accountId, int64_t time) override {
        return AllRows(
            Query(
                _c,
                "SELECT c.id, a.display_name, c.challenger_id = $1, c.created_at FROM challenges c "
                "JOIN accounts a ON a.id = c.challenger_id "
                "WHERE (c.challenger_id = $1 OR c.addressee_id = $1) AND c.created_at > $2 ORDER BY c.created_at, c.id",
                accountId, time),
            ReadChallengeView);
    }

private:
    // A holding of counted things: a count of 0 or less removes the row, any other count is stored.
    void SetCount(const char* deleteSql, const char* upsertSql, const std::string& id, const std::string& key,
                  int32_t count) {
        if (count <= 0) {
            Query(_c, deleteSql, id, key);
        } else {
            Query(_c, upsertSql, id, key, count);
        }
    }

    PostgresStore::Connection& _c;
};

std::unique_ptr<PostgresStore::Connection> OpenConnection(const std::string& uri) {
    auto connection = std::make_unique<PostgresStore::Connection>();
    connection->db = PQconnectdb(uri.c_str());
    if (PQstatus(connection->db) != CONNECTION_OK) {
        throw std::runtime_error(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(connection->db));
    }
    // Notices (a ROLLBACK with nothing to roll back) are not errors and would only clutter stderr.
    PQsetNoticeProcessor(
        connection->db, [](void*, const char*) {}, nullptr);
    return connection;
}

} // namespace

PostgresStore::PostgresStore(const std::string& uri, int connections) {
    auto first = OpenConnection(uri);
    for (int version = 1; version <= int(std::size(Migrations)); ++version) {
        first->Execute("BEGIN");
        try {
            first->Execute(MigrationLock);
            first->Execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at "
                           "BIGINT NOT NULL)");
            if (!Query(*first, "SELECT 1 FROM schema_migrations WHERE version = $1", int32_t(version)).Next()) {
                first->Execute(Migrations[version - 1]);
                Query(*first,
                      "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, EXTRACT(EPOCH FROM "
                      "now())::BIGINT)",
                      int32_t(version));
            }
            first->Execute("COMMIT");
        } catch (...) {
            PQclear(PQexec(first->db, "ROLLBACK"));
            throw;
        }
    }
    _pool.Add(std::move(first));
    for (int i = 1; i < std::max(1, connections); ++i) {
        _pool.Add(OpenConnection(uri));
    }
}

PostgresStore::~PostgresStore() = default;

int PostgresStore::SchemaVersion() {
    auto connection = _pool.Take();
    return FirstRow(Query(*connection, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"), ReadInt32)
        .value_or(0);
}

void PostgresStore::Run(const char* begin, bool writing, const std::function<void(StoreTransaction&)>& work) {
    auto connection = _pool.Take();
    for (int attempt = 1;; ++attempt) {
        try {
            // A connection the server dropped (a restart of PostgreSQL) is opened again.
            if (PQstatus(connection->db) != CONNECTION_OK) {
                PQreset(connection->db);
                connection->statements.clear();
            }
            connection->Execute(begin);
            PostgresTransaction transaction(*connection);
            work(transaction);
            connection->Execute("COMMIT");
            return;
        } catch (const PostgresError& error) {
            PQclear(PQexec(connection->db, "ROLLBACK"));
            if (!writing || !error.LostRace() || attempt == WriteAttempts) {
                throw;
            }
        } catch (...) {
            PQclear(PQexec(connection->db, "ROLLBACK"));
            throw;
        }
        // Let the winner of the race finish before this transaction runs again.
        thread_local std::minstd_rand jitter(std::random_device{}());
        std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt + int(jitter() % 500)));
    }
}

void PostgresStore::Read(const std::function<void(StoreTransaction&)>& work) {
    Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", false, work);
}

void PostgresStore::Write(const std::function<void(StoreTransaction&)>& work) {
    Run("BEGIN ISOLATION LEVEL SERIALIZABLE", true, work);
}

} // namespace Quorvane::GameServer
