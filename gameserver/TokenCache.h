#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace Quorvane::GameServer {

// Bearer tokens this process found valid in the store, so that a signed-in request needs no
// store read to say who sent it. The store stays the truth: only a process that is the store's
// sole user keeps one (every revocation then passes through it), and a revocation forgets the
// account's tokens after its transaction committed. A lookup that raced with a revocation is not
// kept: `Put` takes the generation read before the store was asked and drops the entry when a
// revocation came in between. Shards with a lock each keep the I/O threads from queueing on one.
class TokenCache {
public:
    struct Entry {
        std::string tokenHash;
        // The token's key in the per-token rate limit.
        std::string limitKey;
        std::string accountId;
        int64_t lastUsed = 0;
    };

    std::optional<Entry> Find(const std::string& token);
    uint64_t Generation() const { return _generation.load(std::memory_order_acquire); }
    void Put(const std::string& token, Entry entry, uint64_t generation);
    // After a revocation has committed: of one token, or of some or all of the account's.
    void ForgetToken(const std::string& token);
    void ForgetAccount(const std::string& accountId);

private:
    static constexpr size_t ShardCount = 32;
    static constexpr size_t ShardCapacity = 4096;
    struct Shard {
        // Lookups share it: one player's many connections find the same entry side by side.
        std::shared_mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    Shard& ShardOf(const std::string& token);

    std::atomic<uint64_t> _generation{0};
    std::array<Shard, ShardCount> _shards;
};

} // namespace Quorvane::GameServer
