/*
 * Opens a Store for one test, on a scratch PostgreSQL database when TestPostgresServer names a
 * cluster, and on a SQLite file in a randomly named temporary folder otherwise.
 */
#include "tests/gameserver/ScratchStore.h"

#include "foundation/Random.h"
#include "gameserver/store/PostgresStore.h"
#include "gameserver/store/SqliteStore.h"

namespace Quorvane::GameServer::Testing {

ScratchStore::ScratchStore() {
    if (!TestPostgresServer().empty()) {
        _database = std::make_unique<ScratchDatabase>();
        _store = std::make_unique<PostgresStore>(_database->Url(), 1);
        return;
    }
    _folder = std::filesystem::temp_directory_path() / ("quorvane-store-" + Foundation::NewRandomIdHex());
    std::filesystem::create_directories(_folder);
    _store = std::make_unique<SqliteStore>((_folder / "store.db").string(), 1);
}

ScratchStore::~ScratchStore() {
    // The store goes first, so that it is gone before the folder holding its file is deleted.
    _store.reset();
    if (!_folder.empty()) {
        std::filesystem::remove_all(_folder);
    }
}

} // namespace Quorvane::GameServer::Testing
