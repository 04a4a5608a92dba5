#pragma once

#include "gameserver/App.h"
#include "gameserver/Clock.h"
#include "tests/gameserver/PvpPlayer.h"
#include "tests/gameserver/ScratchDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {

enum class Backend { Sqlite, Postgres };

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);
// SQLite always; PostgreSQL too when the with-postgres script provides a cluster (CTest runs those
// cases under its own test, gameserver_postgres).
std::vector<Backend> TestBackends();

// Servers on loopback with one manual clock: one on SQLite, or two sharing one PostgreSQL
// database, so that every flow on PostgreSQL also shows two servers answering as one. Players
// register on one server and then talk to the other.
class MatchServers : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stops and starts every server on the same data (a restart).
    void Restart();

    // Registers a new player; its client talks to the next server in turn.
    std::unique_ptr<ApiClient> NewPlayer(const std::string& userName);
    // Queues both players and enters the match the server made for them: `a` plays team 0.
    void StartMatch(ApiClient& a, ApiClient& b, PvpPlayer& first, PvpPlayer& second);
    nlohmann::json Profile(ApiClient& player);

    ManualClock _clock{StartTime};
    std::vector<std::unique_ptr<App>> _apps;

private:
    void StartServers();

    std::filesystem::path _dataDir;
    std::unique_ptr<ScratchDatabase> _database;
    size_t _nextServer = 0;
};

} // namespace Quorvane::GameServer::Testing
