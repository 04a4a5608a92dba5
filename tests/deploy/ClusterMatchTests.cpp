// Two players play a whole match through HAProxy in front of three quorvane-server processes on
// one PostgreSQL database (deploy/cluster runs this binary), and one of the processes is killed
// with SIGKILL in the middle of it. HAProxy takes the dead process out and sends its requests to
// the others; the match must end on both devices with the same boards, and no command either
// device saw acknowledged may be missing afterwards.
#include "tests/app/TwoPlayers.h"

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace Quorvane::App::Testing {
namespace {

// The cluster deploy/cluster started: HAProxy's origin and the server processes' ids.
struct Cluster {
    std::string origin;
    std::vector<pid_t> servers;

    static Cluster FromEnvironment() {
        Cluster cluster;
        const char* origin = std::getenv("QUORVANE_CLUSTER_ORIGIN");
        const char* pids = std::getenv("QUORVANE_CLUSTER_SERVER_PIDS");
        cluster.origin = origin != nullptr ? origin : "";
        std::istringstream list(pids != nullptr ? pids : "");
        for (pid_t pid = 0; list >> pid;) {
            cluster.servers.push_back(pid);
        }
        return cluster;
    }
};

class ClusterMatchTest : public TwoPlayers {
protected:
    void SetUp() override {
        cluster = Cluster::FromEnvironment();
        if (cluster.origin.empty() || cluster.servers.size() != 3) {
            GTEST_SKIP() << "run under deploy/cluster run, which provides the cluster";
        }
    }
    // Every board `before` held is still there, with the same fingerprint, and the count of
    // applied commands never went back.
    static void ExpectNothingForgotten(const Device& device, const std::map<int32_t, std::string>& before) {
        EXPECT_FALSE(device.wentBack);
        for (const auto& [count, board] : before) {
            const auto now = device.boards.find(count);
            ASSERT_NE(now, device.boards.end()) << "after " << count << " commands";
            EXPECT_EQ(now->second, board) << "after " << count << " commands";
        }
    }

    Cluster cluster;
};

TEST_F(ClusterMatchTest, AMatchThroughTheLoadBalancerOutlivesAKilledServer) {
    ASSERT_NO_FATAL_FAILURE(MatchUp(cluster.origin, cluster.origin));
    std::map<int32_t, std::string> seenByA, seenByB;
    int32_t sinceAtKill = 0;
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(6, [&] {
        ASSERT_EQ(::kill(cluster.servers.front(), SIGKILL), 0);
        seenByA = a->boards;
        seenByB = b->boards;
        sinceAtKill = std::max(a->lastSince, b->lastSince);
    }));
    EXPECT_GT(sinceAtKill, 0);
    EXPECT_GT(a->lastSince, sinceAtKill) << "the match went on after the kill";
    ExpectSameBoards();
    ExpectNothingForgotten(*a, seenByA);
    ExpectNothingForgotten(*b, seenByB);
    ExpectOwnResult(*a);
    ExpectOwnResult(*b);
    EXPECT_NE(a->view->GameServer()->State()->youWon, b->view->GameServer()->State()->youWon);
}

} // namespace
} // namespace Quorvane::App::Testing
