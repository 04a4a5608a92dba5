/*
 * Checks the order in which queued jobs come out and when a new one is refused. Each job is pushed
 * with a lane and the names of the shares it counts against, and a push answers false once a share
 * or the whole queue is full. Run pops and runs the jobs, and the names they note give the order
 * as one string.
 */
#include "gameserver/FairQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quorvane::GameServer {
namespace {

// A queue whose jobs record their names when run, so the order they come out in reads as text.
class FairQueueTest : public testing::Test {
protected:
    bool Push(const std::string& name, HashLane lane, std::vector<std::string> shares) {
        return _queue.Push([this, name] { _ran.push_back(name); }, lane, std::move(shares));
    }
    // The prefixes keep an address and an account with the same text from sharing places.
    bool SignIn(const std::string& name, const std::string& address, const std::string& account) {
        return Push(name, HashLane::SignIn, {"address:" + address, "account:" + account});
    }
    bool Register(const std::string& name, const std::string& address) {
        return Push(name, HashLane::Registration, {"address:" + address});
    }
    // Runs the next `count` jobs in turn and tells their names.
    std::string Run(size_t count) {
        _ran.clear();
        for (size_t i = 0; i < count; ++i) {
            // Pop gives nothing when the queue is empty, so a count larger than the queue, as in
            // Run(100), drains it.
            auto job = _queue.Pop();
            if (!job) {
                break;
            }
            (*job)();
        }
        std::string names;
        for (const std::string& name : _ran) {
            names += (names.empty() ? "" : " ") + name;
        }
        return names;
    }

    // Room for 64 jobs in all and 4 for each share; the tests on this queue stay below 64, so
    // their refusals come from the shares alone.
    FairQueue _queue{64, 4};
    std::vector<std::string> _ran;
};

TEST_F(FairQueueTest, AFloodFromOneAddressWaitsBehindItselfAndBeyondItsShareIsRefused) {
    int queued = 0;
    for (int i = 0; i < 10; ++i) {
        queued += SignIn("f" + std::to_string(i), "203.0.113.1", "victim" + std::to_string(i)) ? 1 : 0;
    }
    EXPECT_EQ(queued, 4) << "one address holds its own few places";
    ASSERT_TRUE(SignIn("ali", "198.51.100.7", "ali"));
    ASSERT_TRUE(SignIn("ayse", "198.51.100.8", "ayse"));
    EXPECT_EQ(Run(100), "f0 ali ayse f1 f2 f3") << "turns go round the addresses";
    EXPECT_TRUE(SignIn("again", "203.0.113.1", "x")) << "places free as jobs leave";
}

TEST_F(FairQueueTest, SignInsToOneAccountFromManyAddressesShareOnePlace) {
    int queued = 0;
    for (int i = 0; i < 10; ++i) {
        queued += SignIn("guess" + std::to_string(i), "203.0.113." + std::to_string(i), "veli") ? 1 : 0;
    }
    EXPECT_EQ(queued, 4);
    EXPECT_TRUE(SignIn("other", "203.0.113.1", "ali")) << "the account's share is full, not the addresses'";
}

TEST_F(FairQueueTest, ASignInGoesBeforeWaitingRegistrationsWhichStillGetEveryFourthTurn) {
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Register("r" + std::to_string(i), "203.0.113." + std::to_string(i)));
    }
    ASSERT_TRUE(SignIn("ali", "198.51.100.7", "ali"));
    EXPECT_EQ(Run(1), "ali") << "the one waiting sign-in is next, whatever the registrations";
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(SignIn("s" + std::to_string(i), "198.51.100." + std::to_string(i), "p" + std::to_string(i)));
    }
    // The count of turns goes on from the earlier run: ali s0 s1 r0, then s2 s3 s4 r1. After s5 no
    // sign-in waits, so the remaining registrations follow one another.
    EXPECT_EQ(Run(100), "s0 s1 r0 s2 s3 s4 r1 s5 r2 r3 r4 r5");
}

TEST_F(FairQueueTest, TheWholeQueueHasItsLimit) {
    FairQueue small(3, 4);
    int queued = 0;
    // Each job has an address of its own, so only the limit of 3 can refuse.
    for (int i = 0; i < 5; ++i) {
        queued += small.Push([] {}, HashLane::Registration, {"address:" + std::to_string(i)}) ? 1 : 0;
    }
    EXPECT_EQ(queued, 3);
    EXPECT_EQ(small.Size(), 3U);
    small.Clear();
    EXPECT_TRUE(small.Empty());
    EXPECT_FALSE(small.Pop());
}

} // namespace
} // namespace Quorvane::GameServer
