/*
 * Lets a test play one side of a match over HTTP and keeps a local battle in step with the
 * server's. Enter must succeed first, since it builds the battle that the later calls read and
 * change. From then on a poll, or a send made at the player's own count, hands its answer to
 * Apply, which runs the returned commands on the local battle and takes over the server's count.
 * That count goes out as since in the next poll or send, so both sides agree on where the new
 * commands start.
 */
#include "tests/gameserver/PvpPlayer.h"

#include "core/Roster.h"
#include "tests/gameserver/SoloPlayer.h"

#include <chrono>

namespace Quorvane::GameServer::Testing {

ApiClient::ApiClient(uint16_t port, std::string token) : _token(std::move(token)) { Connect(port); }

void ApiClient::Connect(uint16_t port) {
    _client = std::make_unique<httplib::Client>("127.0.0.1", port);
    _client->set_read_timeout(10, 0);
    _client->set_keep_alive(true);
    _client->set_tcp_nodelay(true);
}

Reply ApiClient::Timed(const std::function<httplib::Result()>& request) {
    const auto start = std::chrono::steady_clock::now();
    Reply reply = ToReply(request());
    // Status 0 stands for a request that got no answer; it leaves no entry, so the list can be
    // shorter than the number of calls.
    if (reply.status != 0) {
        _latencies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return reply;
}

Reply ApiClient::Get(const std::string& path) {
    return Timed([&] { return _client->Get(path.c_str(), Bearer(_token)); });
}

Reply ApiClient::Post(const std::string& path, const std::string& body) {
    return Timed([&] { return _client->Post(path.c_str(), Bearer(_token), body, "application/json"); });
}

Reply ApiClient::Delete(const std::string& path) {
    return Timed([&] { return _client->Delete(path.c_str(), Bearer(_token)); });
}

std::optional<Core::Battle> BattleFromSetup(const nlohmann::json& setup) {
    if (!setup.is_object() || !setup.contains("units")) {
        return std::nullopt;
    }
    Core::Battlefield field(setup.value("width", 0), setup.value("height", 0));
    const auto blocked = setup.value("blockedTiles", std::vector<int32_t>{});
    // The list is flat, two numbers a tile: 3, 1, 4, 2 blocks (3, 1) and (4, 2). A last number
    // without a partner is ignored.
    for (size_t i = 0; i + 1 < blocked.size(); i += 2) {
        field.Block({blocked[i], blocked[i + 1]});
    }
    std::vector<Core::BattleUnit> units;
    for (const auto& u : setup["units"]) {
        const Core::CharacterDefinition* character = Core::Roster::ByName(u["name"]);
        if (character == nullptr) {
            continue;
        }
        units.emplace_back(u["id"].get<std::string>(), character->Name, character->Class,
                           Core::Team(u["team"].get<int>()), u["attack"].get<int32_t>(), u["defense"].get<int32_t>(),
                           u["speed"].get<int32_t>(), Core::GridPosition{u["x"].get<int32_t>(), u["y"].get<int32_t>()},
                           character->Passive);
    }
    return Core::Battle(std::move(field), std::move(units));
}

nlohmann::json ToDtos(const std::vector<Core::BattleCommand>& commands) {
    nlohmann::json dtos = nlohmann::json::array();
    for (const Core::BattleCommand& c : commands) {
        dtos.push_back({{"kind", int32_t(c.Kind)},
                        {"unitId", c.UnitId},
                        {"x", c.X},
                        {"y", c.Y},
                        {"targetId", c.TargetId.value_or("")}});
    }
    return dtos;
}

bool PvpPlayer::Enter(const std::string& matchId) {
    const Reply setup = _api.Get("/api/match/" + matchId + "/setup");
    if (setup.status != 200) {
        return false;
    }
    _battle = BattleFromSetup(setup.body);
    _matchId = matchId;
    _yourTeam = setup.body.value("yourTeam", 0);
    // Back to the start, so the next poll asks for the whole command list and replays it on the
    // fresh battle.
    _since = 0;
    _over = false;
    _diverged = false;
    _acknowledged.clear();
    return _battle.has_value();
}

Reply PvpPlayer::Poll() {
    const Reply reply = _api.Get("/api/match/" + _matchId + "?since=" + std::to_string(_since));
    Apply(reply);
    return reply;
}

Reply PvpPlayer::Send(const std::vector<Core::BattleCommand>& commands) { return SendAt(_since, ToDtos(commands)); }

Reply PvpPlayer::SendAt(int32_t since, const nlohmann::json& commands) {
    const nlohmann::json body = {{"since", since}, {"commands", commands}};
    const Reply reply = _api.Post("/api/match/" + _matchId + "/commands", body.dump());
    // An answer holds the commands after the since it was asked with. With _since at 7, an answer
    // to since 5 would run two commands a second time, so only an answer to the player's own count
    // is applied.
    if (since == _since) {
        Apply(reply);
    }
    return reply;
}

Reply PvpPlayer::Surrender() {
    const Reply reply = _api.Post("/api/match/" + _matchId + "/surrender", "{}");
    _over = _over || (reply.status == 200 && reply.body.value("over", false));
    return reply;
}

bool PvpPlayer::MyTurn() const {
    return _battle && !_over && _battle->Outcome() == Core::BattleOutcome::Ongoing &&
           int(_battle->CurrentTeam()) == _yourTeam && _battle->CurrentUnit() != nullptr;
}

std::vector<Core::BattleCommand> PvpPlayer::PlannedActivation() const {
    // The planner works on a copy, because the real battle may change only through Apply. MyTurn
    // must be true first: both the battle and its current unit are dereferenced here.
    Core::Battle scratch = *_battle;
    return PlayPlannedActivation(scratch, *scratch.CurrentUnit());
}

void PvpPlayer::Step() {
    Poll();
    if (MyTurn()) {
        Send(PlannedActivation());
    }
}

void PvpPlayer::Apply(const Reply& reply) {
    // After a divergence nothing more is applied, which keeps the board and the count as they were
    // when the mismatch showed.
    if (reply.status != 200 || !reply.body.contains("snapshot") || _diverged) {
        return;
    }
    _lastState = reply.body;
    for (const auto& c : reply.body["commands"]) {
        const auto command = Core::BattleCommand::FromWire(c["kind"], c["unitId"], c["x"], c["y"], c["targetId"]);
        Core::BattleCommandExtensions::Execute(*_battle, command);
        _acknowledged.push_back(command);
    }
    const auto& snapshot = reply.body["snapshot"];
    _since = snapshot["commandCount"];
    const std::string fingerprint = snapshot.value("fingerprint", "");
    // Compared only after the commands above have run. An empty fingerprint skips the comparison.
    _diverged = !fingerprint.empty() && fingerprint != Core::BattleCommandExtensions::StateFingerprint(*_battle);
    _over = reply.body.value("over", false);
}

} // namespace Quorvane::GameServer::Testing
