#pragma once

#include "gameserver/store/Store.h"
#include "tests/gameserver/ScratchDatabase.h"

#include <filesystem>
#include <memory>

namespace Quorvane::GameServer::Testing {

// A store of its own for one test, opened below the routes: PostgreSQL when the with-postgres
// script provides a cluster, SQLite in a temporary folder otherwise; removed again at the end.
class ScratchStore {
public:
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    Store& Get() { return *_store; }
    bool OnPostgres() const { return _database != nullptr; }

private:
    std::unique_ptr<ScratchDatabase> _database;
    std::filesystem::path _folder;
    std::unique_ptr<Store> _store;
};

} // namespace Quorvane::GameServer::Testing
