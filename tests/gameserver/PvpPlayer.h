#pragma once

#include "core/Battle.h"
#include "core/BattleCommand.h"
#include "tests/gameserver/ServerFixture.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {

// A signed-in player talking raw HTTP to one server (which it may be moved to, as a phone would
// reconnect after a restart).
class ApiClient {
public:
    ApiClient(uint16_t port, std::string token);
    void Connect(uint16_t port);

    Reply Get(const std::string& path);
    Reply Post(const std::string& path, const std::string& body);
    Reply Delete(const std::string& path);
    const std::string& Token() const { return _token; }
    // Seconds each answered request took, in order (a load test reads them).
    const std::vector<double>& Latencies() const { return _latencies; }

private:
    Reply Timed(const std::function<httplib::Result()>& request);

    std::unique_ptr<httplib::Client> _client;
    std::string _token;
    std::vector<double> _latencies;
};

// The battle a client builds from a match setup answer: the arena's size and blocked tiles, and
// every unit with the setup's id, tile and final stats and the roster's class and passive.
std::optional<Core::Battle> BattleFromSetup(const nlohmann::json& setup);

nlohmann::json ToDtos(const std::vector<Core::BattleCommand>& commands);

// One side of a player-versus-player match, played the way the game's client plays it: the
// commands it sends take effect only when they come back in a state, and after applying every
// state it compares its battle's fingerprint with the server's.
class PvpPlayer {
public:
    explicit PvpPlayer(ApiClient& api) : _api(api) {}

    // Reads the setup and builds the local battle; false when the setup is unusable.
    bool Enter(const std::string& matchId);
    Reply Poll();
    Reply Send(const std::vector<Core::BattleCommand>& commands);
    Reply SendAt(int32_t since, const nlohmann::json& commands);
    Reply Surrender();

    // The local player's side is to act.
    bool MyTurn() const;
    // The activation the planner would play for the local side's current unit.
    std::vector<Core::BattleCommand> PlannedActivation() const;
    // Polls, plays one planned activation when it is this side's turn, and applies the answers.
    void Step();

    const std::string& MatchId() const { return _matchId; }
    int32_t Since() const { return _since; }
    int YourTeam() const { return _yourTeam; }
    const Core::Battle& Battle() const { return *_battle; }
    bool Over() const { return _over; }
    bool Diverged() const { return _diverged; }
    // Every command the server acknowledged so far, in order.
    const std::vector<Core::BattleCommand>& Acknowledged() const { return _acknowledged; }
    const nlohmann::json& LastState() const { return _lastState; }

private:
    // Applies a MatchState answer as the client does: its commands in order, then the count and
    // the fingerprint comparison.
    void Apply(const Reply& reply);

    ApiClient& _api;
    std::string _matchId;
    std::optional<Core::Battle> _battle;
    int32_t _since = 0;
    int _yourTeam = 0;
    bool _over = false;
    bool _diverged = false;
    std::vector<Core::BattleCommand> _acknowledged;
    nlohmann::json _lastState;
};

} // namespace Quorvane::GameServer::Testing
