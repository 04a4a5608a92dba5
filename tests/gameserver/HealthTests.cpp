// Liveness and readiness of a real server process whose store stops taking writes: a full disk on
// SQLite (the process's file size limit lowered under it), a database that is gone on PostgreSQL
// (connections refused and the server's own ended). Readiness fails meanwhile, failed requests
// change nothing, and once the store takes writes again readiness passes by itself.
#include "foundation/Random.h"
#include "tests/gameserver/MatchServers.h"
#include "tests/gameserver/ScratchDatabase.h"
#include "tests/gameserver/ServerFixture.h"
#include "tests/gameserver/ServerProcess.h"
#include "tests/support/Waits.h"

#include <libpq-fe.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace Quorvane::GameServer::Testing {
namespace {

// Runs one statement on the PostgreSQL cluster's own database, as its operator would.
void OnCluster(const std::string& sql) {
    // A refused connection needs no check of its own: PQexec on a bad connection gives a null
    // result, whose status reads as PGRES_FATAL_ERROR, so it ends in the throw below.
    PGconn* connection = PQconnectdb((TestPostgresServer() + "/postgres").c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const auto status = PQresultStatus(result);
    // Copied into a string before PQclear, which frees the text it points to.
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    // ALTER DATABASE ends in PGRES_COMMAND_OK and a SELECT in PGRES_TUPLES_OK, so both kinds of
    // statement pass.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw std::runtime_error(sql + ": " + error);
    }
}

// A file that does not exist yet reads as empty text, so a caller may poll a log before the server
// has created it.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReadinessTest : public ::testing::TestWithParam<Backend> {
protected:
    // The folder comes first because it holds the server's data and log, and the database before
    // the server because its URL goes on the command line. On SQLite _database stays null, and the
    // other methods tell the backends apart by that.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("quorvane-ready-" + Foundation::NewRandomIdHex());
        std::filesystem::create_directories(_dir);
        std::vector<std::string> options{"--data-dir", _dir.string(), "--quiet"};
        if (GetParam() == Backend::Postgres) {
            _database = std::make_unique<ScratchDatabase>();
            options.insert(options.end(), {"--db", _database->Url()});
        }
        _server = std::make_unique<ServerProcess>(options, _dir / "server.log");
        _client = std::make_unique<httplib::Client>("127.0.0.1", _server->Port());
    }
    // Runs against the order of SetUp, so that the server is gone before the database and the
    // folder it uses. The error code overload keeps a failed removal from throwing out of the
    // teardown.
    void TearDown() override {
        _client.reset();
        _server.reset();
        _database.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    // Takes what follows the last slash of the URL. It dereferences _database, so it may be called
    // on PostgreSQL only.
    std::string DatabaseName() const { return _database->Url().substr(_database->Url().rfind('/') + 1); }

    // The assertion inside ends only this method, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void RefuseWrites() {
        if (_database) {
            // New connections are shut out before the open ones are ended. The other way round the
            // server could connect again between the two statements.
            OnCluster("ALTER DATABASE " + DatabaseName() + " WITH ALLOW_CONNECTIONS false");
            OnCluster("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + DatabaseName() +
                      "'");
        } else {
            // Every file write past the first byte fails with EFBIG: the disk is full.
            const rlimit full{1, RLIM_INFINITY};
            ASSERT_EQ(::prlimit(_server->Pid(), RLIMIT_FSIZE, &full, nullptr), 0);
        }
    }
    // Nothing is sent to the server here and it is not restarted: it has to find out by itself
    // that its store is back.
    void TakeWritesAgain() {
        if (_database) {
            OnCluster("ALTER DATABASE " + DatabaseName() + " WITH ALLOW_CONNECTIONS true");
        } else {
            const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
            ASSERT_EQ(::prlimit(_server->Pid(), RLIMIT_FSIZE, &room, nullptr), 0);
        }
    }

    // Returns 0 when no answer came at all, which fails both the exact checks and the "500 or
    // more" one. Any method but "GET" is sent as a POST with an empty body.
    int Status(const std::string& path, const std::string& token = "", const char* method = "GET") {
        const auto result = std::string(method) == "GET" ? _client->Get(path, Bearer(token))
                                                         : _client->Post(path, Bearer(token), "", "application/json");
        return result ? result->status : 0;
    }

    std::filesystem::path _dir;
    std::unique_ptr<ScratchDatabase> _database;
    std::unique_ptr<ServerProcess> _server;
    std::unique_ptr<httplib::Client> _client;
};

TEST_P(ReadinessTest, AStoreThatTakesNoWritesFailsReadinessUntilItTakesThemAgain) {
    // The account has to exist before the store fails, since the purchase below needs its token.
    const auto registered =
        _client->Post("/api/auth/register", R"({"userName":"alici","password":"secret1"})", "application/json");
    ASSERT_TRUE(registered && registered->status == 200);
    const std::string token = nlohmann::json::parse(registered->body)["token"];
    EXPECT_EQ(Status("/readyz"), 200);

    ASSERT_NO_FATAL_FAILURE(RefuseWrites());
    EXPECT_EQ(Status("/readyz"), 503);
    // The backends may fail differently, so any 5xx will do, while a refusal such as 401 or 404
    // would not.
    EXPECT_GE(Status("/api/shop/buy/izotop_50?count=1", token, "POST"), 500);
    if (!_database) {
        EXPECT_EQ(Status("/healthz"), 200) << "reads go on: the process is alive";
    }

    ASSERT_NO_FATAL_FAILURE(TakeWritesAgain());
    // Polls with an empty step: asking /readyz is all the test does to bring readiness back.
    EXPECT_TRUE(Quorvane::Testing::StepUntil([] {}, [&] { return Status("/readyz") == 200; }))
        << "readiness never came back";
    EXPECT_EQ(Status("/api/shop/buy/izotop_50?count=1", token, "POST"), 200);
    const auto profile = _client->Get("/api/player/profile", Bearer(token));
    ASSERT_TRUE(profile && profile->status == 200);
    // One purchase costs 150 of the 500 credits, leaving 350. Had the failed one been charged too,
    // 200 would be left.
    EXPECT_EQ(nlohmann::json::parse(profile->body)["credits"], 500 - 150) << "the failed purchase charged nothing";
    if (_database) {
        // Quiet silences the access log only: each failure is there with its cause. (On SQLite the
        // full disk refused the log's writes as well.)
        const std::string log = ReadAll(_dir / "server.log");
        EXPECT_NE(log.find("GET /readyz answered 503: not ready"), std::string::npos) << log;
        EXPECT_NE(log.find("POST /api/shop/buy/{sku} answered 500"), std::string::npos) << log;
        // The password sent at registration must not reach the log, not even beside a failure's
        // cause.
        EXPECT_EQ(log.find("secret1"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadinessTest, ::testing::ValuesIn(TestBackends()), BackendName);

// As after a reboot where the database comes up second: the server tries again, says so, and
// starts once the database takes connections.
class PatientStartTest : public ::testing::TestWithParam<Backend> {};

TEST_P(PatientStartTest, AServerStartedBeforeItsDatabaseTakesConnectionsWaitsForIt) {
    if (GetParam() != Backend::Postgres) {
        GTEST_SKIP() << "an SQLite file is there at once";
    }
    const auto dir = std::filesystem::temp_directory_path() / ("quorvane-patient-" + Foundation::NewRandomIdHex());
    std::filesystem::create_directories(dir);
    const ScratchDatabase database;
    const std::string name = database.Url().substr(database.Url().rfind('/') + 1);
    OnCluster("ALTER DATABASE " + name + " WITH ALLOW_CONNECTIONS false");
    const auto log = dir / "server.log";
    // Opens the database from a second thread, because this one is busy constructing the
    // ServerProcess meanwhile. Waiting for "trying again" in the log proves that the server met
    // the closed database first. Should the wait run out, the database is opened all the same.
    std::thread opener([&] {
        Quorvane::Testing::StepUntil([] {}, [&] { return ReadAll(log).find("trying again") != std::string::npos; });
        OnCluster("ALTER DATABASE " + name + " WITH ALLOW_CONNECTIONS true");
    });
    std::unique_ptr<ServerProcess> server;
    // An exception must not leave the test before opener is joined, as destroying a joinable
    // std::thread ends the whole process. It is recorded as a failure, and the null server stops
    // the test after the join.
    try {
        server =
            std::make_unique<ServerProcess>(std::vector<std::string>{"--data-dir", dir.string(), "--db", database.Url(),
                                                                     "--store-connect-seconds", "120"},
                                            log);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    opener.join();
    ASSERT_TRUE(server);
    httplib::Client client("127.0.0.1", server->Port());
    const auto ready = client.Get("/readyz");
    EXPECT_TRUE(ready && ready->status == 200);
    EXPECT_NE(ReadAll(log).find("not currently accepting connections; trying again in 250 ms"), std::string::npos)
        << ReadAll(log);
    // Stopped by hand before its folder is removed. The database, declared earlier, outlives it in
    // any case.
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Stores, PatientStartTest, ::testing::ValuesIn(TestBackends()), BackendName);

} // namespace
} // namespace Quorvane::GameServer::Testing
