#include "gameserver/store/SqlDialect.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace Quorvane::GameServer {

namespace {

struct Word {
    std::string_view name;
    const char* sqlite;
    const char* postgres;
};

// What the two databases spell differently.
constexpr Word Words[] = {
    {"time", "INTEGER", "BIGINT"},
    {"seq", "", ",\n    seq BIGSERIAL"},
    {"add_seq_to_solo_setups", "", "ALTER TABLE solo_setups ADD COLUMN seq BIGSERIAL;\n"},
    {"order", "rowid", "seq"},
    {"row", "rowid", "ctid"},
    {"lock", "", " FOR UPDATE"},
    {"lock_skip_locked", "", " FOR UPDATE SKIP LOCKED"},
};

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
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && c == '{') {
            const std::size_t end = sql.find('}', i);
            if (end == std::string_view::npos) {
                throw std::logic_error("unclosed word in SQL: " + std::string(sql));
            }
            rendered += Spelling(sql.substr(i + 1, end - i - 1), dialect);
            i = end;
            continue;
        } else if (!quoted && c == '$' && dialect == SqlDialect::Sqlite && i + 1 < sql.size() &&
                   std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            rendered += '?';
            continue;
        }
        rendered += c;
    }
    return rendered;
}

} // namespace Quorvane::GameServer
