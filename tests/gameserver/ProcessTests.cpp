// Real quorvane-server processes: one on SQLite, or two sharing one PostgreSQL database. One of
// them is killed with SIGKILL in the middle of play and started again.
#include "tests/gameserver/MatchCrowd.h"
#include "tests/gameserver/MatchServers.h"
#include "tests/gameserver/ScratchDatabase.h"
#include "tests/gameserver/ServerFixture.h"
#include "tests/gameserver/ServerProcess.h"

#include "tests/support/Waits.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace Quorvane::GameServer::Testing {
namespace {

class ProcessTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("quorvane-process-" + Foundation::NewRandomIdHex());
        std::filesystem::create_directories(_dir);
        if (GetParam() == Backend::Postgres) {
            _database = std::make_unique<ScratchDatabase>();
        }
        // One server for SQLite, two when a shared database was made above.
        for (size_t i = 0; i < (_database ? 2u : 1u); ++i) {
            _servers.push_back(Start(i));
        }
    }
    void TearDown() override {
        // The processes must be gone before their database is dropped and their directories are
        // deleted.
        _servers.clear();
        _database.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // The index fixes the data directory and the log file, so starting the same index again brings
    // a server up on the data its predecessor left. The secret is the same for all, which lets
    // tokens from before a kill, or from the other server, stay valid.
    std::unique_ptr<ServerProcess> Start(size_t index) {
        std::vector<std::string> options{
            "--data-dir", (_dir / std::to_string(index)).string(), "--secret", std::string(40, 'k'), "--threads", "4"};
        if (_database) {
            options.insert(options.end(), {"--db", _database->Url()});
        }
        return std::make_unique<ServerProcess>(options, _dir / ("server" + std::to_string(index) + ".log"));
    }

    // Read from the running processes at each call, so the answer is current after a server has
    // been replaced.
    std::vector<uint16_t> Ports() const {
        std::vector<uint16_t> ports;
        for (const auto& server : _servers) {
            ports.push_back(server->Port());
        }
        return ports;
    }

    std::filesystem::path _dir;
    std::unique_ptr<ScratchDatabase> _database;
    std::vector<std::unique_ptr<ServerProcess>> _servers;
};

// Plays several matches at once, kills a server in the middle, then checks that fresh clients can
// read back every command the old ones had seen acknowledged. After that the original players
// finish their matches against the restarted server.
TEST_P(ProcessTest, AKilledServerContinuesEveryMatchAndLosesNoAcknowledgedCommand) {
    constexpr int Matches = 12;
    auto crowd = SeatCrowd(Ports(), Matches, "oyuncu");

    // Every pair plays until each match has a command the server acknowledged (or is over); then
    // the first server is killed under them.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable progressed;
    int underWay = 0;
    std::vector<std::thread> playing;
    for (auto& match : crowd) {
        playing.emplace_back([&, m = match.get()] {
            // Makes sure each thread adds exactly one to `underWay`, however many commands follow.
            bool counted = false;
            while (!stop && !m->Over()) {
                m->Step();
                if (!counted && !m->players[0]->Acknowledged().empty()) {
                    counted = true;
                    const std::lock_guard lock(mutex);
                    ++underWay;
                    progressed.notify_all();
                }
            }
            // A match that ended, or was stopped, before a command was seen counts too; otherwise
            // the wait below could only run into its guard.
            if (!counted) {
                const std::lock_guard lock(mutex);
                ++underWay;
                progressed.notify_all();
            }
        });
    }
    {
        std::unique_lock lock(mutex);
        // A fatal assertion would return here with threads still joinable, and destroying those
        // ends the process. So a timeout is only recorded and the test goes on to the joins.
        EXPECT_TRUE(progressed.wait_for(lock, Quorvane::Testing::HangGuard, [&] { return underWay == Matches; }))
            << underWay << " of " << Matches << " matches got going";
    }
    // The kill comes before `stop`, so that it hits while the pairs are still playing.
    _servers[0]->Kill();
    stop = true;
    for (auto& thread : playing) {
        thread.join();
    }
    const auto unfinished = std::count_if(crowd.begin(), crowd.end(), [](const auto& m) { return !m->Over(); });
    // With every match already over, the kill would have interrupted nothing and the rest would
    // prove nothing.
    ASSERT_GT(unfinished, 0) << "every match ended before the kill";

    _servers[0] = Start(0);
    size_t acknowledged = 0;
    for (auto& match : crowd) {
        // Both players follow the same match, so the longer list counts for the pair: 7 and 6
        // commands add 7, not 13.
        acknowledged += std::max(match->players[0]->Acknowledged().size(), match->players[1]->Acknowledged().size());
        for (size_t side = 0; side < 2; ++side) {
            ApiClient& api = *match->apis[side];
            const PvpPlayer& player = *match->players[side];
            // Player i talks to server i % count (SeatCrowd); the restarted one has a new port.
            api.Connect(Ports()[side % _servers.size()]);
            // A new player has nothing remembered from before the kill, so whatever it lists after
            // entering and polling came from the server.
            PvpPlayer fresh(api);
            ASSERT_TRUE(fresh.Enter(player.MatchId()));
            fresh.Poll();
            const auto& known = player.Acknowledged();
            // The size check has to be fatal and come first, because the comparison below reads as
            // many entries from the fresh list as the old one holds. The fresh list may be longer,
            // but must begin with the same commands.
            ASSERT_GE(fresh.Acknowledged().size(), known.size());
            EXPECT_TRUE(std::equal(known.begin(), known.end(), fresh.Acknowledged().begin())) << player.MatchId();
        }
    }
    EXPECT_GT(acknowledged, 0u);
    std::printf("killed with %d of %d matches running; %zu acknowledged commands, every one of them kept\n",
                int(unfinished), Matches, acknowledged);

    // Steps run without pauses here; the bound keeps a match that never ends from hanging the
    // test, and the loop after it names such a match.
    for (int step = 0; step < 3000; ++step) {
        bool allOver = true;
        for (auto& match : crowd) {
            match->Step();
            ASSERT_FALSE(match->Diverged());
            allOver = allOver && match->Over();
        }
        if (allOver) {
            break;
        }
    }
    for (const auto& match : crowd) {
        EXPECT_TRUE(match->Over()) << match->players[0]->MatchId();
    }
}

// Paced like phones: a small version of the load benchmark, which must see every match end with
// the server's fingerprints matching.
TEST_P(ProcessTest, PacedMatchesAllEndInStepWithTheServer) {
    // Ten matches start 100 ms apart within the first second. One that is still running after 240
    // s is missing from `finished` and fails the test.
    auto crowd = SeatCrowd(Ports(), 10, "tempo");
    const LoadFigures figures = PlayPaced(crowd, std::chrono::seconds(240), [this] {
        // The CPU time of all servers is added up, as a pair's two players may be served by
        // different processes.
        double seconds = 0;
        for (const auto& server : _servers) {
            seconds += server->CpuSeconds();
        }
        return seconds;
    });
    std::printf("%d matches in %.1f s: %lld requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, server CPU %.1f ms per match\n",
                figures.matches, figures.seconds, static_cast<long long>(figures.requests), figures.requestsPerSecond,
                figures.p50Milliseconds, figures.p99Milliseconds, figures.cpuMillisecondsPerMatch);
    EXPECT_EQ(figures.finished, 10);
    EXPECT_EQ(figures.diverged, 0);
    EXPECT_GT(figures.requests, 0);
}

// The lockout holds across processes: guesses spread over every server still check five passwords.
TEST_P(ProcessTest, ConcurrentWrongSignInsOnEveryServerCheckAtMostFive) {
    httplib::Client client("127.0.0.1", _servers[0]->Port());
    const auto registered =
        client.Post("/api/auth/register", R"({"userName":"hedef","password":"secret1"})", "application/json");
    ASSERT_TRUE(registered && registered->status == 200);
    // All 64 guesses go out at once, so the counts below add up to every request: 5 checked and
    // refused, 59 turned away by the lockout. A limit kept separately in each process would let
    // more than 5 through with two servers.
    const std::vector<int> statuses =
        ConcurrentPosts(Ports(), 64, "/api/auth/login", R"({"userName":"hedef","password":"wrong-guess"})");
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 59);
}

INSTANTIATE_TEST_SUITE_P(Stores, ProcessTest, ::testing::ValuesIn(TestBackends()), BackendName);

} // namespace
} // namespace Quorvane::GameServer::Testing
