#include "gameserver/store/SqlDialect.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace Quorvane::GameServer {

namespace {

struct Word {
    // Matched exactly, case included, and without the braces.
    std::string_view name;
    const char* sqlite;
    const char* postgres;
};

// What the two databases spell differently.
constexpr Word Words[] = {
    {"time", "INTEGER", "BIGINT"},
    {"seq", "", ",\n    seq BIGSERIAL"},
    {"add_seq_to_solo_setups", "", "ALTER TABLE solo_setups ADD COLUMN seq BIGSERIAL;\n"},
    // SQLite's commands table made again without a rowid, so that its rows are stored in key order;
    // a PostgreSQL table is a heap beside its key's index either way.
    {"rebuild_match_commands_by_key",
     "CREATE TABLE match_commands_by_key (\n"
     "    match_id TEXT NOT NULL REFERENCES matches(id),\n"
     "    position INTEGER NOT NULL,\n"
     "    kind INTEGER NOT NULL,\n"
     "    unit_id TEXT NOT NULL,\n"
     "    x INTEGER NOT NULL,\n"
     "    y INTEGER NOT NULL,\n"
     "    target_id TEXT NOT NULL,\n"
     "    PRIMARY KEY (match_id, position)\n"
     ") WITHOUT ROWID;\n"
     "INSERT INTO match_commands_by_key SELECT match_id, position, kind, unit_id, x, y, target_id FROM "
     "match_commands;\n"
     "DROP TABLE match_commands;\n"
     "ALTER TABLE match_commands_by_key RENAME TO match_commands;\n",
     ""},
    // A player's items and fragments made again the same way.
    {"rebuild_player_rows_by_key",
     "CREATE TABLE items_by_key (\n"
     "    account_id TEXT NOT NULL REFERENCES accounts(id),\n"
     "    item_key TEXT NOT NULL,\n"
     "    count INTEGER NOT NULL,\n"
     "    PRIMARY KEY (account_id, item_key)\n"
     ") WITHOUT ROWID;\n"
     "INSERT INTO items_by_key SELECT account_id, item_key, count FROM items;\n"
     "DROP TABLE items;\n"
     "ALTER TABLE items_by_key RENAME TO items;\n"
     "CREATE TABLE fragments_by_key (\n"
     "    account_id TEXT NOT NULL REFERENCES accounts(id),\n"
     "    name TEXT NOT NULL,\n"
     "    count INTEGER NOT NULL,\n"
     "    PRIMARY KEY (account_id, name)\n"
     ") WITHOUT ROWID;\n"
     "INSERT INTO fragments_by_key SELECT account_id, name, count FROM fragments;\n"
     "DROP TABLE fragments;\n"
     "ALTER TABLE fragments_by_key RENAME TO fragments;\n",
     ""},
    // SQLite walks an index backwards for a descending order; PostgreSQL's planner sorted the rows
    // of the ascending one instead.
    {"newest_first_indexes", "",
     "CREATE INDEX match_results_newest_first ON match_results(account_id, ended_at DESC, seq DESC);\n"
     "CREATE INDEX match_replays_newest_first ON match_replays(account_id, ended_at DESC, seq DESC);\n"},
    {"order", "rowid", "seq"},
    // An index by account in insertion order: SQLite's index entries end in the rowid already.
    {"account_then_order", "account_id", "account_id, seq"},
    {"row", "rowid", "ctid"},
    {"lock", "", " FOR UPDATE"},
    {"lock_skip_locked", "", " FOR UPDATE SKIP LOCKED"},
};

// The returned pointer is to a string literal in the table, so it stays valid for the whole run.
const char* Spelling(std::string_view name, SqlDialect dialect) {
    for (const auto& word : Words) {
        if (word.name == name) {
            return dialect == SqlDialect::Sqlite ? word.sqlite : word.postgres;
        }
    }
    throw std::logic_error("unknown word in SQL: {" + std::string(name) + "}");
}

} // namespace

std::string RenderSql(const char* text, SqlDialect dialect) {
    const std::string_view sql(text);
    std::string rendered;
    rendered.reserve(sql.size());
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A doubled quote inside a literal flips this twice, so the text after it still counts as
        // quoted.
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == '{') {
            const std::size_t end = sql.find('}', i);
            if (end == std::string_view::npos) {
                throw std::logic_error("unclosed word in SQL: " + std::string(sql));
            }
            // With "{lock}" starting at i = 10, end is 15 and the name is the 4 characters from
            // 11.
            rendered += Spelling(sql.substr(i + 1, end - i - 1), dialect);
            // Leaves i on the closing brace; the loop's own increment steps past it.
            i = end;
            continue;
        } else if (!quoted && c == '$' && dialect == SqlDialect::Sqlite && i + 1 < sql.size() &&
                   std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            // Only the sign is replaced; the digits follow as ordinary characters, so $12 becomes
            // ?12.
            rendered += '?';
            continue;
        }
        rendered += c;
    }
    return rendered;
}

} // namespace Quorvane::GameServer
