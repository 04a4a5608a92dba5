#include "gameserver/store/Migrations.h"

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/StoreRows.h"

#include <ctime>
#include <iterator>

namespace Quorvane::GameServer {

namespace {

// Each entry moves the schema one version up, in the form of `SqlDialect.h`; entries are never
// edited once released, only appended, so every existing database can be brought forward. Rendered
// for either database they are, to the letter, what each store ran before the two shared them.
constexpr const char* Steps[] = {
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
    created_at {time} NOT NULL
);
CREATE TABLE tokens (
    hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    last_used {time} NOT NULL
);
CREATE INDEX tokens_by_account ON tokens(account_id);
CREATE TABLE sign_in_failures (scope TEXT NOT NULL, at {time} NOT NULL);
CREATE INDEX sign_in_failures_by_scope ON sign_in_failures(scope, at);
CREATE TABLE reset_codes (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    code_hash TEXT NOT NULL,
    issued_at {time} NOT NULL,
    attempts INTEGER NOT NULL
);
CREATE TABLE reset_tokens (
    hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires_at {time} NOT NULL
);
CREATE TABLE players (
    id TEXT PRIMARY KEY REFERENCES accounts(id),
    credits INTEGER NOT NULL,
    izotop INTEGER NOT NULL,
    rating INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    losses INTEGER NOT NULL,
    daily_streak INTEGER NOT NULL,
    last_daily_day {time} NOT NULL,
    selected_team TEXT NOT NULL,
    loadout_lines TEXT NOT NULL,
    reward_day {time} NOT NULL,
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
    name TEXT NOT NULL{seq},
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
    created_at {time} NOT NULL{seq}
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
    created_at {time} NOT NULL,
    setup TEXT NOT NULL,
    reported INTEGER NOT NULL
);
CREATE INDEX solo_setups_by_time ON solo_setups(created_at);
)sql",
    R"sql(
CREATE TABLE presence (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    last_seen {time} NOT NULL
);
CREATE TABLE match_queue (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    team TEXT NOT NULL,
    rating INTEGER NOT NULL,
    queued_at {time} NOT NULL{seq}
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
    created_at {time} NOT NULL,
    command_count INTEGER NOT NULL,
    turn_started_at {time} NOT NULL,
    timeouts0 INTEGER NOT NULL,
    timeouts1 INTEGER NOT NULL,
    state TEXT NOT NULL,
    ended_at {time} NOT NULL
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
    ended_at {time} NOT NULL,
    rounds INTEGER NOT NULL,
    opponent_name TEXT NOT NULL,
    opponent_rating INTEGER NOT NULL,
    won INTEGER NOT NULL,
    credit_delta INTEGER NOT NULL,
    izotop_delta INTEGER NOT NULL,
    rating_before INTEGER NOT NULL,
    rating_after INTEGER NOT NULL,
    box_dropped INTEGER NOT NULL,
    by_surrender INTEGER NOT NULL{seq},
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_results_by_account ON match_results(account_id, ended_at);
CREATE TABLE friendships (
    id TEXT PRIMARY KEY,
    requester_id TEXT NOT NULL REFERENCES accounts(id),
    addressee_id TEXT NOT NULL REFERENCES accounts(id),
    pair_key TEXT NOT NULL UNIQUE,
    accepted INTEGER NOT NULL,
    created_at {time} NOT NULL
);
CREATE INDEX friendships_by_requester ON friendships(requester_id);
CREATE INDEX friendships_by_addressee ON friendships(addressee_id);
CREATE TABLE challenges (
    id TEXT PRIMARY KEY,
    friendship_id TEXT NOT NULL UNIQUE REFERENCES friendships(id),
    challenger_id TEXT NOT NULL REFERENCES accounts(id),
    addressee_id TEXT NOT NULL REFERENCES accounts(id),
    created_at {time} NOT NULL
);
CREATE INDEX challenges_by_challenger ON challenges(challenger_id);
CREATE INDEX challenges_by_addressee ON challenges(addressee_id);
)sql",
    // Each player's open solo setups, for the cap on them; on PostgreSQL `seq` orders setups of one
    // second, as SQLite's rowid does.
    R"sql(
{add_seq_to_solo_setups}CREATE INDEX solo_setups_open_by_account ON solo_setups(account_id, reported, created_at);
)sql",
    // Each account's reset codes mailed and wrong codes tried per UTC day, across codes.
    R"sql(
CREATE TABLE reset_budgets (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    day {time} NOT NULL,
    codes_sent INTEGER NOT NULL,
    wrong_codes INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
)sql",
    // Each player's last finished matches as they can be watched again, kept past the matches
    // themselves; `replay` is the answer exactly as written when the match ended.
    R"sql(
CREATE TABLE match_replays (
    match_id TEXT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    ended_at {time} NOT NULL,
    replay TEXT NOT NULL{seq},
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_replays_by_account ON match_replays(account_id, ended_at);
)sql",
    // An appended command writes one page of its table instead of two: a match's commands lie
    // together in the table's own order, with no rowid tree beside the key. Running matches are
    // found by their end alone, so a turn that begins moves no index entry.
    R"sql(
{rebuild_match_commands_by_key}DROP INDEX matches_by_turn;
CREATE INDEX matches_by_end ON matches(ended_at);
)sql",
    // The answer of each write a player sent with an idempotency key, by the key's scope (the
    // account, or "register" for a sign-up), so that a repeat of the request is answered alike and
    // changes nothing. Rows older than a day go.
    R"sql(
CREATE TABLE kept_requests (
    scope TEXT NOT NULL,
    request_key TEXT NOT NULL,
    fingerprint TEXT NOT NULL,
    answer TEXT NOT NULL,
    kept_at {time} NOT NULL,
    PRIMARY KEY (scope, request_key)
);
CREATE INDEX kept_requests_by_age ON kept_requests(kept_at);
)sql",
    // Each server process's readiness checks, counted, so that every check changes its row and so
    // proves that the store takes writes (a row written with what it holds already writes nothing).
    // Marks older than a day go.
    R"sql(
CREATE TABLE server_marks (
    server_id TEXT PRIMARY KEY,
    checks INTEGER NOT NULL,
    written_at {time} NOT NULL
);
)sql",
    // Reads that stay as cheap with a hundred thousand players as with a thousand, and the trims
    // that keep every table at what its rules need. On SQLite a player's items and fragments are
    // stored in key order with no rowid tree beside the key, so each is one lookup; a player's
    // friendships, and each friend's name and last request, are read from indexes that hold them
    // (a friend had cost three lookups of scattered rows besides); PostgreSQL keeps a player's
    // history and replays in the order they are read, newest first, instead of sorting them on
    // every fetch. The trims find what has run out by time (a synthesis now records when it was
    // made).
    R"sql(
{rebuild_player_rows_by_key}CREATE INDEX accounts_names ON accounts(id, display_name);
CREATE INDEX presence_seen ON presence(account_id, last_seen);
DROP INDEX friendships_by_requester;
DROP INDEX friendships_by_addressee;
CREATE INDEX friendships_of_requester ON friendships(requester_id, addressee_id, accepted, created_at, id);
CREATE INDEX friendships_of_addressee ON friendships(addressee_id, requester_id, accepted, created_at, id);
{newest_first_indexes}CREATE INDEX reset_tokens_by_account ON reset_tokens(account_id);
CREATE INDEX reset_tokens_by_expiry ON reset_tokens(expires_at);
CREATE INDEX tokens_by_last_use ON tokens(last_used);
CREATE INDEX sign_in_failures_by_time ON sign_in_failures(at);
CREATE INDEX grants_claimed_by_time ON grants(claimed, created_at);
ALTER TABLE syntheses ADD COLUMN created_at {time} NOT NULL DEFAULT 0;
CREATE INDEX syntheses_by_time ON syntheses(created_at);
)sql",
    // A friendly match (started by a challenge) is unranked and pays nothing; its results say so.
    R"sql(
ALTER TABLE matches ADD COLUMN friendly INTEGER NOT NULL DEFAULT 0;
ALTER TABLE match_results ADD COLUMN friendly INTEGER NOT NULL DEFAULT 0;
)sql",
    // A player's characters are read in the order they were unlocked, on every profile fetch and
    // queue entry: an index in that order spares the sort, which was a fifth of a profile fetch.
    R"sql(
CREATE INDEX unlocked_characters_in_order ON unlocked_characters({account_then_order});
)sql",
};

constexpr const char* CreateVersions =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at {time} NOT NULL)";
constexpr Statement VersionApplied{"SELECT 1 FROM schema_migrations WHERE version = $1"};
constexpr Statement RecordVersion{"INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)"};
constexpr Statement LatestVersion{"SELECT COALESCE(MAX(version), 0) FROM schema_migrations"};

} // namespace

int MigrationCount() { return int(std::size(Steps)); }

void Migrate(SqlConnection& connection, SqlDialect dialect, const std::string& begin) {
    for (int version = 1; version <= MigrationCount(); ++version) {
        connection.RunScript(begin);
        try {
            connection.RunScript(RenderSql(CreateVersions, dialect));
            if (!connection.Exists(VersionApplied, int32_t(version))) {
                connection.RunScript(RenderSql(Steps[version - 1], dialect));
                connection.Execute(RecordVersion, int32_t(version), int64_t(std::time(nullptr)));
            }
            connection.RunScript("COMMIT");
        } catch (...) {
            connection.Rollback();
            throw;
        }
    }
}

int SchemaVersion(SqlConnection& connection) {
    return connection.First(LatestVersion, StoreRows::ReadInt32).value_or(0);
}

} // namespace Quorvane::GameServer
