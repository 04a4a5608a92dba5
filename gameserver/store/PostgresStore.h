#pragma once

#include "gameserver/store/ConnectionPool.h"
#include "gameserver/store/Store.h"

#include <chrono>
#include <string>

namespace Quorvane::GameServer {

// The shared store for several server processes: one PostgreSQL database through libpq, a small
// pool of connections, statements prepared once per connection with bound parameters only.
//
// Writes run SERIALIZABLE, so every read-modify-write of the route logic stays correct whatever
// the other processes do; a transaction that loses a race (serialization failure, deadlock, or a
// unique key another process took first) is rolled back and run again. Matches, friendships and
// the queue are also locked row by row (FOR UPDATE, the queue with SKIP LOCKED), so that writers
// of one match wait for each other instead of failing, and two matchmakers never see the same
// waiting player. Reads run REPEATABLE READ: one consistent snapshot per request.
class PostgresStore final : public Store {
public:
    // Connects (a libpq connection URI, "postgresql://user@host:port/db") and brings the schema up
    // to date under an advisory lock, so several processes may start at once; throws
    // std::runtime_error with PostgreSQL's reason when that fails. A database that cannot be
    // reached is tried again with back-off for `patience`, saying so on the log each time.
    PostgresStore(const std::string& uri, int connections, std::chrono::seconds patience = {});
    ~PostgresStore() override;

    void Read(const std::function<void(StoreTransaction&)>& work) override;
    void Write(const std::function<void(StoreTransaction&)>& work) override;
    void WriteNewKeys(const std::function<void(StoreTransaction&)>& work) override;
    void ReadStatement(const std::function<void(StoreTransaction&)>& work) override;

    int SchemaVersion();

    struct Connection;

private:
    // `begin` empty: the work runs outside a transaction.
    void Run(const char* begin, bool writing, const std::function<void(StoreTransaction&)>& work);

    ConnectionPool<Connection> _pool;
};

} // namespace Quorvane::GameServer
