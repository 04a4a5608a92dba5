#include "gameserver/Pvp.h"

#include "gameserver/ApiError.h"
#include "gameserver/pvp/Answers.h"
#include "gameserver/pvp/LiveMatches.h"
#include "gameserver/pvp/Match.h"
#include "replay/MatchBattle.h"

#include <algorithm>
#include <span>

// The match exchange: the set-up, polls, commands and surrender, each write of a match locked in
// the store and kept in this process's live matches. The queue, the turns, the scoring and the
// answers are in pvp/.
namespace Quorvane::GameServer {

using PvpAnswers::StateAnswer;
using PvpMatch::Running;
using PvpMatch::SideIn;
using PvpMatch::SideOf;
using PvpMatch::StartingBattle;

struct Pvp::LockedMatch {
    std::optional<MatchRecord> match;
    std::optional<LiveMatches::Entry> kept;
};

Pvp::Pvp(ServerContext& context) : _context(context), _live(std::make_unique<LiveMatches>()) {}

Pvp::~Pvp() = default;

std::string Pvp::Setup(const std::string& accountId, const std::string& matchId) {
    const int64_t now = _context.clock.NowSeconds();
    const auto m = _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.MatchById(matchId); });
    const int side = SideOf(m, accountId, now);
    Wire::MatchSetup setup = Replay::SetupFromPlacement(m->id, PvpMatch::PlacementOf(*m));
    setup.yourTeam = side;
    setup.yourName = m->names[size_t(side)];
    setup.opponentName = m->names[size_t(1 - side)];
    return Wire::Json::Write(setup);
}

std::string Pvp::Poll(const std::string& accountId, const std::string& matchId,
                      const std::optional<std::string>& sinceText) {
    const int32_t since = PvpAnswers::ParseSince(sinceText);
    const int64_t now = _context.clock.NowSeconds();
    const auto timerRunning = [&](const MatchRecord& m) { return !Running(m) || now - m.turnStartedAt < TurnSeconds; };
    // Most polls find the timer running and change nothing: memory answers them where the store
    // is this process's alone, one read elsewhere.
    if (_context.storeOwned) {
        std::optional<std::string> answer;
        _live->Read(matchId, [&](const LiveMatches::Entry& live) {
            const int side = SideIn(live.match, accountId);
            if (timerRunning(live.match)) {
                const auto from = std::span(live.commands).subspan(std::min(live.commands.size(), size_t(since)));
                answer = StateAnswer(live.match, side, now, from, {});
            }
        });
        if (answer) {
            return *answer;
        }
    }
    // One round trip on PostgreSQL when nothing is new, a second one for the new commands.
    const auto m = _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.MatchProgressById(matchId); });
    const int side = SideOf(m, accountId, now);
    if (timerRunning(*m)) {
        return StateAnswer(_context.store, *m, side, since, now);
    }
    return Advance(accountId, matchId, since, now, [](Progress&) {});
}

std::string Pvp::Commands(const std::string& accountId, const std::string& matchId, const CommandsBody& body) {
    if (body.since < 0) {
        throw ApiError(400, Texts::BadRequest);
    }
    return Advance(accountId, matchId, body.since, _context.clock.NowSeconds(), [&](Progress& progress) {
        if (Running(progress.match) && body.since == progress.match.commandCount) {
            ApplyCommands(progress, body.commands);
        }
    });
}

std::string Pvp::Surrender(const std::string& accountId, const std::string& matchId) {
    return Advance(accountId, matchId, std::nullopt, _context.clock.NowSeconds(), [&](Progress& progress) {
        if (Running(progress.match)) {
            Finish(progress, 1 - progress.side, Wire::EndingSurrender);
        }
    });
}

std::string Pvp::Advance(const std::string& accountId, const std::string& matchId, std::optional<int32_t> since,
                         int64_t now, const std::function<void(Progress&)>& step) {
    std::optional<LiveMatches::Entry> settled;
    std::string answer = _context.store.Writing([&](StoreTransaction& tx) {
        settled.reset();
        auto [m, cached] = LockMatch(tx, matchId);
        const uint64_t ticket = _live->Ticket();
        const int side = accountId.empty() ? 0 : SideOf(m, accountId, now);
        if (!m) {
            return std::string();
        }
        Progress progress{tx,
                          *m,
                          cached ? std::move(*cached->battle) : StartingBattle(*m),
                          cached ? std::move(cached->commands) : tx.CommandsOf(matchId, 0),
                          side,
                          now};
        if (!cached) {
            for (const StoredCommand& c : progress.commands) {
                Core::BattleCommandExtensions::Execute(progress.battle, PvpMatch::ToCommand(c));
            }
        }
        RunTimers(progress);
        step(progress);
        if (progress.match.commandCount != m->commandCount || progress.match.endedAt != m->endedAt ||
            progress.match.timeouts != m->timeouts) {
            progress.match.stateJson = PvpAnswers::StateOf(progress.battle);
            tx.UpdateMatch(progress.match);
        }
        std::string state;
        if (!accountId.empty()) {
            // Every command is at hand: only a finished match's result needs the store.
            MatchResultRecord result;
            if (!Running(progress.match)) {
                result = tx.MatchResultOf(matchId, progress.match.players[size_t(side)]).value_or(result);
            }
            const size_t from = std::min(progress.commands.size(), size_t(since.value_or(progress.match.commandCount)));
            state = StateAnswer(progress.match, side, now, std::span(progress.commands).subspan(from), result);
        }
        const bool running = Running(progress.match);
        settled = LiveMatches::Entry{ticket, running, std::move(progress.match),
                                     running ? std::optional<Core::Battle>(std::move(progress.battle)) : std::nullopt,
                                     running ? std::move(progress.commands) : std::vector<StoredCommand>{}};
        return state;
    });
    if (settled) {
        _live->Put(std::move(*settled));
    }
    return answer;
}

// Kept at the stored count, an entry is the stored match. Where the store is this process's alone
// the lock reads only the figures that change, and the rest of the record comes from the entry
// (only a miss reads the whole row). Elsewhere another process may have moved the match on, which
// would make that a second round trip, so the lock reads the whole row at once.
Pvp::LockedMatch Pvp::LockMatch(StoreTransaction& tx, const std::string& matchId) {
    if (!_context.storeOwned) {
        auto m = tx.LockMatch(matchId);
        auto cached = m && Running(*m) ? _live->Find(matchId, m->commandCount) : std::nullopt;
        return {std::move(m), std::move(cached)};
    }
    const auto mark = tx.LockMatchProgress(matchId);
    auto cached = mark && mark->endedAt == 0 ? _live->Find(matchId, mark->commandCount) : std::nullopt;
    if (!cached) {
        return {mark ? tx.MatchById(matchId) : std::nullopt, std::nullopt};
    }
    // The caller takes the battle and commands from the entry; its record moves into the answer.
    MatchRecord m = std::move(cached->match);
    m.turnStartedAt = mark->turnStartedAt;
    m.timeouts = mark->timeouts;
    return {std::move(m), std::move(cached)};
}

void Pvp::Sweep() {
    const int64_t now = _context.clock.NowSeconds();
    if (QueueLength() > 0) {
        PairQueue(now);
    }
    const auto due = _context.store.ReadingStatement(
        [&](StoreTransaction& tx) { return tx.RunningMatchesWithTurnSince(now - TurnSeconds); });
    for (const std::string& matchId : due) {
        Advance("", matchId, std::nullopt, now, [](Progress&) {});
    }
}

int64_t Pvp::RunningMatches() {
    return _context.store.ReadingStatement([](StoreTransaction& tx) { return tx.RunningMatchCount(); });
}

} // namespace Quorvane::GameServer
