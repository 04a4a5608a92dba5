/*
 * Checks how requests are received, limited, answered and logged, partly over real loopback
 * connections and partly by calling single classes directly. Tests of whole routes use the
 * fixture's App, or start one of their own under the fixture's folder when they need a tighter
 * limit. Tests of addresses and connection caps run a bare HttpServer with a tiny handler instead.
 * Limits are set in the settings before Start, and since port 0 lets the system choose, the port
 * is read only afterwards. What happens on other threads is awaited by polling or latches, and the
 * log tests pass in the time themselves, so that none depends on a fixed sleep.
 */
#include "gameserver/AccessLog.h"
#include "gameserver/FailureLog.h"
#include "gameserver/WorkerPool.h"
#include "gameserver/http/HttpServer.h"
#include "tests/gameserver/ServerFixture.h"
#include "tests/support/Waits.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <latch>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Quorvane::GameServer::Testing {
namespace {

using nlohmann::json;

// Adds a raw socket to the fixture for requests that a proper HTTP client would not send, such as
// a garbled request line.
class HttpTest : public ServerFixture {
protected:
    // Sends bytes as they are on a fresh connection and returns everything the server answers
    // before it closes the connection (or two seconds pass).
    std::string Raw(const std::string& bytes) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(_app->Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The time-out holds for each recv on its own, so two silent seconds end the loop below.
        timeval timeout{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[4096];
        ssize_t got = 0;
        // Zero means that the server closed the connection and a negative value an error or the
        // time-out. Both end the loop, and what has arrived until then is returned.
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, size_t(got));
        }
        ::close(fd);
        return answer;
    }
    // Without a line break find gives npos and the whole answer is returned, so a missing answer
    // stays an empty string and matches no status line.
    static std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
};

TEST_F(HttpTest, MalformedBodiesAnswerJsonErrors) {
    const std::string token = Register("kotu");
    // Nesting counts the enclosing object too: this one makes 1 + 33 = 34 levels in the login body
    // and is refused, while deepOk makes 1 + 31 = 32 and has to pass.
    const std::string deep = std::string(33, '[') + std::string(33, ']');
    const std::string deepOk = "{\"displayName\":\"abc\",\"x\":" + std::string(31, '[') + std::string(31, ']') + "}";
    // Besides broken JSON the cases cover well-formed JSON of the wrong type. The number
    // 4294967296 is 2^32, one more than 32 unsigned bits hold: cut down to them it would turn into
    // 0 instead of being refused.
    struct Case {
        const char* path;
        std::string body;
        int status;
    } cases[] = {
        {"/api/auth/register", "", 400},
        {"/api/auth/register", "not json", 400},
        {"/api/auth/register", "[1,2]", 400},
        {"/api/auth/register", R"({"userName":5,"password":"secret1"})", 400},
        {"/api/auth/register", R"({"userName":"abc","password":"secret1")", 400},
        {"/api/auth/register", "{\"userName\":\"ab\xff\",\"password\":\"secret1\"}", 400}, // not UTF-8
        {"/api/auth/login", "{\"userName\":" + deep + "}", 400},
        {"/api/account/display-name", deepOk, 200},
        {"/api/match/solo/report", R"({"setupId":"x","commands":[{"kind":"1"}]})", 400},
        {"/api/match/solo/report", R"({"setupId":"x","commands":[{"kind":4294967296}]})", 400},
        {"/api/match/solo/report", R"({"setupId":"x","commands":{}})", 400},
        {"/api/match/solo/report", R"({"setupId":"x","surrendered":"yes"})", 400},
        {"/api/player/setup", R"({"team":[1,2,3]})", 400},
        {"/api/forge/synthesize", R"({"itemKey":null,"token":null})", 400},
    };
    for (const Case& c : cases) {
        // The token goes along on every route, so that those which need a sign-in get as far as
        // the body instead of answering 401.
        const Reply reply = Post(c.path, c.body, token);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body;
        if (c.status != 200) {
            EXPECT_FALSE(reply.Error().empty()) << reply.text;
        }
    }
}

TEST_F(HttpTest, LimitsAndUnknownsAnswerFittingStatuses) {
    const std::string token = Register("sinir");
    // One byte over 64 KiB is refused for its size. The next body is 65534 spaces and "{}",
    // exactly 65536 bytes, so it is read as an empty object and fails as a sign-in with 401, not
    // as too large.
    EXPECT_EQ(Post("/api/auth/login", std::string(64 * 1024 + 1, ' ')).status, 413);
    EXPECT_EQ(Post("/api/auth/login", std::string(64 * 1024 - 2, ' ') + "{}").status, 401) << "64 KiB is allowed";
    // An empty auth sends no Authorization header at all. The cases keep apart a path that does
    // not exist (404), a known path with the wrong method (405), a broken percent escape (400) and
    // an empty path segment (404).
    struct Case {
        const char* method;
        const char* path;
        const char* auth;
        int status;
    } cases[] = {
        {"GET", "/api/player/profile", "", 401},
        {"GET", "/api/player/profile", "Bearer nonsense", 401},
        {"GET", "/api/player/profile", "Basic abc", 401},
        {"GET", "/api/nothing", "", 404},
        {"GET", "/api/auth/login", "", 405},
        {"GET", "/api/player/rewards/%zz/claim", "", 400},
        {"POST", "/api/player/rewards//claim", "", 404},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (*c.auth) {
            headers.emplace("Authorization", c.auth);
        }
        const auto result = std::string(c.method) == "GET" ? _client->Get(c.path, headers)
                                                           : _client->Post(c.path, headers, "", "application/json");
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path;
        // Parsing without exceptions turns a body that is not JSON into a discarded value, which
        // contains nothing, so the check fails with the body shown instead of throwing.
        EXPECT_TRUE(json::parse(result->body, nullptr, false).contains("error")) << result->body;
    }
    EXPECT_EQ(StatusLine(Raw("GARBAGE\r\n\r\n")), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(StatusLine(Raw("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: zz\r\n\r\n")), "HTTP/1.1 400 Bad Request");
    // Two requests on one connection: keep-alive.
    const std::string twice =
        Raw("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Each /healthz answer holds one opening brace, so two of them mean two answers. The second
    // request asks for the connection to be closed, which ends Raw without its time-out.
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '{'), 2) << twice;
}

TEST_F(HttpTest, RateLimitsAnswerTooManyRequests) {
    ServerSettings settings;
    settings.listenPort = 0;
    // A folder of its own keeps this App's store apart from that of the fixture's running App.
    settings.dataDir = (_dataDir / "limited").string();
    settings.accessLog = false;
    settings.ratePerAddress = 5;
    settings.passwordCost = PasswordHashCost::Fast();
    App limited(settings);
    limited.Start();
    httplib::Client client("127.0.0.1", limited.Port());
    int refused = 0;
    std::string text;
    for (int i = 0; i < 20; ++i) {
        // Sent without a token on purpose: requests that are turned away use up the allowance as
        // well.
        const auto result = client.Get("/api/player/profile");
        if (result && result->status == 429) {
            ++refused;
            text = json::parse(result->body)["error"];
        }
    }
    // Twenty requests against a burst of ten leave ten to refuse. Asking for five only allows for
    // a slow run, in which a whole second passes and five more get through.
    EXPECT_GE(refused, 5) << "a burst of ten, then five a second";
    EXPECT_EQ(text, "Çok fazla istek gönderildi. Biraz bekle.");
    EXPECT_EQ(client.Get("/healthz")->status, 429) << "monitoring counts like any other route";
}

TEST_F(HttpTest, OneAddressOpensOnlyItsHourOfAccounts) {
    ServerSettings settings;
    settings.listenPort = 0;
    settings.dataDir = (_dataDir / "registrations").string();
    settings.accessLog = false;
    // Set far out of reach, so that a 429 can come from the registration limit alone.
    settings.ratePerAddress = 100000;
    settings.registrationsPerAddress = 3;
    settings.passwordCost = PasswordHashCost::Fast();
    App limited(settings);
    limited.Start();
    httplib::Client client("127.0.0.1", limited.Port());
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        const std::string body = R"({"userName":"yeni)" + std::to_string(i) + R"(","password":"secret1"})";
        statuses.push_back(client.Post("/api/auth/register", body, "application/json")->status);
    }
    // With three allowed, the fourth and fifth registrations are refused although their names are
    // free.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    const auto signIn =
        client.Post("/api/auth/login", R"({"userName":"yeni0","password":"secret1"})", "application/json");
    EXPECT_EQ(signIn->status, 200) << "signing in is not registering";
}

// Behind a balancer every connection comes from its address: the balancer's X-Forwarded-For
// names the player, and is believed from a trusted balancer only.
TEST(Balancer, ATrustedBalancerNamesEachPlayersAddress) {
    // The handler answers with the address the server has settled on for the request, which makes
    // that decision visible to the test.
    const auto serve = [](std::vector<std::string> trusted) {
        HttpServerOptions options;
        options.port = 0;
        options.threads = 1;
        options.maxConnectionsPerAddress = 1;
        options.trustedProxies = std::move(trusted);
        auto server = std::make_unique<HttpServer>(
            options,
            [](Request& r) {
                return Response::Json(json{{"address", r.remoteAddress}}.dump());
            },
            [](const Request&, const Response&, double) {});
        server->Start();
        return server;
    };
    // Each string is one X-Forwarded-For line, in the order sent.
    const auto seenAs = [](HttpServer& server, const std::vector<std::string>& lines) {
        httplib::Client client("127.0.0.1", server.Port());
        httplib::Headers headers;
        for (const std::string& line : lines) {
            headers.emplace("X-Forwarded-For", line);
        }
        const auto result = client.Get("/", headers);
        return result ? json::parse(result->body).value("address", "") : "unanswered";
    };

    const auto untrusted = serve({});
    EXPECT_EQ(seenAs(*untrusted, {"203.0.113.7"}), "127.0.0.1") << "a header a player wrote changes nothing";

    const auto behind = serve({"::ffff:127.0.0.1"}); // written any way, it is the same address
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"203.0.113.7"}, "203.0.113.7"},
        {{"spoofed, 203.0.113.7"}, "203.0.113.7"}, // the balancer's own entry is the last one
        // The balancer adds a line of its own below the one the player wrote.
        {{"127.0.0.77", "203.0.113.7"}, "203.0.113.7"},
        {{"127.0.0.77, 10.0.0.1", "203.0.113.7, 198.51.100.2"}, "198.51.100.2"},
        {{"127.0.0.77", "not an address"}, "127.0.0.1"},
        {{"not an address"}, "127.0.0.1"},
        {{""}, "127.0.0.1"},
    };
    for (const auto& [lines, address] : cases) {
        EXPECT_EQ(seenAs(*behind, lines), address) << lines.front() << " / " << lines.back();
    }

    // The per-address connection cap (one here) holds players, not the balancer that carries them.
    std::vector<std::unique_ptr<httplib::Client>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(std::make_unique<httplib::Client>("127.0.0.1", behind->Port()));
        kept.back()->set_keep_alive(true);
        const auto result = kept.back()->Get("/");
        EXPECT_TRUE(result && result->status == 200) << "connection " << i;
    }
    // A trusted proxy has to be given as an address. A host name throws here, rather than being
    // ignored and leaving the balancer untrusted.
    EXPECT_THROW(serve({"haproxy.local"}), std::invalid_argument);
}

TEST(ForwardedClient, TakesTheLastEntryWhenItIsAnAddress) {
    // IPv6 addresses are cut to their first four groups, so 2001:db8:0:0:ffff:1:2:3 and
    // 2001:db8::1 count as one client, while 2001:db8:0:1::1 is another. A zone such as %1 is
    // dropped. An empty last entry, a host name or an address with a port gives an empty result,
    // not the entry before it.
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"spoofed, 203.0.113.7", "203.0.113.7"},
        {" 203.0.113.7 ", "203.0.113.7"},
        {"2001:db8::1", "2001:db8::/64"},
        {"2001:db8:0:0:ffff:1:2:3", "2001:db8::/64"}, // one /64 is one subscriber
        {"2001:db8:0:1::1", "2001:db8:0:1::/64"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"fe80::1%1", "fe80::/64"},
        {"203.0.113.7, ", ""},
        {"", ""},
        {"example.org", ""},
        {"203.0.113.7:5000", ""},
    };
    for (const auto& [header, client] : cases) {
        EXPECT_EQ(ForwardedClient(header), client) << header;
    }
}

TEST_F(HttpTest, ConnectionCapsHoldBackOrCloseTheConnectionsBeyondThem) {
    ServerSettings settings;
    settings.listenPort = 0;
    settings.dataDir = (_dataDir / "capped").string();
    settings.accessLog = false;
    settings.passwordCost = PasswordHashCost::Fast();
    settings.maxConnectionsPerAddress = 2;
    App capped(settings);
    capped.Start();
    std::vector<std::unique_ptr<httplib::Client>> kept;
    for (int i = 0; i < 2; ++i) {
        kept.push_back(std::make_unique<httplib::Client>("127.0.0.1", capped.Port()));
        kept.back()->set_keep_alive(true);
        // The answer proves that the server has accepted and counted this connection before the
        // next one is opened.
        ASSERT_EQ(kept.back()->Get("/healthz")->status, 200);
    }
    httplib::Client third("127.0.0.1", capped.Port());
    EXPECT_FALSE(third.Get("/healthz")) << "a third connection from one address is closed unanswered";
    // Asked over a connection that is already open, because a new one would be refused by the very
    // cap under test.
    const auto metrics = kept[0]->Get("/metrics");
    ASSERT_TRUE(metrics);
    // The line breaks on both sides tie the match to a whole line, so that a value of 20 does not
    // pass for 2.
    EXPECT_NE(metrics->body.find("\nquorvane_open_connections 2\n"), std::string::npos);
    EXPECT_NE(metrics->body.find("\nquorvane_connections_refused_by_address_total 1\n"), std::string::npos);
    kept.pop_back();
    // The closed connection's place is freed once the server has seen it go.
    bool answered = false;
    // Each step tries once more, and refused attempts are simply repeated. The check reads only
    // the flag, so no extra request is sent by it.
    EXPECT_TRUE(Quorvane::Testing::StepUntil(
        [&] {
            const auto result = third.Get("/healthz");
            answered = result && result->status == 200;
        },
        [&] { return answered; }));
}

// A plain connection to a local port that sends nothing.
int IdleConnection(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The caller owns the descriptor and has to close it.
    return fd;
}

// Whether the server has closed the connection, without waiting.
bool ClosedNow(int fd) {
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    // Zero is an orderly close by the server. EAGAIN or EWOULDBLOCK means open with nothing to
    // read, and any other error, such as a reset, counts as closed.
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// At the overall cap idle connections would hold a new player back until the idle time-out: the
// one idle longest (here, those that never sent a request, oldest first) is closed to make room.
TEST(ConnectionCap, AtTheCapTheConnectionIdleLongestMakesRoom) {
    HttpServerOptions options;
    options.port = 0;
    options.threads = 2;
    // Five idle connections and the player's fill the six places exactly, so each newcomer needs
    // one to be given up.
    options.maxConnections = 6;
    options.idleTimeout = std::chrono::minutes(10); // only the cap closes anything here
    HttpServer server(
        options, [](Request&) { return Response::Json("{}"); }, [](const Request&, const Response&, double) {});
    server.Start();
    // The server counts connections on its own threads, so the number is polled rather than read
    // once.
    const auto openAre = [&](size_t count) {
        return Quorvane::Testing::StepUntil([] {}, [&] { return server.Connections().open == count; });
    };
    std::vector<int> idle;
    for (size_t i = 0; i < 5; ++i) {
        idle.push_back(IdleConnection(server.Port()));
        ASSERT_TRUE(openAre(i + 1)); // accepted one after another, so their order is known
    }
    httplib::Client player("127.0.0.1", server.Port());
    player.set_keep_alive(true);
    // This request makes the player's connection the one used last, though it is also the newest.
    // The idle ones have never asked for anything.
    ASSERT_EQ(player.Get("/")->status, 200);

    std::vector<std::unique_ptr<httplib::Client>> newcomers;
    for (size_t count = 1; count <= 2; ++count) {
        newcomers.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.Port()));
        newcomers.back()->set_keep_alive(true);
        // Long enough for a slow machine, yet shorter than the ten minutes of idleTimeout: a
        // newcomer let in only by that time-out would fail here.
        newcomers.back()->set_read_timeout(std::chrono::minutes(3));
        const auto result = newcomers.back()->Get("/");
        ASSERT_TRUE(result && result->status == 200) << "newcomer " << count;
        // The eviction runs on the evicted connection's own thread, maybe after the answer.
        ASSERT_TRUE(Quorvane::Testing::StepUntil([] {}, [&] { return server.Connections().evictedIdle == count; }));
        // The first newcomer costs idle connection 0 its place and the second number 1 as well.
        // Numbers 2 to 4 have to stay open throughout.
        for (size_t i = 0; i < idle.size(); ++i) {
            EXPECT_EQ(ClosedNow(idle[i]), i < count) << "idle connection " << i << ", newcomer " << count;
        }
        ASSERT_TRUE(openAre(6)); // still at the cap
    }
    EXPECT_EQ(player.Get("/")->status, 200) << "the player who asked last is kept";
    for (const int fd : idle) {
        ::close(fd);
    }
}

// A flood of cheap requests must not fill the disk through the log: past a second's budget lines
// are counted and left out, and the next second says how many.
TEST(AccessLogBudget, LinesNameTheClientAndASecondKeepsOnlyItsBudget) {
    // The process id keeps test runs going on side by side from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("quorvane-access-" + std::to_string(::getpid()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ManualClock clock(1767225600); // 2026-01-01T00:00:00Z
    Request request;
    request.method = "GET";
    request.route = "/healthz";
    request.remoteAddress = "203.0.113.7";
    {
        // The budget is 1000 bytes a second. The log lives in a block of its own, so that it is
        // gone before its descriptor is closed and the file read.
        AccessLog log(clock, fd, 1000);
        for (int i = 0; i < 100; ++i) {
            // 0.015625 is 1/64, which a double holds exactly, so the line shows 15625us without
            // any rounding.
            log.Write(request, 200, 0.015625);
        }
        // The clock moves only here, so all hundred lines above fall into one second. The next
        // write opens a new one and brings out the note.
        clock.Advance(1);
        log.Write(request, 200, 0.015625);
    }
    ::close(fd);
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    std::filesystem::remove(path);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines.front(), "2026-01-01T00:00:00Z 203.0.113.7 GET /healthz 200 15625us");
    const size_t kept = lines.size() - 2; // the note and the next second's line follow
    // A line has 57 characters, so the bound is 1057 and at most 18 lines (1026) fit under it. The
    // last line may overrun the budget but no further one may follow. With 18 kept, the note has
    // to say 82.
    EXPECT_LT(kept * lines.front().size(), 1000U + lines.front().size());
    EXPECT_EQ(lines[kept], "2026-01-01T00:00:01Z access log: " + std::to_string(100 - kept) +
                               " lines left out, over the budget of a second");
    EXPECT_EQ(lines.back(), "2026-01-01T00:00:01Z 203.0.113.7 GET /healthz 200 15625us");
}

TEST(WorkerPool, AFullQueueRefusesFurtherJobs) {
    WorkerPool pool(1, 1, 1);
    // The first job reports through started that it has left the queue. Without that wait it might
    // still fill the only waiting place, and the next job would be refused too early.
    std::latch started(1);
    std::latch release(1);
    const auto submit = [&pool](std::function<void()> job) {
        return pool.TrySubmit(std::move(job), HashLane::SignIn, {"address:127.0.0.1"});
    };
    ASSERT_TRUE(submit([&] {
        started.count_down();
        release.wait();
    }));
    started.wait(); // the one thread is busy now
    std::atomic<int> ran{0};
    EXPECT_TRUE(submit([&] { ++ran; })) << "one may wait";
    EXPECT_FALSE(submit([&] { ++ran; })) << "the second waiting one is refused";
    release.count_down();
    std::latch done(1);
    // Retried because the place frees up only once the thread has taken the waiting job. The
    // refused attempts leave nothing behind.
    while (!submit([&] { done.count_down(); })) {
        std::this_thread::yield(); // the queue frees as soon as the thread takes the next job
    }
    done.wait();
    // The single thread has finished the waiting job before it runs the last one, so the count is
    // final. It is 1 because the refused job never ran.
    EXPECT_EQ(ran, 1);
}

TEST_F(HttpTest, AFullHashingQueueAnswersBusyAndEveryOtherRequestGoesOn) {
    ServerSettings settings;
    settings.listenPort = 0;
    settings.dataDir = (_dataDir / "busy").string();
    settings.accessLog = false;
    // This limit and registrationsPerAddress are set high, so that no 429 gets among the answers
    // counted below.
    settings.ratePerAddress = 100000;
    settings.hashThreads = 1;
    settings.hashQueue = 1; // the secure hash cost: each sign-up holds the one thread a while
    settings.registrationsPerAddress = 1000;
    App busy(settings);
    busy.Start();
    const std::vector<int> statuses =
        ConcurrentPosts({busy.Port()}, 32, "/api/auth/register", R"({"userName":"ayni","password":"secret1"})");
    const auto count = [&](int status) { return std::count(statuses.begin(), statuses.end(), status); };
    EXPECT_EQ(count(200), 1) << "one account of the name";
    EXPECT_GT(count(503), 0) << "thirty-two at once overflow a queue of one";
    // The three counts have to make up all 32, so any other status, or a request without an
    // answer, fails the test.
    EXPECT_EQ(count(200) + count(409) + count(503), 32);
    httplib::Client client("127.0.0.1", busy.Port());
    const auto answer =
        client.Post("/api/auth/register", R"({"userName":"ayni","password":"secret1"})", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 409) << "a taken name is refused before any hashing";
}

TEST_F(HttpTest, DownloadsServeOnlyPlainNamesInsideTheFolder) {
    const auto folder = _dataDir / "indir";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "surum.json") << R"({"surum":"1.4.2","enAz":"","not":""})";
    std::ofstream(_dataDir / "outside.txt") << "secret";
    // The link has a plain name inside the folder but leads out of it, so checking the name alone
    // would not be enough to refuse it.
    std::filesystem::create_symlink(_dataDir / "outside.txt", folder / "link.txt");
    const Reply manifest = Get("/indir/surum.json");
    EXPECT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.body["surum"], "1.4.2");
    // The names try an escaped slash, a link, a hidden file, a file that is not there, escaped
    // dots and a plain step upwards. All get the same 404, so the answer does not tell which of
    // them exist.
    for (const char* path : {"/indir/..%2Foutside.txt", "/indir/link.txt", "/indir/.hidden", "/indir/quorvane.apk",
                             "/indir/%2e%2e", "/indir/../server.secret"}) {
        const Reply reply = Get(path);
        EXPECT_EQ(reply.status, 404) << path;
        // This finds the content of outside.txt, and also an error that repeats the requested
        // path, since one of them ends in server.secret.
        EXPECT_EQ(reply.text.find("secret"), std::string::npos);
    }
}

TEST_F(HttpTest, MetricsCountRoutesWithoutSecrets) {
    const std::string token = Register("metrik");
    Get("/api/player/profile", token);
    Post("/api/auth/forgot", R"({"account":"metrik"})");
    EXPECT_EQ(Get("/healthz").status, 200);
    const auto metrics = _client->Get("/metrics");
    ASSERT_TRUE(metrics);
    // The profile is fetched exactly once above, hence the count of 1 for its route and status.
    EXPECT_NE(metrics->body.find(
                  "quorvane_http_requests_total{method=\"GET\",route=\"/api/player/profile\",status=\"200\"} 1"),
              std::string::npos)
        << metrics->body;
    EXPECT_NE(metrics->body.find("quorvane_http_request_duration_seconds_bucket"), std::string::npos);
    EXPECT_NE(metrics->body.find("quorvane_active_solo_matches 0"), std::string::npos);
    // The token was sent with a counted request, so it would show up here if headers found their
    // way into the labels.
    EXPECT_EQ(metrics->body.find(token), std::string::npos);
}

// A store that fails every request writes at most ten lines a second; the next line written says
// how many were left out. Causes keep their first line only.
TEST(FailureLog, WritesTenLinesASecondAndCountsTheRest) {
    std::vector<std::string> lines;
    // The log hands its finished lines to this function, which lets the test read them without a
    // file.
    FailureLog log([&](const std::string& line) { lines.push_back(line); });
    Request request;
    request.method = "POST";
    request.route = "/api/shop/buy/{sku}";
    const auto start = FailureLog::Clock::time_point{} + std::chrono::hours(1);
    // The 25 failures lie within 24 milliseconds of one second: ten are written and 15 only
    // counted. The time is passed in, so nothing has to wait.
    for (int i = 0; i < 25; ++i) {
        // FirstLine cuts the cause at the line break, which keeps the DETAIL part with its user
        // name out of the log.
        log.Write(request, 500, FirstLine("disk I/O error\nDETAIL: Key (user_name_key)=(alice)"),
                  start + std::chrono::milliseconds(i));
    }
    ASSERT_EQ(lines.size(), size_t(FailureLog::PerSecond));
    EXPECT_EQ(lines.front(), "quorvane-server: POST /api/shop/buy/{sku} answered 500: disk I/O error");
    // Exactly one second after the first failure a new budget begins, and this line carries the
    // count of 25 - 10 = 15.
    log.Write(request, 503, "store busy", start + std::chrono::seconds(1));
    ASSERT_EQ(lines.size(), size_t(FailureLog::PerSecond) + 1);
    EXPECT_EQ(lines.back(), "quorvane-server: POST /api/shop/buy/{sku} answered 503: store busy "
                            "(15 failures before it left out of the log)");
}

} // namespace
} // namespace Quorvane::GameServer::Testing
