#pragma once

#include "foundation/Random.h"
#include "gameserver/App.h"
#include "gameserver/Clock.h"
#include "tests/gameserver/ScratchDatabase.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace Quorvane::GameServer::Testing {

// A random source whose next integer draws the test queues; beyond the queue it is a seeded one.
class ScriptedRandom final : public Foundation::IRandomSource {
public:
    void Queue(std::initializer_list<int32_t> values) {
        std::lock_guard lock(_mutex);
        _queued.insert(_queued.end(), values);
    }
    int32_t Next(int32_t n) override { return Take().value_or(_fallback.Next(n)); }
    int32_t Next(int32_t a, int32_t b) override { return Take().value_or(_fallback.Next(a, b)); }
    double NextDouble() override { return _fallback.NextDouble(); }

private:
    std::optional<int32_t> Take() {
        std::lock_guard lock(_mutex);
        if (_queued.empty()) {
            return std::nullopt;
        }
        const int32_t value = _queued.front();
        _queued.pop_front();
        return value;
    }
    std::mutex _mutex;
    std::deque<int32_t> _queued;
    Foundation::SeededRandom _fallback{7};
};

struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string text;

    std::string Error() const {
        return body.is_object() && body.contains("error") ? body["error"].get<std::string>() : "";
    }
};

// The status and body of an answer (status 0 when the request failed).
Reply ToReply(const httplib::Result& result);
// The authorization header of a token (none for an empty one).
httplib::Headers Bearer(const std::string& token);

// Sends `count` POSTs at once, each on a connection of its own, request i to ports[i % size]; the
// status of each answer (0 when the request failed), in no particular order.
std::vector<int> ConcurrentPosts(const std::vector<uint16_t>& ports, int count, const std::string& path,
                                 const std::string& body, const std::string& token = "");
// The same with a body of its own for request i.
std::vector<int> ConcurrentPosts(const std::vector<uint16_t>& ports, int count, const std::string& path,
                                 const std::function<std::string(int)>& bodyOf, const std::string& token);
// The same with headers of their own (an idempotency key beside the sign-in, say).
std::vector<int> ConcurrentPosts(const std::vector<uint16_t>& ports, int count, const std::string& path,
                                 const std::function<std::string(int)>& bodyOf, const httplib::Headers& headers);

// 2026-01-10 12:00:00 UTC.
inline constexpr int64_t StartTime = 1768046400;

// Starts a server on 127.0.0.1 at a free port with a fresh data folder, a manual clock and a
// scripted random source, and stops it at the end of the test. Under the with-postgres script it
// stores into a fresh PostgreSQL database instead of SQLite.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the server and starts a new one on the same data folder (a restart).
    void Restart();

    Reply Post(const std::string& path, const std::string& body, const std::string& token = "");
    // A POST (or another method) sent with an `Idempotency-Key` header.
    Reply Keyed(const std::string& method, const std::string& path, const std::string& body, const std::string& token,
                const std::string& key);
    Reply Get(const std::string& path, const std::string& token = "");
    // Registers a fresh account and returns its token.
    std::string Register(const std::string& userName, const std::string& email = "",
                         const std::string& password = "secret1");
    nlohmann::json Profile(const std::string& token);
    // The text of every e-mail in the outbox, oldest first.
    std::vector<std::string> Outbox() const;

    ManualClock _clock{StartTime};
    ScriptedRandom* _random = nullptr;
    std::filesystem::path _dataDir;
    std::unique_ptr<App> _app;
    std::unique_ptr<httplib::Client> _client;

private:
    std::unique_ptr<ScratchDatabase> _database;
    void StartServer();
};

} // namespace Quorvane::GameServer::Testing
