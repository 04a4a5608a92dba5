#include "gameserver/store/SqliteStore.h"

#include "gameserver/store/Migrations.h"
#include "gameserver/store/SqlConnection.h"

#include <sqlite3.h>

#include <stdexcept>
#include <unordered_map>

namespace Quorvane::GameServer {

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

// Prepared like every other statement: parsing BEGIN and COMMIT anew cost a twentieth of the
// server's time under load.
constexpr Statement BeginRead{"BEGIN DEFERRED"};
constexpr Statement BeginWrite{"BEGIN IMMEDIATE"};
constexpr Statement Commit{"COMMIT"};

// The rows of a running statement; each Next steps it once.
class Rows final : public ResultRow {
public:
    Rows(sqlite3* db, sqlite3_stmt* statement) : _db(db), _statement(statement) {}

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
    int64_t Int64(int column) const override { return sqlite3_column_int64(_statement, column); }
    int32_t Int32(int column) const override { return sqlite3_column_int(_statement, column); }
    bool Bool(int column) const override { return sqlite3_column_int(_statement, column) != 0; }
    std::string Text(int column) const override {
        const auto* text = sqlite3_column_text(_statement, column);
        return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _statement;
};

// Resets a statement and clears its values when its run ends, returned or thrown.
class Reset {
public:
    explicit Reset(sqlite3_stmt* statement) : _statement(statement) {}
    ~Reset() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;

private:
    sqlite3_stmt* _statement;
};

} // namespace

struct SqliteStore::Connection final : SqlConnection {
    sqlite3* db = nullptr;
    std::unordered_map<const Statement*, sqlite3_stmt*> statements;

    ~Connection() {
        for (auto& [sql, statement] : statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    }

    void Run(const Statement& statement, std::span<const SqlValue> parameters,
             const std::function<void(ResultRow&)>& read) override {
        sqlite3_stmt* prepared = Prepared(statement);
        const Reset reset(prepared);
        Bind(prepared, parameters);
        Rows rows(db, prepared);
        if (read) {
            read(rows);
        } else {
            while (rows.Next()) {
            }
        }
    }

    void RunScript(const std::string& sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string reason = message != nullptr ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error(std::string("SQLite: ") + reason);
        }
    }

    void Rollback() noexcept override {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // Writers already run one at a time (BEGIN IMMEDIATE, behind the store's writer lock).
    void LockForWriters(const char*) override {}

private:
    sqlite3_stmt* Prepared(const Statement& statement) {
        auto& prepared = statements[&statement];
        if (prepared == nullptr) {
            const std::string text = RenderSql(statement.text, SqlDialect::Sqlite);
            if (sqlite3_prepare_v3(db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
                Fail(db, "SQLite prepare");
            }
        }
        return prepared;
    }

    void Bind(sqlite3_stmt* prepared, std::span<const SqlValue> parameters) {
        if (sqlite3_bind_parameter_count(prepared) != int(parameters.size())) {
            throw std::logic_error(std::string("SQLite: wrong number of parameters for ") + sqlite3_sql(prepared));
        }
        int index = 0;
        for (const auto& value : parameters) {
            ++index;
            int status = SQLITE_OK;
            if (const auto* number = std::get_if<int64_t>(&value)) {
                status = sqlite3_bind_int64(prepared, index, *number);
            } else if (const auto* text = std::get_if<std::string_view>(&value)) {
                // The text outlives the run, and the values are cleared when it ends.
                status = sqlite3_bind_text(prepared, index, text->data(), int(text->size()), SQLITE_STATIC);
            } else {
                status = sqlite3_bind_null(prepared, index);
            }
            if (status != SQLITE_OK) {
                Fail(db, "SQLite bind");
            }
        }
    }
};

namespace {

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
    // The server is the database's only user (it holds the lock file), so the file is held for this
    // process alone ("unix-excl") and the WAL index lives in this process's memory: with the index
    // in a shared file, every read transaction's start and end took a file lock (a system call)
    // under one mutex of the whole process, and the I/O threads' reads queued there.
    if (sqlite3_open_v2(path.c_str(), &connection->db, flags, "unix-excl") != SQLITE_OK) {
        Fail(connection->db, "cannot open " + path);
    }
    sqlite3_busy_timeout(connection->db, 10000);
    // journal_size_limit: once a checkpoint has copied the whole WAL, the next write that starts
    // it again from its beginning cuts the file down to this size, so a burst's high-water mark
    // (about 20 MB after the sign-up burst) is given back. mmap_size: reads take their pages from
    // the file's mapping, which every connection shares with the system's page cache, instead of
    // copying them into each connection's own cache; cache_size still keeps the pages a connection
    // changes and the B-tree pages it walks most.
    connection->RunScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON; "
                          "PRAGMA wal_autocheckpoint = 0; PRAGMA journal_size_limit = 8388608; "
                          "PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -8192;");
    return connection;
}

} // namespace

SqliteStore::SqliteStore(const std::string& path, int connections) {
    auto first = OpenConnection(path);
    Migrate(*first, SqlDialect::Sqlite, "BEGIN IMMEDIATE");
    // The planner's figures for the indexes, from a sample of each (tens of milliseconds on a
    // hundred thousand players). Without them it takes a unique key's index for a join over any
    // index that holds every column the join reads: the friend list then read each friend's name
    // and last request from the rows themselves, two more lookups per friend. What the figures
    // say (one account per id, a few rows per player) holds as the tables grow, so once per start
    // is enough.
    first->RunScript("PRAGMA analysis_limit = 1000; ANALYZE;");
    _writer = std::move(first);
    for (int i = 0; i < std::max(1, connections); ++i) {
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
        // PASSIVE: copies what no reader still needs and never waits for readers or writers. The
        // bulk is copied (and the database file synced) while writers go on; the frames they wrote
        // meanwhile are copied with the writers held back, so that the WAL is then copied whole and
        // the next write starts it again from its beginning. Under a steady stream of writes a
        // checkpoint never caught up with them otherwise, and the WAL only grew (380 MB in the
        // first minute of 500 matches).
        Checkpoint(*connection);
        {
            std::lock_guard writers(_writeMutex);
            Checkpoint(*connection);
        }
        lock.lock();
    }
}

void SqliteStore::Checkpoint(Connection& connection) {
    sqlite3_wal_checkpoint_v2(connection.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

int SqliteStore::SchemaVersion() {
    std::lock_guard lock(_writeMutex);
    return GameServer::SchemaVersion(*_writer);
}

void SqliteStore::Run(Connection& connection, const Statement& begin,
                      const std::function<void(StoreTransaction&)>& work) {
    try {
        connection.Execute(begin);
        StoreTransaction transaction(connection);
        work(transaction);
        connection.Execute(Commit);
    } catch (...) {
        connection.Rollback();
        throw;
    }
}

void SqliteStore::Read(const std::function<void(StoreTransaction&)>& work) {
    const auto connection = _pool.Take();
    Run(*connection, BeginRead, work);
}

void SqliteStore::Write(const std::function<void(StoreTransaction&)>& work) {
    std::lock_guard lock(_writeMutex);
    Run(*_writer, BeginWrite, work);
}

} // namespace Quorvane::GameServer
