/*
 * Keeps and serves in-memory match entries: Put files one under its match id, and Find and Read
 * give it back while it is marked running, each under the lock of that match's shard.
 */
#include "gameserver/pvp/LiveMatches.h"

namespace Quorvane::GameServer {

std::optional<LiveMatches::Entry> LiveMatches::Find(const std::string& matchId, int32_t commandCount) {
    Shard& shard = ShardOf(matchId);
    std::lock_guard lock(shard.mutex);
    const auto it = shard.entries.find(matchId);
    if (it == shard.entries.end() || !it->second.running || it->second.match.commandCount != commandCount) {
        return std::nullopt;
    }
    return it->second;
}

// The callback must not call back into this object for a match of the same shard: the mutex is not
// recursive. The reference it gets is good only during the call.
bool LiveMatches::Read(const std::string& matchId, const std::function<void(const Entry&)>& read) {
    Shard& shard = ShardOf(matchId);
    std::lock_guard lock(shard.mutex);
    const auto it = shard.entries.find(matchId);
    if (it == shard.entries.end() || !it->second.running) {
        return false;
    }
    read(it->second);
    return true;
}

void LiveMatches::Put(Entry entry) {
    Shard& shard = ShardOf(entry.match.id);
    std::lock_guard lock(shard.mutex);
    // With a floor of 40, ticket 40 is refused and 41 goes on to the comparison below.
    if (entry.ticket <= shard.floor) {
        return;
    }
    const auto it = shard.entries.find(entry.match.id);
    if (it != shard.entries.end() && it->second.ticket >= entry.ticket) {
        return;
    }
    if (it == shard.entries.end() && shard.entries.size() >= ShardCapacity) {
        // Whatever is still on its way from before the clearing could be older than what is
        // dropped now, so it is not taken either.
        shard.entries.clear();
        shard.floor = _tickets;
    }
    std::string id = entry.match.id;
    shard.entries.insert_or_assign(std::move(id), std::move(entry));
}

} // namespace Quorvane::GameServer
