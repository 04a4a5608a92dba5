// The project's HAProxy configuration in front of a server, as players and an attacker on loopback
// meet it: the address a request counts under, and floods of connections from one source.
#include "gameserver/http/HttpServer.h"
#include "tests/gameserver/Balancer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace Quorvane::GameServer::Testing {
namespace {

class BalancerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Balancer::Available()) {
            GTEST_SKIP() << "haproxy is not installed (package haproxy)";
        }
        _folder = std::filesystem::temp_directory_path() /
                  ("quorvane-balancer-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
        HttpServerOptions options;
        options.port = 0;
        options.threads = 2;
        options.trustedProxies = {"127.0.0.1"};
        // Every answer names the address the request counted under.
        _server = std::make_unique<HttpServer>(
            options, [](Request& r) { return Response::Json("{\"address\":\"" + r.remoteAddress + "\"}"); },
            [](const Request&, int, double) {});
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

} // namespace
} // namespace Quorvane::GameServer::Testing
