// A real server process run out of file descriptors by a crowd of connections: it keeps serving the
// connections it has, idles while it cannot accept, and takes new ones again once the crowd leaves.
#include "foundation/Random.h"
#include "tests/gameserver/ServerProcess.h"
#include "tests/support/Waits.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <regex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Quorvane::GameServer::Testing {
namespace {

int OpenDescriptors(pid_t pid) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        ++count;
    }
    return count;
}

TEST(ConnectionFlood, OutOfDescriptorsTheServerIdlesServesItsConnectionsAndRecovers) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime opens a pipe to check memory before a virtual call; with no descriptor
    // left it takes every such call for a fault and stops the server.
    GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
    const auto dir = std::filesystem::temp_directory_path() / ("quorvane-flood-" + Foundation::NewRandomIdHex());
    std::filesystem::create_directories(dir);
    {
        ServerProcess server({"--data-dir", dir.string(), "--threads", "2", "--secret", std::string(40, 'k')},
                             dir / "server.log");
        httplib::Client kept("127.0.0.1", server.Port());
        kept.set_keep_alive(true);
        ASSERT_EQ(kept.Get("/healthz")->status, 200);

        // A handful of descriptors to spare, then a crowd far larger than that.
        const rlimit low{rlim_t(OpenDescriptors(server.Pid()) + 6), rlim_t(OpenDescriptors(server.Pid()) + 6)};
        ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, &low, nullptr), 0);
        std::vector<int> crowd;
        for (int i = 0; i < 64; ++i) {
            const int fd = Connect(server.Port());
            if (fd >= 0) {
                crowd.push_back(fd);
            }
        }
        std::string first;
        ASSERT_TRUE(server.WaitForLog(R"(accepting paused, .* \(pause ([0-9]+)\))", &first))
            << "accepting never ran out of descriptors";

        // Five pauses take half a second at least; a server retrying at once would burn all of it.
        const double cpuBefore = server.CpuSeconds();
        ASSERT_TRUE(server.WaitForLog(R"(\(pause )" + std::to_string(std::stoi(first) + 5) + R"(\))"));
        const double cpuUsed = server.CpuSeconds() - cpuBefore;
        EXPECT_LT(cpuUsed, 0.25) << "CPU seconds over five pauses of 100 ms";
        EXPECT_GE(Metric(kept, "quorvane_accept_pauses_total"), std::stoi(first) + 5) << "the metric counts them";
        EXPECT_EQ(kept.Get("/healthz")->status, 200) << "the connections it has are served on";

        for (int fd : crowd) {
            ::close(fd);
        }
        // The limit stays low: the server frees what the crowd held and accepts again by itself.
        // A new connection waits in the backlog until the next retry takes it.
        httplib::Client fresh("127.0.0.1", server.Port());
        fresh.set_read_timeout(Quorvane::Testing::HangGuard);
        const auto result = fresh.Get("/healthz");
        ASSERT_TRUE(result && result->status == 200);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
