// The project's HAProxy configuration in front of a server, as players and an attacker on loopback
// meet it: the address a request counts under, and floods of connections from one source.
#include "gameserver/http/HttpServer.h"
#include "tests/gameserver/Balancer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace Quorvane::GameServer::Testing {
namespace {

class BalancerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Balancer::Available()) {
            GTEST_SKIP() << "haproxy is not installed (package haproxy)";
        }
        _folder =
            std::filesystem::temp_directory_path() / ("quorvane-balancer-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
        HttpServerOptions options;
        options.port = 0;
        options.threads = 2;
        options.trustedProxies = {"127.0.0.1"};
        // Every answer names the address the request counted under.
        _server = std::make_unique<HttpServer>(
            options, [](Request& r) { return Response::Json("{\"address\":\"" + r.remoteAddress + "\"}"); },
            [](const Request&, const Response&, double) {});
        _server->Start();
        _balancer = std::make_unique<Balancer>(_server->Port(), _folder / "haproxy.log");
    }
    void TearDown() override {
        _balancer.reset();
        _server.reset();
        std::filesystem::remove_all(_folder);
    }

    std::string Get(const std::string& source, const std::string& headers = "") {
        return ExchangeFrom(source, _balancer->Port(),
                            "GET /api/player/profile HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n");
    }

    std::filesystem::path _folder;
    std::unique_ptr<HttpServer> _server;
    std::unique_ptr<Balancer> _balancer;
};

TEST_F(BalancerTest, ARequestCountsUnderTheAddressItCameFromWhateverItsHeaderSays) {
    const char* written[] = {
        "",
        "X-Forwarded-For: 127.0.0.77\r\n",
        "X-Forwarded-For: 203.0.113.9, 127.0.0.77\r\n",
        "X-Forwarded-For: 127.0.0.77\r\nX-Forwarded-For: 203.0.113.9\r\n",
        "X-Forwarded-For: not an address\r\n",
    };
    for (const char* headers : written) {
        const std::string answer = Get("127.0.0.5", headers);
        EXPECT_NE(answer.find("{\"address\":\"127.0.0.5\"}"), std::string::npos) << headers << answer;
    }
}

// What the shipped configuration allows one source: connections open at once, requests in 10 s.
constexpr int ConnectionsPerSource = 256;
constexpr int RequestsPerSource = 1000;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST_F(BalancerTest, AnIdleFloodFromOneSourceHoldsNeitherTheDoorNorItsConnections) {
    std::vector<int> idle;
    for (int i = 0; i < ConnectionsPerSource + 40; ++i) {
        idle.push_back(IdleConnectionFrom("127.0.0.2", _balancer->Port()));
        ASSERT_GE(idle.back(), 0) << "connection " << i;
    }
    EXPECT_NE(Get("127.0.0.3").find("200 OK"), std::string::npos) << "another player is served meanwhile";
    // Beyond its source's limit a connection is closed as soon as it is accepted, without a word;
    // the kept ones never send a request, and the request time-out ends them with a 408.
    int refused = 0;
    int timedOut = 0;
    for (const int fd : idle) {
        const std::string answer = ReadUntilClosed(fd);
        refused += answer.empty() ? 1 : 0;
        timedOut += answer.find("HTTP/1.1 408") == 0 ? 1 : 0;
        ::close(fd);
    }
    EXPECT_EQ(refused, 40);
    EXPECT_EQ(timedOut, ConnectionsPerSource);
}

TEST_F(BalancerTest, ASourceBeyondItsRequestRateIsAnsweredTooManyRequests) {
    std::string pipelined;
    for (int i = 0; i < RequestsPerSource + 20; ++i) {
        pipelined += "GET /api/player/profile HTTP/1.1\r\nHost: x\r\n\r\n";
    }
    pipelined += "GET /api/player/profile HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const std::string answers = ExchangeFrom("127.0.0.4", _balancer->Port(), pipelined);
    const int answered = Count(answers, "HTTP/1.1 200");
    const int limited = Count(answers, "HTTP/1.1 429");
    EXPECT_LE(answered, RequestsPerSource);
    EXPECT_EQ(answered + limited, RequestsPerSource + 21);
    EXPECT_NE(answers.find("Çok fazla istek"), std::string::npos) << "the game's own refusal";
    EXPECT_NE(Get("127.0.0.3").find("200 OK"), std::string::npos) << "another source keeps its own rate";
}

} // namespace
} // namespace Quorvane::GameServer::Testing
