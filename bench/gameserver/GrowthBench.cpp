// How the hot reads' CPU grows with the player base. A generator fills a store with 1k, 10k or 100k
// players written as the store writes them: every player with a sign-in, a starting roster and
// presence; one in five also with 30 friends, 20 finished matches and 40 items. The dependent rows
// go in shuffled order, so one player's rows lie scattered over the file as they would after months
// of play. Each benchmark then runs one route's work (below HTTP, whose cost does not grow) for the
// full players in turn, and reports the CPU time per request of the thread that ran it.
//
// SQLite databases are kept between runs in the temporary folder (quorvane-growth-N-vM.db, M the
// schema version); PostgreSQL's run when QUORVANE_TEST_POSTGRES names a cluster (with-postgres.sh).
// `BM_SweepBatchSqlite` times the sweep's batches, which must never hold the writer for long.
#include "core/Gear.h"
#include "foundation/Random.h"
#include "gameserver/Accounts.h"
#include "gameserver/Economy.h"
#include "gameserver/Social.h"
#include "gameserver/Trims.h"
#include "gameserver/store/Migrations.h"
#include "gameserver/store/PostgresStore.h"
#include "gameserver/store/SqliteStore.h"
#include "tests/gameserver/ScratchDatabase.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Quorvane::GameServer;
using Quorvane::GameServer::Testing::ScratchDatabase;
using Quorvane::GameServer::Testing::TestPostgresServer;

namespace {

constexpr int64_t Now = 1767225600;
constexpr int FullEvery = 5;
constexpr int FriendsEach = 30;
constexpr int MatchesEach = 20;
constexpr int ItemsEach = 40;
constexpr const char* Password = "growthpass";

class NoMail final : public IMailer {
public:
    void Send(const MailMessage&) override {}
};

std::string PlayerId(int i) { return "g" + std::to_string(i); }
std::string UserName(int i) { return "player" + std::to_string(i); }

// Forty distinct item keys: catalog items at forge levels 0 to 4.
std::vector<std::string> ItemKeys() {
    std::vector<std::string> keys;
    for (int level = 0; keys.size() < ItemsEach && level <= Quorvane::Core::GearCatalog::MaxForgeLevel; ++level) {
        for (const auto& item : Quorvane::Core::GearCatalog::Items()) {
            if (keys.size() < ItemsEach) {
                keys.push_back(Quorvane::Core::GearCatalog::WithLevel(item.Id, level));
            }
        }
    }
    return keys;
}

// Fills the store with `players` players; answers the full players' ids.
void Generate(Store& store, int players, const PasswordHashCost& cost) {
    std::mt19937_64 random(42);
    const std::string hash = HashPassword(Password, cost);
    std::vector<int> order(static_cast<size_t>(players));
    for (int i = 0; i < players; ++i) {
        order[size_t(i)] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    constexpr size_t Batch = 5000;
    for (size_t start = 0; start < order.size(); start += Batch) {
        store.Write([&](StoreTransaction& tx) {
            for (size_t k = start; k < std::min(order.size(), start + Batch); ++k) {
                const int i = order[k];
                const std::string id = PlayerId(i);
                tx.InsertAccount({id, UserName(i), "", false, "", "Oyuncu " + std::to_string(i), "", hash, Now},
                                 UserName(i), "");
                CreateStartingPlayer(tx, id, Now);
                tx.InsertToken("token-" + id, id, Now);
                tx.SetLastSeen(id, Now - i % 600);
            }
        });
    }
    // The full players' rows, as (kind, player, index), in one shuffled list.
    struct Row {
        int kind;
        int player;
        int index;
    };
    std::vector<Row> rows;
    for (int i = 0; i < players; i += FullEvery) {
        for (int n = 0; n < FriendsEach; ++n) {
            rows.push_back({0, i, n});
        }
        for (int n = 0; n < MatchesEach; ++n) {
            rows.push_back({1, i, n});
        }
        for (int n = 0; n < ItemsEach; ++n) {
            rows.push_back({2, i, n});
        }
    }
    std::shuffle(rows.begin(), rows.end(), random);
    const auto keys = ItemKeys();
    for (size_t start = 0; start < rows.size(); start += Batch) {
        store.Write([&](StoreTransaction& tx) {
            for (size_t k = start; k < std::min(rows.size(), start + Batch); ++k) {
                const Row& row = rows[k];
                const std::string id = PlayerId(row.player);
                // Friends are the players just after this one (1 + n·(FullEvery+1) on), so no pair
                // repeats and every player's list holds only its own requests and acceptances.
                const int other = (row.player + 1 + row.index * (FullEvery + 1)) % players;
                const std::string otherId = PlayerId(other);
                if (row.kind == 0) {
                    const std::string pair = id + ":" + otherId;
                    tx.InsertFriendship({pair, id, otherId, true, Now - row.index}, pair);
                } else if (row.kind == 1) {
                    const std::string match = "m" + std::to_string(row.player) + "-" + std::to_string(row.index);
                    tx.InsertMatchResult({match, id, Now - 3600 * row.index, 12, "Rakip", 1000, row.index % 2 == 0, 40,
                                          2, 1000, 1016, false, false});
                } else {
                    tx.SetItemCount(id, keys[size_t(row.index)], 1 + row.index % 3);
                }
            }
        });
    }
}

// A store filled once per size and kind of database, and the route logic over it.
struct Base {
    std::unique_ptr<ScratchDatabase> database;
    std::unique_ptr<Store> store;
    ManualClock clock{Now};
    Quorvane::Foundation::SeededRandom random{7};
    NoMail mail;
    std::unique_ptr<ServerContext> context;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<Economy> economy;
    std::unique_ptr<Pvp> pvp;
    std::unique_ptr<Social> social;

    Base(bool postgres, int players) {
        InitCrypto();
        const PasswordHashCost cost = PasswordHashCost::Fast();
        bool filled = false;
        if (postgres) {
            database = std::make_unique<ScratchDatabase>();
            store = std::make_unique<PostgresStore>(database->Url(), 1);
        } else {
            const auto path =
                std::filesystem::temp_directory_path() /
                ("quorvane-growth-" + std::to_string(players) + "-v" + std::to_string(MigrationCount()) + ".db");
            filled = std::filesystem::exists(path);
            store = std::make_unique<SqliteStore>(path.string(), 1);
        }
        if (!filled) {
            Generate(*store, players, cost);
        }
        if (postgres) {
            // As autovacuum would within a minute of a bulk load: the planner's figures of the filled
            // tables, without which it may scan a table a lookup would find in its index.
            PGconn* connection = PQconnectdb(database->Url().c_str());
            PQclear(PQexec(connection, "ANALYZE"));
            PQfinish(connection);
        }
        context = std::make_unique<ServerContext>(
            ServerContext{*store, clock, random, KeyedHasher("growth-bench"), cost, mail, "", 0, !postgres});
        accounts = std::make_unique<Accounts>(*context);
        economy = std::make_unique<Economy>(*context);
        pvp = std::make_unique<Pvp>(*context);
        social = std::make_unique<Social>(*context, *pvp);
    }
};

// One store at a time: a 100k-player database is large, and the benchmarks run size by size.
Base& BaseOf(bool postgres, int players) {
    static std::pair<bool, int> key;
    static std::unique_ptr<Base> base;
    if (!base || key != std::pair(postgres, players)) {
        base.reset();
        base = std::make_unique<Base>(postgres, players);
        key = {postgres, players};
    }
    return *base;
}

using Work = std::function<std::string(Base&, int player)>;

void Run(benchmark::State& state, bool postgres, const Work& work) {
    const int players = int(state.range(0));
    if (postgres && TestPostgresServer().empty()) {
        state.SkipWithError("no PostgreSQL cluster (run under tests/gameserver/with-postgres.sh)");
        return;
    }
    Base& base = BaseOf(postgres, players);
    // The full players in a fixed shuffled order, so that successive requests touch unrelated pages.
    std::vector<int> full;
    for (int i = 0; i < players; i += FullEvery) {
        full.push_back(i);
    }
    std::shuffle(full.begin(), full.end(), std::mt19937_64(7));
    size_t next = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes += work(base, full[next]).size();
        next = (next + 1) % full.size();
    }
    state.counters["answer_bytes"] = double(bytes) / double(state.iterations());
}

const Work Profile = [](Base& b, int i) { return b.economy->Profile(PlayerId(i)); };
const Work History = [](Base& b, int i) { return b.social->History(PlayerId(i)); };
const Work Friends = [](Base& b, int i) { return b.social->Friends(PlayerId(i)); };
const Work Catalog = [](Base& b, int i) { return b.economy->Catalog(PlayerId(i)); };
const Work SignIn = [](Base& b, int i) { return b.accounts->SignIn({UserName(i), Password}, "127.0.0.1"); };

void BM_GrowthSqlite(benchmark::State& state, const Work& work) { Run(state, false, work); }
void BM_GrowthPostgres(benchmark::State& state, const Work& work) { Run(state, true, work); }

// How long one batch of the sweep holds SQLite's writer: finished matches of 240 commands each (a
// long match), removed `Trims::BatchMatches` at a time, as the sweeper removes them.
void BM_SweepBatchSqlite(benchmark::State& state) {
    constexpr int Batches = 10;
    constexpr int Commands = 240;
    const auto folder = std::filesystem::temp_directory_path() / ("quorvane-sweep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    double slowest = 0;
    int64_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder / "store.db");
        SqliteStore store((folder / "store.db").string(), 1);
        store.Write([&](StoreTransaction& tx) {
            tx.InsertAccount({"p", "p", "", false, "", "P", "", "hash", Now}, "p", "");
            for (int m = 0; m < Batches * Trims::BatchMatches; ++m) {
                MatchRecord match;
                match.id = "m" + std::to_string(m);
                match.players = {"p", "p"};
                match.endedAt = Now - 2 * Pvp::KeptSeconds;
                tx.InsertMatch(match);
                for (int c = 0; c < Commands; ++c) {
                    tx.InsertCommand(match.id, c, {c % 3, "p0_NeonRay", c % 9, c % 7, ""});
                }
            }
        });
        state.ResumeTiming();
        for (int batch = 0; batch < Batches; ++batch) {
            const auto start = std::chrono::steady_clock::now();
            removed += store.Writing([&](StoreTransaction& tx) {
                return tx.RemoveExpired(Expired::EndedMatches, Now - Pvp::KeptSeconds, Trims::BatchMatches);
            });
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["slowest_batch_ms"] = slowest;
    state.counters["matches_removed"] = double(removed) / double(state.iterations());
}
BENCHMARK(BM_SweepBatchSqlite)->Iterations(3)->Unit(benchmark::kMillisecond);

// Size by size, so that each store is filled once (a PostgreSQL one is filled anew every run).
#define QV_GROWTH(Store, Players)                                                                                      \
    BENCHMARK_CAPTURE(BM_Growth##Store, Profile, Profile)->Arg(Players)->Unit(benchmark::kMicrosecond);                \
    BENCHMARK_CAPTURE(BM_Growth##Store, History, History)->Arg(Players)->Unit(benchmark::kMicrosecond);                \
    BENCHMARK_CAPTURE(BM_Growth##Store, Friends, Friends)->Arg(Players)->Unit(benchmark::kMicrosecond);                \
    BENCHMARK_CAPTURE(BM_Growth##Store, Catalog, Catalog)->Arg(Players)->Unit(benchmark::kMicrosecond);                \
    BENCHMARK_CAPTURE(BM_Growth##Store, SignIn, SignIn)->Arg(Players)->Unit(benchmark::kMicrosecond)

QV_GROWTH(Sqlite, 1000);
QV_GROWTH(Sqlite, 10000);
QV_GROWTH(Sqlite, 100000);
QV_GROWTH(Postgres, 1000);
QV_GROWTH(Postgres, 10000);
QV_GROWTH(Postgres, 100000);

} // namespace
