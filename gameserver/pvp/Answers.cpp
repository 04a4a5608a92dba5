#include "gameserver/pvp/Answers.h"

#include "gameserver/ApiError.h"
#include "gameserver/Pvp.h"
#include "gameserver/pvp/Match.h"

#include <algorithm>
#include <charconv>

namespace Quorvane::GameServer::PvpAnswers {

using PvpMatch::Running;

namespace {

// Each unit with its health, as the state lists them.
std::vector<Wire::MatchUnit> MatchUnits(std::span<const Core::BattleUnit> units) {
    std::vector<Wire::MatchUnit> list;
    for (const Core::BattleUnit& u : units) {
        list.push_back({u.Id(), u.Name(), int32_t(u.Team()), u.Position().X, u.Position().Y, u.Health(), u.Attack(),
                        u.Defense(), u.Speed()});
    }
    return list;
}

// The snapshot fields that depend on the battle alone, kept written with the match so a poll
// needs no battle. Stored matches hold this text, so its keys and their order stay as they are.
struct BattleState {
    int32_t round = 0;
    std::string currentUnitId;
    int32_t outcome = 0;
    std::string fingerprint;
    std::vector<Wire::MatchUnit> units;
    static constexpr auto JsonFields() {
        return std::tuple{Wire::Json::Key("round", &BattleState::round),
                          Wire::Json::Key("currentUnitId", &BattleState::currentUnitId),
                          Wire::Json::Key("outcome", &BattleState::outcome),
                          Wire::Json::Key("fingerprint", &BattleState::fingerprint),
                          Wire::Json::Key("units", &BattleState::units)};
    }
};

// The snapshot fields that belong to the match and the player asking, joined before the state.
struct SnapshotIdentity {
    std::string matchId;
    int32_t commandCount = 0;
    int32_t yourTeam = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Wire::Json::Key("matchId", &SnapshotIdentity::matchId),
                          Wire::Json::Key("commandCount", &SnapshotIdentity::commandCount),
                          Wire::Json::Key("yourTeam", &SnapshotIdentity::yourTeam)};
    }
};

// The snapshot: the identity's members, then those of the stored state (an object this server
// wrote), in one object written in place (joining copies had cost a poll four allocations).
std::string SnapshotText(const MatchRecord& m, int side) {
    std::string text = Wire::Json::Write(SnapshotIdentity{m.id, m.commandCount, side});
    text.reserve(text.size() + m.stateJson.size());
    text.back() = ',';
    text.append(m.stateJson, 1);
    return text;
}

} // namespace

Wire::CommandDto ToDto(const StoredCommand& c) { return {c.kind, c.unitId, c.x, c.y, c.targetId}; }

std::string StateOf(const Core::Battle& battle) {
    const Core::BattleUnit* current = battle.CurrentUnit();
    return Wire::Json::Write(
        BattleState{battle.Round(), current != nullptr ? current->Id() : "", int32_t(battle.Outcome()),
                    Core::BattleCommandExtensions::StateFingerprint(battle), MatchUnits(battle.Units())});
}

int32_t ParseSince(const std::optional<std::string>& text) {
    int32_t since = 0;
    if (text) {
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, since);
        if (ec != std::errc() || ptr != end) {
            throw ApiError(400, Texts::BadRequest);
        }
    }
    if (since < 0) {
        throw ApiError(400, Texts::BadRequest);
    }
    return since;
}

std::string StateAnswer(const MatchRecord& m, int side, int64_t now, std::span<const StoredCommand> commands,
                        const MatchResultRecord& result) {
    Wire::MatchStateOf<Wire::Json::Raw> answer;
    answer.snapshot.text = SnapshotText(m, side);
    answer.turnSecondsLeft = Running(m) ? int32_t(std::max<int64_t>(0, Pvp::TurnSeconds - (now - m.turnStartedAt))) : 0;
    for (const StoredCommand& c : commands) {
        answer.commands.push_back(ToDto(c));
    }
    answer.over = !Running(m);
    answer.boxDropped = result.boxDropped;
    answer.izotopDelta = result.izotopDelta;
    answer.youWon = result.won;
    answer.creditDelta = result.creditDelta;
    answer.ratingBefore = result.ratingBefore;
    answer.ratingAfter = result.ratingAfter;
    answer.friendly = m.friendly;
    return Wire::Json::Write(answer);
}

std::string StateAnswer(Store& store, const MatchRecord& m, int side, int32_t since, int64_t now) {
    std::vector<StoredCommand> commands;
    if (since < m.commandCount) {
        commands = store.ReadingStatement(
            [&](StoreTransaction& tx) { return tx.CommandsBetween(m.id, since, m.commandCount); });
    }
    MatchResultRecord result;
    if (!Running(m)) {
        result =
            store
                .ReadingStatement([&](StoreTransaction& tx) { return tx.MatchResultOf(m.id, m.players[size_t(side)]); })
                .value_or(result);
    }
    return StateAnswer(m, side, now, commands, result);
}

} // namespace Quorvane::GameServer::PvpAnswers
