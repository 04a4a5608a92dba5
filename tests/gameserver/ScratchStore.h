#pragma once

#include "foundation/Random.h"
#include "gameserver/Clock.h"
#include "gameserver/Context.h"
#include "gameserver/Mailer.h"
#include "gameserver/store/Store.h"
#include "tests/gameserver/ScratchDatabase.h"

#include <filesystem>
#include <memory>

namespace Quorvane::GameServer::Testing {

// A store of its own for one test, opened below the routes: PostgreSQL when the with-postgres
// script provides a cluster, SQLite in a temporary folder otherwise; removed again at the end.
class ScratchStore {
public:
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    Store& Get() { return *_store; }
    bool OnPostgres() const { return _database != nullptr; }

private:
    std::unique_ptr<ScratchDatabase> _database;
    std::filesystem::path _folder;
    std::unique_ptr<Store> _store;
};

// What the route logic shares, over a scratch store, with a manual clock and mail that goes nowhere.
class ScratchContext {
public:
    explicit ScratchContext(int64_t now) : _clock(now) {}

    ManualClock& Clock() { return _clock; }
    ServerContext& Get() { return _context; }
    Store& GetStore() { return _store.Get(); }

private:
    class NoMail final : public IMailer {
    public:
        void Send(const MailMessage&) override {}
    };

    ScratchStore _store;
    ManualClock _clock;
    Foundation::SeededRandom _random{7};
    NoMail _mail;
    ServerContext _context{_store.Get(), _clock, _random, KeyedHasher("scratch"), PasswordHashCost::Fast(), _mail,
                           "",           0,      false};
};

} // namespace Quorvane::GameServer::Testing
