// A real server stopped with SIGTERM while it holds requests: every request it had read (or that
// waited in its connection's buffer) is answered, on a connection that then closes; idle
// connections close; the process ends cleanly.
#include "foundation/Random.h"
#include "tests/gameserver/ServerProcess.h"
#include "tests/support/Waits.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {
namespace {

std::string PostText(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Everything the server sends until it closes the connection (bounded by the hang guard).
std::string ReadToEnd(int fd) {
    const timeval guard{std::chrono::seconds(Quorvane::Testing::HangGuard).count(), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) {
        text.append(chunk, size_t(got));
    }
    return text;
}

TEST(StoppedServer, ASigtermUnderLoadAnswersWhatItReadAndClosesIdleConnections) {
    const auto dir = std::filesystem::temp_directory_path() / ("quorvane-drain-" + Foundation::NewRandomIdHex());
    std::filesystem::create_directories(dir);
    ServerProcess server({"--data-dir", dir.string(), "--quiet"}, dir / "server.log");

    // Answers held 0.4 s by the server's own timer, and sign-ups that wait for the hashing threads.
    std::vector<std::string> requests(40, PostText("/api/auth/forgot", R"({"account":"kimse"})"));
    for (int i = 0; i < 4; ++i) {
        requests.push_back(
            PostText("/api/auth/register", R"({"userName":"yeni)" + std::to_string(i) + R"(","password":"secret1"})"));
    }
    constexpr int Idle = 10;
    std::vector<int> busy;
    std::vector<int> idle;
    for (size_t i = 0; i < requests.size(); ++i) {
        busy.push_back(Connect(server.Port()));
    }
    for (int i = 0; i < Idle; ++i) {
        idle.push_back(Connect(server.Port()));
    }
    // Every connection accepted, so none waits in the listen backlog when the server stops.
    httplib::Client metrics("127.0.0.1", server.Port());
    const double all = double(busy.size() + idle.size() + 1);
    ASSERT_TRUE(
        Quorvane::Testing::StepUntil([] {}, [&] { return Metric(metrics, "quorvane_open_connections") >= all; }));
    for (size_t i = 0; i < busy.size(); ++i) {
        ASSERT_EQ(::send(busy[i], requests[i].data(), requests[i].size(), MSG_NOSIGNAL), ssize_t(requests[i].size()));
    }

    ASSERT_EQ(::kill(server.Pid(), SIGTERM), 0);
    for (size_t i = 0; i < busy.size(); ++i) {
        const std::string answer = ReadToEnd(busy[i]);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "request " << i << ": " << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << "request " << i;
        ::close(busy[i]);
    }
    for (const int fd : idle) {
        EXPECT_EQ(ReadToEnd(fd), "") << "an idle connection is closed without an answer";
        ::close(fd);
    }
    const int status = server.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
