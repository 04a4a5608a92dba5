#pragma once

// A game server client wired to a scripted loopback server, with helpers to wait for completions.

#include "gameclient/GameServer.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace Quorvane::Server::Testing {

using namespace std::chrono_literals;
using Quorvane::Testing::LoopbackServer;
using Quorvane::Testing::PumpUntil;
using Quorvane::Testing::PumpUntilIdle;
using Quorvane::Testing::ScriptedReply;

inline constexpr const char* AuthAnswer = R"({"token":"tok-1","playerId":"p1","displayName":"Deniz"})";
inline constexpr const char* ProfileAnswer =
    R"({"izotop":40,"playerId":"p1","displayName":"Deniz","credits":500,"items":[{"key":"w_plazma","count":2}],)"
    R"("ownedItems":["w_plazma"],"unlockedCharacters":["NeonRay"],"fragmentLines":["ByteHex=3"],"fragmentsNeeded":10})";

// What one completion reported.
struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string error;

    Done Capture() {
        return [this](bool success, const std::string& text) {
            ++calls;
            ok = success;
            error = text;
        };
    }
};

class GameServerTest : public ::testing::Test {
protected:
    static constexpr float TestTimeoutSeconds = 5.0f;

    GameServerTest() : client(std::make_unique<GameServer>(http, server.Origin(), TestTimeoutSeconds)) {}

    // Signs `target` in through a scripted login and forgets that login request.
    void SignIn(GameServer& target) {
        server.Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
        Outcome outcome;
        target.SignIn("deniz", "secret", outcome.Capture());
        ASSERT_TRUE(PumpUntil(
            http, [&] { return outcome.calls > 0; }, &server));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        _requestsBefore = server.Requests().size();
    }
    void SignIn() { SignIn(*client); }

    // Waits for the completion, then for anything it started.
    void Wait(const Outcome& outcome) {
        ASSERT_TRUE(PumpUntil(
            http, [&] { return outcome.calls > 0; }, &server));
        ASSERT_TRUE(PumpUntilIdle(http));
    }

    // Requests since the sign-in, as "METHOD /encoded/path".
    std::vector<std::string> PathsSinceSignIn() const {
        auto paths = server.Paths();
        paths.erase(paths.begin(),
                    paths.begin() + static_cast<std::ptrdiff_t>(std::min(_requestsBefore, paths.size())));
        return paths;
    }

    Quorvane::Testing::RecordedRequest LastRequest() const { return server.Requests().back(); }

    LoopbackServer server;
    Host::HttpClient http;
    std::unique_ptr<GameServer> client;

private:
    size_t _requestsBefore = 0;
};

} // namespace Quorvane::Server::Testing
