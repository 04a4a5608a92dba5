/*
 * Starts, restarts and stops the in-process servers the match tests run against, and seats pairs
 * of players on them. The test parameter picks the store in SetUp, and whether `_database` exists
 * then decides how many servers StartServers creates. These servers read one manual clock, so a
 * test moves time for them together. NewPlayer hands out signed-in clients, and StartMatch takes
 * two of them from the queue into one match.
 */
#include "tests/gameserver/MatchServers.h"

#include "foundation/Random.h"
#include "gameserver/Crypto.h"

namespace Quorvane::GameServer::Testing {

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

std::vector<Backend> TestBackends() {
    if (TestPostgresServer().empty()) {
        return {Backend::Sqlite};
    }
    return {Backend::Sqlite, Backend::Postgres};
}

void MatchServers::SetUp() {
    ASSERT_TRUE(InitCrypto());
    if (GetParam() == Backend::Postgres) {
        _database = std::make_unique<ScratchDatabase>();
    }
    _dataDir = std::filesystem::temp_directory_path() / ("quorvane-pvp-" + Foundation::NewRandomIdHex());
    StartServers();
}

void MatchServers::TearDown() {
    // The servers stop before the scratch database and the directory they run on are removed.
    _apps.clear();
    _database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

void MatchServers::StartServers() {
    const size_t count = _database ? 2 : 1;
    // On a restart the old ports are noted before the servers are destroyed, and each new server
    // listens on its predecessor's port, so clients made earlier still reach it. On the first
    // start the list is empty and port 0 lets the system choose.
    std::vector<uint16_t> ports;
    for (const auto& app : _apps) {
        ports.push_back(app->Port());
    }
    _apps.clear();
    for (size_t i = 0; i < count; ++i) {
        ServerSettings settings;
        settings.listenPort = i < ports.size() ? ports[i] : 0;
        settings.dataDir = (_dataDir / std::to_string(i)).string();
        settings.database = _database ? _database->Url() : "";
        // Both servers need the same secret, or a token issued by one would be unknown to the other.
        settings.secret = std::string(40, 'k');
        settings.threads = 2;
        settings.accessLog = false;
        settings.ratePerAddress = 100000;
        settings.registrationsPerAddress = 1000000;
        settings.hashQueuePerShare = 1000000;
        settings.maxConnectionsPerAddress = 1000000;
        settings.ratePerToken = 100000;
        settings.passwordCost = PasswordHashCost::Fast();
        settings.seed = 11 + i;
        AppOverrides overrides;
        overrides.clock = &_clock;
        _apps.push_back(std::make_unique<App>(settings, std::move(overrides)));
        _apps.back()->Start();
    }
}

void MatchServers::Restart() { StartServers(); }

// Registration uses server `_nextServer`, and the returned client the one after it. With two
// servers the first player registers on 0 and talks to 1, the second the other way round; with one
// server both are the same.
std::unique_ptr<ApiClient> MatchServers::NewPlayer(const std::string& userName) {
    ApiClient registrar(_apps[_nextServer % _apps.size()]->Port(), "");
    const nlohmann::json body = {{"userName", userName}, {"email", ""}, {"password", "secret1"}};
    const Reply reply = registrar.Post("/api/auth/register", body.dump());
    EXPECT_EQ(reply.status, 200) << reply.text;
    ++_nextServer;
    return std::make_unique<ApiClient>(_apps[_nextServer % _apps.size()]->Port(), reply.body.value("token", ""));
}

// `a` queues first, which is what makes it team 0. A failed assertion returns from this method
// only, not from the test that called it.
void MatchServers::StartMatch(ApiClient& a, ApiClient& b, PvpPlayer& first, PvpPlayer& second) {
    const std::string team = R"({"characters":["NeonRay","IronBulk","ByteHex"]})";
    ASSERT_EQ(a.Post("/api/match/queue", team).status, 200);
    ASSERT_EQ(b.Post("/api/match/queue", team).status, 200);
    const std::string id = a.Get("/api/match/active").body.value("matchId", "");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(b.Get("/api/match/active").body.value("matchId", ""), id);
    ASSERT_TRUE(first.Enter(id));
    ASSERT_TRUE(second.Enter(id));
    ASSERT_EQ(first.YourTeam(), 0);
    ASSERT_EQ(second.YourTeam(), 1);
}

nlohmann::json MatchServers::Profile(ApiClient& player) {
    const Reply reply = player.Get("/api/player/profile");
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.body;
}

} // namespace Quorvane::GameServer::Testing
