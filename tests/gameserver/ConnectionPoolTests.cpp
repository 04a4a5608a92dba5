// The pool that lends the store's connections: never one connection to two threads at once, every
// thread that waits is served in the end, and a thread gets the connection it had before while
// that one is free.
#include "gameserver/store/ConnectionPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Quorvane::GameServer::Testing {
namespace {

struct FakeConnection {
    std::atomic<int> users{0};
};

using Pool = ConnectionPool<FakeConnection>;

void Fill(Pool& pool, int connections) {
    for (int i = 0; i < connections; ++i) {
        pool.Add(std::make_unique<FakeConnection>());
    }
}

TEST(ConnectionPoolTest, ManyThreadsOnFewConnectionsNeverShareOneAndAllFinish) {
    struct Case {
        int connections;
        int threads;
    };
    for (const Case c : {Case{1, 4}, Case{2, 8}, Case{5, 4}}) {
        SCOPED_TRACE(testing::Message() << c.connections << " connections, " << c.threads << " threads");
        Pool pool;
        Fill(pool, c.connections);
        constexpr int LeasesPerThread = 2000;
        std::atomic<int> shared{0};
        std::atomic<int> lent{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < LeasesPerThread; ++i) {
                    const auto lease = pool.Take();
                    shared += lease->users.fetch_add(1) == 0 ? 0 : 1;
                    std::this_thread::yield();
                    lease->users.fetch_sub(1);
                    ++lent;
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(shared, 0);
        EXPECT_EQ(lent, c.threads * LeasesPerThread);
    }
}

TEST(ConnectionPoolTest, AThreadGetsItsConnectionAgainWhileItIsFreeAndAnotherWhileItIsLent) {
    Pool pool;
    Fill(pool, 2);
    const FakeConnection* mine = &*pool.Take();
    EXPECT_EQ(&*pool.Take(), mine);

    const auto held = pool.Take();
    ASSERT_EQ(&*held, mine);
    const FakeConnection* other = nullptr;
    std::thread([&] { other = &*pool.Take(); }).join();
    EXPECT_NE(other, mine);
    // Its own still lent, the thread gets the one that is free.
    EXPECT_EQ(&*pool.Take(), other);
}

TEST(ConnectionPoolTest, AThreadWaitingWhileAllAreLentGetsTheFirstOneReturned) {
    Pool pool;
    Fill(pool, 1);
    const FakeConnection* only = nullptr;
    const FakeConnection* got = nullptr;
    std::thread waiter;
    {
        const auto held = pool.Take();
        only = &*held;
        waiter = std::thread([&] { got = &*pool.Take(); });
    }
    waiter.join();
    EXPECT_EQ(got, only);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
