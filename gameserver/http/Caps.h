#pragma once

#include "gameserver/http/HttpServer.h"

#include <boost/system/error_code.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// The listener's caps: open connections overall and per address, and the idle ones that may be
// closed to make room.
namespace Quorvane::GameServer::HttpParts {

using SteadyClock = std::chrono::steady_clock;

// Open connections, overall and per address. `Release` tells whether accepting had stopped at the
// overall cap and may go on.
class ConnectionCounts {
public:
    explicit ConnectionCounts(const HttpServerOptions& options)
        : _max(options.maxConnections), _maxPerAddress(options.maxConnectionsPerAddress) {}

    // A balancer's connections count towards the overall cap only.
    bool TryAdd(const std::string& address, bool balancer) {
        std::lock_guard lock(_mutex);
        size_t& count = _perAddress[address];
        if (!balancer && count >= _maxPerAddress) {
            if (count == 0) {
                _perAddress.erase(address);
            }
            ++_refusedByAddress;
            return false;
        }
        ++count;
        ++_open;
        return true;
    }

    bool Release(const std::string& address) {
        std::lock_guard lock(_mutex);
        const auto it = _perAddress.find(address);
        if (it != _perAddress.end() && --it->second == 0) {
            _perAddress.erase(it);
        }
        --_open;
        if (_open == 0) {
            _none.notify_all();
        }
        const bool resume = _stopped && _open < _max;
        _stopped = _stopped && !resume;
        return resume;
    }

    // Waits until no connection is open or the deadline has passed; true in the first case.
    bool AwaitNone(SteadyClock::time_point deadline) {
        std::unique_lock lock(_mutex);
        return _none.wait_until(lock, deadline, [this] { return _open == 0; });
    }

    // Whether another connection may be accepted now: under the cap, or at it when an idle one can
    // make room. If not, accepting counts as stopped until a release.
    bool MayAccept(bool roomCanBeMade) {
        std::lock_guard lock(_mutex);
        _stopped = _open >= _max && !roomCanBeMade;
        return !_stopped;
    }

    bool Full() const {
        std::lock_guard lock(_mutex);
        return _open >= _max;
    }

    void CountEviction() {
        std::lock_guard lock(_mutex);
        ++_evicted;
    }

    uint64_t CountPause() {
        std::lock_guard lock(_mutex);
        return ++_pauses;
    }

    ConnectionFigures Figures() const {
        std::lock_guard lock(_mutex);
        return {_open, _pauses, _refusedByAddress, _evicted};
    }

private:
    const size_t _max;
    const size_t _maxPerAddress;
    mutable std::mutex _mutex;
    std::condition_variable _none;
    std::unordered_map<std::string, size_t> _perAddress;
    size_t _open = 0;
    bool _stopped = false;
    uint64_t _pauses = 0;
    uint64_t _refusedByAddress = 0;
    uint64_t _evicted = 0;
};

// Holds one connection's place in the counts for the life of its session.
class ConnectionSlot {
public:
    ConnectionSlot(std::function<void()> release) : _release(std::move(release)) {}
    ~ConnectionSlot() { _release(); }
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;

private:
    std::function<void()> _release;
};

// A connection the listener may close to make room for a new one.
class Evictable {
public:
    virtual ~Evictable() = default;
    // Runs on the connection's own thread: closes it unless it has begun on a request meanwhile;
    // false when it was kept.
    virtual bool Evict() = 0;
};

// The connections of one I/O thread in the order they fell idle, the longest idle first. A
// connection is idle from the moment it opened or its last answer went out until a whole request
// has arrived, so one that trickles a request in byte by byte counts as idle all along. Only its
// own thread changes an entry; the listener's thread reads the front when the server is full.
class IdleList {
public:
    struct Entry {
        SteadyClock::time_point since;
        bool busy = false;
        std::weak_ptr<Evictable> connection;
    };
    using Place = std::list<Entry>::iterator;

    Place Add(SteadyClock::time_point since, std::weak_ptr<Evictable> connection) {
        std::lock_guard lock(_mutex);
        return _entries.insert(_entries.end(), Entry{since, false, std::move(connection)});
    }
    void Remove(Place place) {
        std::lock_guard lock(_mutex);
        _entries.erase(place);
    }
    // Splicing moves the entry without allocating, so a request costs no memory here.
    void MarkIdle(Place place, SteadyClock::time_point since) {
        std::lock_guard lock(_mutex);
        place->since = since;
        place->busy = false;
        _entries.splice(_entries.end(), _entries, place);
    }
    void MarkBusy(Place place) {
        std::lock_guard lock(_mutex);
        place->busy = true;
    }

    // The longest idle connection's start of idleness, if any is idle.
    std::optional<SteadyClock::time_point> Oldest() const {
        std::lock_guard lock(_mutex);
        const auto it = FirstIdle();
        return it == _entries.end() ? std::nullopt : std::optional(it->since);
    }
    // Takes the longest idle connection out of the running (it counts as busy until it is gone).
    std::weak_ptr<Evictable> TakeOldest() {
        std::lock_guard lock(_mutex);
        const auto it = FirstIdle();
        if (it == _entries.end()) {
            return {};
        }
        it->busy = true;
        return it->connection;
    }

private:
    std::list<Entry>::iterator FirstIdle() {
        return std::find_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return !entry.busy; });
    }
    std::list<Entry>::const_iterator FirstIdle() const {
        return std::find_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return !entry.busy; });
    }

    mutable std::mutex _mutex;
    std::list<Entry> _entries;
};

// Accepting fails for want of resources rather than because of the one connection.
bool OutOfResources(const boost::system::error_code& ec);

} // namespace Quorvane::GameServer::HttpParts
