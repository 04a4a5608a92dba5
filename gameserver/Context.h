#pragma once

#include "foundation/Random.h"
#include "gameserver/Clock.h"
#include "gameserver/Crypto.h"
#include "gameserver/Mailer.h"
#include "gameserver/store/Store.h"

#include <memory>
#include <mutex>
#include <string>

namespace Quorvane::GameServer {

// The server's random source shared by all I/O threads: one generator behind a lock, so a seeded
// server draws one reproducible sequence.
class SharedRandom final : public Foundation::IRandomSource {
public:
    explicit SharedRandom(std::unique_ptr<Foundation::IRandomSource> inner) : _inner(std::move(inner)) {}
    int32_t Next(int32_t n) override {
        std::lock_guard lock(_mutex);
        return _inner->Next(n);
    }
    int32_t Next(int32_t a, int32_t b) override {
        std::lock_guard lock(_mutex);
        return _inner->Next(a, b);
    }
    double NextDouble() override {
        std::lock_guard lock(_mutex);
        return _inner->NextDouble();
    }

private:
    std::mutex _mutex;
    std::unique_ptr<Foundation::IRandomSource> _inner;
};

// What the route handlers share: storage, time, randomness, hashing and mail.
struct ServerContext {
    Store& store;
    const IClock& clock;
    Foundation::IRandomSource& random;
    KeyedHasher hasher;
    PasswordHashCost passwordCost;
    IMailer& mailer;
    std::string mailFrom;
    int64_t seasonStartDay = 0;
    // This process is the store's only user (an SQLite file it holds locked), so every change of
    // it passes through here and memory may answer for what it stored. Processes sharing a
    // PostgreSQL database ask the database.
    bool storeOwned = false;
};

} // namespace Quorvane::GameServer
