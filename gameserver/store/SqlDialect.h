#pragma once

#include <string>

namespace Quorvane::GameServer {

// The store's SQL is written once for both databases, in PostgreSQL's form with a few words in
// braces where the two differ:
// - parameters are $1, $2, …; SQLite reads them as ?1, ?2, …, so a parameter used twice is bound
//   once in both;
// - {time} is the column type of Unix seconds; {seq} adds a column that counts insertions, where
//   SQLite's rowid does that already; {order} is that column (rowid or seq) and {row} a row's
//   identity (rowid or ctid); {add_seq_to_solo_setups} gives the solo setups their `seq` column;
// - {lock} and {lock_skip_locked} lock the selected rows until the transaction ends (FOR UPDATE,
//   without or with SKIP LOCKED); SQLite's writers run one at a time, so its reads inside a write
//   are locked already and the words stand for nothing.
// Text inside single quotes is left as it is.
enum class SqlDialect { Sqlite, Postgres };

// The text of a statement for one database; throws std::logic_error on an unknown word in braces.
std::string RenderSql(const char* text, SqlDialect dialect);

} // namespace Quorvane::GameServer
