#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Quorvane::GameServer {

// A store's idle connections. `Lease` waits until one is free and hands it back when the lease
// ends, whether the work on it returned or threw.
template <class Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : _pool(pool), _connection(std::move(connection)) {}
        ~Lease() { _pool.Add(std::move(_connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection& operator*() const { return *_connection; }
        Connection* operator->() const { return _connection.get(); }

    private:
        ConnectionPool& _pool;
        std::unique_ptr<Connection> _connection;
    };

    void Add(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(_mutex);
            _idle.push_back(std::move(connection));
        }
        _available.notify_one();
    }

    Lease Take() {
        std::unique_lock lock(_mutex);
        _available.wait(lock, [this] { return !_idle.empty(); });
        auto connection = std::move(_idle.back());
        _idle.pop_back();
        return Lease(*this, std::move(connection));
    }

private:
    std::mutex _mutex;
    std::condition_variable _available;
    std::vector<std::unique_ptr<Connection>> _idle;
};

} // namespace Quorvane::GameServer
