#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Quorvane::GameServer {

// Which kind of password work a job is: a player signing in to an account that exists (sign-in,
// password change, reset) goes before a new account's first hash.
enum class HashLane { SignIn, Registration };

// The password jobs waiting for the hashing threads, shared fairly. Each job names its shares
// (the caller's address, and for a sign-in the account too): a share holds at most
// `perShareLimit` waiting jobs, so a flood from one address or against one account is refused
// beyond its own few places instead of filling the queue. Within a lane, turns go round the
// first shares with jobs waiting, one job each, so a flood waits behind itself. Sign-ins go
// first; while they keep coming, every `RegistrationTurn`-th job taken is a waiting registration,
// so new accounts are slowed, never stopped.
class FairQueue {
public:
    using Job = std::function<void()>;
    static constexpr int RegistrationTurn = 4;

    FairQueue(size_t limit, size_t perShareLimit) : _limit(limit), _perShareLimit(perShareLimit) {}

    // Queues the job; false (and it is dropped) when the queue or any of its shares is full.
    // `shares` must not be empty.
    bool Push(Job job, HashLane lane, std::vector<std::string> shares);
    // The next job in turn, if any is waiting.
    std::optional<Job> Pop();
    bool Empty() const { return _size == 0; }
    size_t Size() const { return _size; }
    void Clear();

private:
    struct Waiting {
        Job job;
        std::vector<std::string> shares;
    };
    // One lane: each first share's jobs in arrival order, and the order of the shares' turns.
    struct Lane {
        std::unordered_map<std::string, std::deque<Waiting>> byShare;
        std::deque<std::string> turns;
    };
    Lane& LaneOf(HashLane lane) { return lane == HashLane::SignIn ? _signIns : _registrations; }
    Waiting Take(Lane& lane);

    const size_t _limit;
    const size_t _perShareLimit;
    size_t _size = 0;
    // Sign-ins taken in a row while a registration waited.
    int _signInsInARow = 0;
    std::unordered_map<std::string, size_t> _waitingPerShare;
    Lane _signIns;
    Lane _registrations;
};

} // namespace Quorvane::GameServer
