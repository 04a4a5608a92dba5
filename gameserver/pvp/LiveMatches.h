#pragma once

#include "core/Battle.h"
#include "gameserver/store/Store.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Quorvane::GameServer {

// Running matches as the last write of this process left them: the record, the battle and every
// command. Positions never change once written, so an entry at count N holds exactly the stored
// match's battle whenever the match holds N commands; any other count misses and the battle is
// rebuilt from the store. Where the store is this process's alone, the last write is the stored
// match, and a poll is answered from here without asking the store.
//
// Writes finish their entries after they committed, so two writes of one match could come back in
// either order: each takes a ticket while it holds the match locked, and an entry only ever gives
// way to one with a later ticket (a finished match keeps a small entry saying so). Matches spread
// over shards with a lock each.
class LiveMatches {
public:
    struct Entry {
        uint64_t ticket = 0;
        bool running = false;
        MatchRecord match;
        std::optional<Core::Battle> battle;
        std::vector<StoredCommand> commands;
    };

    uint64_t Ticket() { return ++_tickets; }

    // A copy of a running match's entry at `commandCount`.
    std::optional<Entry> Find(const std::string& matchId, int32_t commandCount);
    // Runs `read` on a running match's entry under its shard's lock; false when there is none.
    bool Read(const std::string& matchId, const std::function<void(const Entry&)>& read);
    void Put(Entry entry);

private:
    static constexpr size_t ShardCount = 16;
    static constexpr size_t ShardCapacity = 256;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
        uint64_t floor = 0;
    };
    Shard& ShardOf(const std::string& matchId) { return _shards[std::hash<std::string>{}(matchId) % ShardCount]; }

    std::atomic<uint64_t> _tickets{0};
    std::array<Shard, ShardCount> _shards;
};

} // namespace Quorvane::GameServer
