// A real server killed with SIGKILL in the middle of a burst of purchases: the database passes
// SQLite's integrity check and every purchase the server acknowledged is still there. While a server
// runs, no other program opens its database.
#include "foundation/Random.h"
#include "tests/gameserver/ServerFixture.h"
#include "tests/gameserver/ServerProcess.h"

#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace Quorvane::GameServer::Testing {
namespace {

// The first value `sql` answers on the database, as another program would read it; SQLite's
// message when it cannot.
std::string FirstValue(const std::filesystem::path& database, const char* sql) {
    sqlite3* db = nullptr;
    std::string answer;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        answer = sqlite3_errmsg(db);
    } else if (sqlite3_step(statement) == SQLITE_ROW) {
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
        answer = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

// The server keeps sign-ins and live matches in memory, which is exact only while every change of
// the database passes through it.
TEST(ServerDatabase, NoOtherProgramOpensTheDatabaseWhileTheServerRuns) {
    const auto dir = std::filesystem::temp_directory_path() / ("quorvane-held-" + Foundation::NewRandomIdHex());
    std::filesystem::create_directories(dir);
    const auto database = dir / "quorvane.db";
    auto server =
        std::make_unique<ServerProcess>(std::vector<std::string>{"--data-dir", dir.string()}, dir / "server.log");
    httplib::Client client("127.0.0.1", server->Port());
    const auto reply =
        client.Post("/api/auth/register", R"({"userName":"alici","password":"secret1"})", "application/json");
    ASSERT_TRUE(reply && reply->status == 200);

    EXPECT_EQ(FirstValue(database, "SELECT count(*) FROM accounts"), "database is locked");
    server.reset();
    EXPECT_EQ(FirstValue(database, "SELECT count(*) FROM accounts"), "1");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TEST(KilledServer, APurchaseBurstCutByKillLosesNoAcknowledgedPurchase) {
    constexpr int Players = 40;
    const auto dir = std::filesystem::temp_directory_path() / ("quorvane-kill-" + Foundation::NewRandomIdHex());
    std::filesystem::create_directories(dir);
    const std::vector<std::string> options{"--data-dir", dir.string(), "--threads", "4"};
    auto server = std::make_unique<ServerProcess>(options, dir / "server.log");

    std::vector<std::string> tokens(Players);
    for (int i = 0; i < Players; ++i) {
        httplib::Client client("127.0.0.1", server->Port());
        const auto reply =
            client.Post("/api/auth/register",
                        nlohmann::json{{"userName", "alici" + std::to_string(i)}, {"password", "secret1"}}.dump(),
                        "application/json");
        ASSERT_TRUE(reply && reply->status == 200);
        tokens[size_t(i)] = nlohmann::json::parse(reply->body)["token"];
    }

    // Each player buys until the credits run out (three at 150) or the server is gone.
    std::vector<int> acknowledged(Players, 0);
    std::atomic<int> total{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> buyers;
    const uint16_t port = server->Port();
    for (int i = 0; i < Players; ++i) {
        buyers.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            for (;;) {
                const auto reply =
                    client.Post("/api/shop/buy/t_neon?count=1", Bearer(tokens[size_t(i)]), "", "application/json");
                if (!reply || reply->status != 200) {
                    ++finished;
                    return;
                }
                ++acknowledged[size_t(i)];
                ++total;
            }
        });
    }
    while (total < Players / 2 && finished < Players) {
        std::this_thread::yield();
    }
    server->Kill();
    for (auto& buyer : buyers) {
        buyer.join();
    }
    const int before = total;
    ASSERT_LT(before, Players * 3) << "the burst ended before the kill";

    EXPECT_EQ(FirstValue(dir / "quorvane.db", "PRAGMA integrity_check"), "ok");
    server = std::make_unique<ServerProcess>(options, dir / "server2.log");
    httplib::Client client("127.0.0.1", server->Port());
    for (int i = 0; i < Players; ++i) {
        const auto reply = client.Get("/api/player/profile", Bearer(tokens[size_t(i)]));
        ASSERT_TRUE(reply && reply->status == 200);
        const nlohmann::json profile = nlohmann::json::parse(reply->body);
        int copies = 0;
        for (const auto& item : profile["items"]) {
            copies = item["key"] == "t_neon" ? item["count"].get<int>() : copies;
        }
        const int bought = copies - 1;
        EXPECT_GE(bought, acknowledged[size_t(i)]) << "player " << i;
        EXPECT_EQ(profile["credits"], 500 - 150 * bought) << "player " << i << ": paid exactly what was kept";
    }
    std::printf("killed after %d acknowledged purchases of at most %d\n", before, Players * 3);
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
