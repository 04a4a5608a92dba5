#include "gameserver/TokenCache.h"

#include <functional>

namespace Quorvane::GameServer {

TokenCache::Shard& TokenCache::ShardOf(const std::string& token) {
    return _shards[std::hash<std::string>{}(token) % ShardCount];
}

std::optional<TokenCache::Entry> TokenCache::Find(const std::string& token) {
    Shard& shard = ShardOf(token);
    std::shared_lock lock(shard.mutex);
    const auto it = shard.entries.find(token);
    return it == shard.entries.end() ? std::nullopt : std::optional<Entry>(it->second);
}

void TokenCache::Put(const std::string& token, Entry entry, uint64_t generation) {
    Shard& shard = ShardOf(token);
    std::lock_guard lock(shard.mutex);
    // Checked under the shard's lock: a revocation bumps the generation before it sweeps the
    // shards, so an entry either fails this check or is there for the sweep to find.
    if (generation != Generation()) {
        return;
    }
    if (shard.entries.size() >= ShardCapacity && shard.entries.find(token) == shard.entries.end()) {
        shard.entries.clear();
    }
    shard.entries.insert_or_assign(token, std::move(entry));
}

void TokenCache::ForgetToken(const std::string& token) {
    _generation.fetch_add(1, std::memory_order_acq_rel);
    Shard& shard = ShardOf(token);
    std::lock_guard lock(shard.mutex);
    shard.entries.erase(token);
}

void TokenCache::ForgetAccount(const std::string& accountId) {
    _generation.fetch_add(1, std::memory_order_acq_rel);
    for (Shard& shard : _shards) {
        std::lock_guard lock(shard.mutex);
        std::erase_if(shard.entries, [&](const auto& item) { return item.second.accountId == accountId; });
    }
}

} // namespace Quorvane::GameServer
