#pragma once

#include "gameserver/store/ConnectionPool.h"
#include "gameserver/store/Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Quorvane::GameServer {

struct Statement;

// The embedded store: one SQLite file in WAL mode, a small pool of connections (readers run side
// by side, writers one at a time through BEGIN IMMEDIATE), prepared statements kept per
// connection. The schema is brought up to date by numbered migrations when the store opens.
// Checkpoints (copying the WAL into the database file, with an fsync) run on a thread of their
// own every second instead of inside whichever commit crosses SQLite's threshold, where they held
// up that request and every writer queued behind it.
class SqliteStore final : public Store {
public:
    // Opens (creating when needed) the database file and runs the migrations; throws
    // std::runtime_error with SQLite's reason when the file cannot be opened or migrated.
    SqliteStore(const std::string& path, int connections);
    ~SqliteStore() override;

    void Read(const std::function<void(StoreTransaction&)>& work) override;
    void Write(const std::function<void(StoreTransaction&)>& work) override;

    // The schema version after the migrations.
    int SchemaVersion();

    struct Connection;

private:
    static void Run(Connection& connection, const Statement& begin, const std::function<void(StoreTransaction&)>& work);

    // Writers of this process queue here rather than in SQLite's busy handler, which waits by
    // sleeping in steps of up to 100 ms; the busy handler is left for other processes.
    std::mutex _writeMutex;
    // Every write goes through this one connection. In WAL mode a connection drops its whole page
    // cache when it finds the database changed by another, so with writes spread over the readers'
    // connections each write began by reading again every page it needed; this one's cache stays warm.
    std::unique_ptr<Connection> _writer;
    ConnectionPool<Connection> _pool;

    void Checkpoints(std::unique_ptr<Connection> connection);
    static void Checkpoint(Connection& connection);
    std::mutex _stopMutex;
    bool _stopping = false;
    std::condition_variable _stop;
    std::thread _checkpointer;
};

} // namespace Quorvane::GameServer
