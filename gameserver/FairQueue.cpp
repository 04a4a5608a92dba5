/*
 * Keeps jobs in two lanes and hands them out one at a time, by lane priority and then in turns
 * over the first shares. Push counts a job against each share it names and Pop gives those counts
 * back, so the totals match what still waits. Nothing here locks, so callers on several threads
 * must serialise their calls.
 */
#include "gameserver/FairQueue.h"

#include <algorithm>

namespace Quorvane::GameServer {

bool FairQueue::Push(Job job, HashLane lane, std::vector<std::string> shares) {
    const auto full = [this](const std::string& share) {
        const auto it = _waitingPerShare.find(share);
        return it != _waitingPerShare.end() && it->second >= _perShareLimit;
    };
    // The checks come before any count changes, so a refused job leaves no trace.
    if (shares.empty() || _size >= _limit || std::any_of(shares.begin(), shares.end(), full)) {
        return false;
    }
    for (const std::string& share : shares) {
        ++_waitingPerShare[share];
    }
    Lane& target = LaneOf(lane);
    auto& queue = target.byShare[shares.front()];
    if (queue.empty()) {
        // A share stands in turns once while it has jobs in this lane, so only its first job adds
        // it.
        target.turns.push_back(shares.front());
    }
    queue.push_back({std::move(job), std::move(shares)});
    ++_size;
    return true;
}

std::optional<FairQueue::Job> FairQueue::Pop() {
    if (_size == 0) {
        return std::nullopt;
    }
    const bool registrationWaits = !_registrations.turns.empty();
    // While a registration waits, sign-ins raise the count to 1, 2, 3; then 3 + 1 reaches 4 and
    // the registration goes.
    const bool registrationsTurn = registrationWaits && _signInsInARow + 1 >= RegistrationTurn;
    Lane& lane = _signIns.turns.empty() || registrationsTurn ? _registrations : _signIns;
    _signInsInARow = &lane == &_signIns && registrationWaits ? _signInsInARow + 1 : 0;
    Waiting taken = Take(lane);
    for (const std::string& share : taken.shares) {
        const auto it = _waitingPerShare.find(share);
        if (--it->second == 0) {
            _waitingPerShare.erase(it);
        }
    }
    --_size;
    return std::move(taken.job);
}

FairQueue::Waiting FairQueue::Take(Lane& lane) {
    const std::string share = std::move(lane.turns.front());
    lane.turns.pop_front();
    const auto it = lane.byShare.find(share);
    Waiting taken = std::move(it->second.front());
    it->second.pop_front();
    if (it->second.empty()) {
        lane.byShare.erase(it);
    } else {
        lane.turns.push_back(share);
    }
    return taken;
}

void FairQueue::Clear() {
    _signIns = {};
    _registrations = {};
    _waitingPerShare.clear();
    _size = 0;
    _signInsInARow = 0;
}

} // namespace Quorvane::GameServer
