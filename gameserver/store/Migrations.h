#pragma once

#include "gameserver/store/SqlDialect.h"

#include <string>

namespace Quorvane::GameServer {

class SqlConnection;

// The schema's versions, one set for both databases.
int MigrationCount();

// Brings the schema up to date: each version not yet recorded in `schema_migrations` is applied and
// recorded in a transaction of its own, opened by `begin` (the database's way to make other
// processes that migrate wait).
void Migrate(SqlConnection& connection, SqlDialect dialect, const std::string& begin);

// The latest version applied.
int SchemaVersion(SqlConnection& connection);

} // namespace Quorvane::GameServer
