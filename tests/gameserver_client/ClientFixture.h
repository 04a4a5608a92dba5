#pragma once

// The game's own server client against a real server on loopback: each test starts a server with
// a fresh data folder (the raw-HTTP fixture), points a `GameServer` at it and steps the client's
// network the way the frame loop does until the completions arrive.

#include "gameclient/GameServer.h"
#include "tests/gameserver/ServerFixture.h"
#include "tests/support/LoopbackServer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Quorvane::GameServer::Testing {

using Client = Quorvane::Server::GameServer;

// What one completion reported.
struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string error;
};

template <class T>
struct ValueOutcome {
    int calls = 0;
    std::optional<T> value;
    std::string error;
};

// The wire keys a client record reads, in the record's order.
template <class Record>
std::vector<std::string> KeysOf() {
    std::vector<std::string> keys;
    std::apply([&](const auto&... field) { (keys.emplace_back(field.name), ...); }, Record::JsonFields());
    return keys;
}

// The keys of a raw answer object, in the order the server wrote them.
std::vector<std::string> KeysIn(const nlohmann::ordered_json& answer);

class ClientFixture : public ServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts one client operation with a completion and steps the network until it has run and
    // everything it started (the profile re-reads) has finished.
    Outcome Run(const std::function<void(Server::Done)>& start);
    template <class T>
    ValueOutcome<T> RunForValue(const std::function<void(Server::ValueDone<T>)>& start) {
        ValueOutcome<T> outcome;
        start([&outcome](std::optional<T> value, const std::string& error) {
            ++outcome.calls;
            outcome.value = std::move(value);
            outcome.error = error;
        });
        Settle(outcome.calls);
        return outcome;
    }

    // Registers through the client (the client is then signed in) and loads the profile.
    void RegisterAndLoad(const std::string& userName, const std::string& email = "");

    Host::HttpClient _http;
    std::unique_ptr<Client> _game;

private:
    void Settle(const int& calls);
};

} // namespace Quorvane::GameServer::Testing
