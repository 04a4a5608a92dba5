#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Quorvane::GameServer {

// A store's connections. `Take` lends one, waiting until one is free, and the lease hands it back
// when it ends, whether the work on it returned or threw.
//
// A thread is lent the connection it had last whenever that one is free, without touching anything
// the other threads write: each I/O thread keeps one connection to itself, so neither a lock nor a
// connection's page cache and prepared statements travel between cores on every request. With one
// shared list under a lock, the same reads cost half as much again on 4 I/O threads as on one.
template <class Connection>
class ConnectionPool {
    // One connection and whether it is lent, on a cache line of its own.
    struct alignas(64) Slot {
        std::atomic<bool> lent{false};
        std::unique_ptr<Connection> connection;
    };

public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, Slot& slot) : _pool(pool), _slot(slot) {}
        ~Lease() { _pool.Return(_slot); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Connection& operator*() const { return *_slot.connection; }
        Connection* operator->() const { return _slot.connection.get(); }

    private:
        ConnectionPool& _pool;
        Slot& _slot;
    };

    // Only while the store is being opened, before anything is lent.
    void Add(std::unique_ptr<Connection> connection) {
        auto& slot = _slots.emplace_back(std::make_unique<Slot>());
        slot->connection = std::move(connection);
    }

    Lease Take() {
        thread_local Memo memo;
        if (memo.pool != _serial || !TryLend(*memo.slot)) {
            memo = {_serial, &AnyFree()};
        }
        return Lease(*this, *memo.slot);
    }

private:
    // The slot a thread was lent last by the pool numbered `pool`.
    struct Memo {
        uint64_t pool = 0;
        Slot* slot = nullptr;
    };

    static bool TryLend(Slot& slot) { return !slot.lent.exchange(true); }

    // The first free slot, waiting for one when all are lent.
    Slot& AnyFree() {
        std::unique_lock lock(_mutex);
        _waiting.fetch_add(1);
        Slot* found = nullptr;
        _available.wait(lock, [&] {
            for (auto& slot : _slots) {
                if (TryLend(*slot)) {
                    found = slot.get();
                    return true;
                }
            }
            return false;
        });
        _waiting.fetch_sub(1);
        return *found;
    }

    void Return(Slot& slot) {
        slot.lent.store(false);
        // A waiter counts itself before it looks at the slots, so either it sees this one free or
        // this sees it waiting; taking the lock wakes it only once it really waits.
        if (_waiting.load() > 0) {
            { std::lock_guard lock(_mutex); }
            _available.notify_one();
        }
    }

    static uint64_t NextSerial() {
        static std::atomic<uint64_t> serial{0};
        return ++serial;
    }

    // Never reused, unlike an address, so a memo of a destroyed pool never matches a new one.
    const uint64_t _serial = NextSerial();
    std::vector<std::unique_ptr<Slot>> _slots;
    std::atomic<int> _waiting{0};
    std::mutex _mutex;
    std::condition_variable _available;
};

} // namespace Quorvane::GameServer
