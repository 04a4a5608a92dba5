#include "gameserver/Pvp.h"

#include "core/Arena.h"
#include "core/BattleCommand.h"
#include "core/Placement.h"
#include "foundation/Random.h"
#include "gameserver/ApiError.h"
#include "gameserver/Economy.h"
#include "gameserver/Replays.h"
#include "gameserver/Solo.h"
#include "gameserver/Trims.h"
#include "replay/MatchBattle.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <set>
#include <span>
#include <unordered_map>

namespace Quorvane::GameServer {

namespace {

constexpr const char* MatchNotFound = "Maç bulunamadı.";
constexpr const char* NotYourMatch = "Bu maç senin değil.";
constexpr const char* AlreadyPlaying = "Devam eden bir maçın var.";
constexpr const char* BoxLabel = "Oyuncu maçı ödülü";
constexpr size_t TeamSize = 3;

struct Rewards {
    int32_t winCredits, lossCredits, winIzotop, lossIzotop, boxPercent;
};
constexpr Rewards PvpRewards{40, 10, 8, 2, 30};

Core::Placement PlacementOf(const MatchRecord& m) {
    Core::MatchSetup setup;
    if (const auto* arena = Core::ArenaCatalog::ById(m.arenaId)) {
        setup.Arena = *arena;
    }
    setup.PlayerNames = m.teams[0];
    setup.EnemyNames = m.teams[1];
    setup.PlayerGear = Core::KusamiCoz(m.loadoutLines[0]);
    setup.EnemyGear = Core::KusamiCoz(m.loadoutLines[1]);
    return Core::StandardPlacement(setup);
}

Core::Battle StartingBattle(const MatchRecord& m) {
    Core::Placement placement = PlacementOf(m);
    return Core::Battle(std::move(placement.Field), std::move(placement.Units));
}

Core::BattleCommand ToCommand(const StoredCommand& c) {
    return Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId);
}

StoredCommand ToStored(const Core::BattleCommand& c) {
    return {int32_t(c.Kind), c.UnitId, c.X, c.Y, c.TargetId.value_or("")};
}

Wire::CommandDto ToDto(const StoredCommand& c) { return {c.kind, c.unitId, c.x, c.y, c.targetId}; }

// The same with each unit's health, as the state lists them.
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

std::string StateOf(const Core::Battle& battle) {
    const Core::BattleUnit* current = battle.CurrentUnit();
    return Wire::Json::Write(
        BattleState{battle.Round(), current != nullptr ? current->Id() : "", int32_t(battle.Outcome()),
                    Core::BattleCommandExtensions::StateFingerprint(battle), MatchUnits(battle.Units())});
}

bool Running(const MatchRecord& m) { return m.endedAt == 0; }

// The side the player commands in a match that is there; 403 for a stranger's.
int SideIn(const MatchRecord& m, const std::string& accountId) {
    for (int side = 0; side < 2; ++side) {
        if (m.players[size_t(side)] == accountId) {
            return side;
        }
    }
    throw ApiError(403, NotYourMatch);
}

// Each player keeps the finished match, seen from their own side.
void KeepReplays(StoreTransaction& tx, const MatchRecord& m, const Core::Battle& final, Wire::MatchEnding ending) {
    Wire::MatchReplay replay{m.id,
                             Wire::ReplayKindPvp,
                             Replay::SetupFromPlacement(m.id, PlacementOf(m)),
                             std::nullopt,
                             {},
                             Core::BattleCommandExtensions::StateFingerprint(final),
                             std::move(ending)};
    for (const StoredCommand& c : tx.CommandsOf(m.id, 0)) {
        replay.commands.push_back(ToDto(c));
    }
    for (size_t side = 0; side < 2; ++side) {
        replay.setup.yourTeam = int32_t(side);
        replay.setup.yourName = m.names[side];
        replay.setup.opponentName = m.names[1 - side];
        Replays::Keep(tx, m.players[side], m.endedAt, replay);
    }
}

// The side the player commands; 404 for a match that is unknown or gone, 403 for a stranger's.
int SideOf(const std::optional<MatchRecord>& m, const std::string& accountId, int64_t now) {
    if (!m || (!Running(*m) && now - m->endedAt >= Pvp::KeptSeconds)) {
        throw ApiError(404, MatchNotFound);
    }
    return SideIn(*m, accountId);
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

// One JSON object of the members of two (texts this server wrote, each an object).
std::string JoinObjects(const std::string& first, const std::string& second) {
    if (first.size() <= 2) {
        return second;
    }
    return first.substr(0, first.size() - 1) + "," + second.substr(1);
}

// The match state as the player sees it: the snapshot, the timer, the commands from `since` on
// (`commands`) and, once the match is over, the player's result. The snapshot is the stored state
// with the match's id, count and the player's side joined to it, so a poll parses no JSON.
std::string StateAnswer(const MatchRecord& m, int side, int64_t now, std::span<const StoredCommand> commands,
                        const MatchResultRecord& result) {
    Wire::MatchStateOf<Wire::Json::Raw> answer;
    answer.snapshot.text = JoinObjects(Wire::Json::Write(SnapshotIdentity{m.id, m.commandCount, side}), m.stateJson);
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

// The same with the commands and the result read from the store, a statement at a time: a
// command at a position below the count and the result of an ended match never change once
// written, so each read agrees with the match as read before, whatever was written meanwhile.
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

} // namespace

bool IsReadyTeam(const std::vector<std::string>& team, const std::vector<std::string>& unlocked) {
    const std::set<std::string> distinct(team.begin(), team.end());
    return team.size() == TeamSize && distinct.size() == TeamSize &&
           std::all_of(team.begin(), team.end(), [&](const std::string& name) {
               return std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end();
           });
}

// Running matches as the last write of this process left them: the record, the battle and every
// command. Positions never change once written, so an entry at count N holds exactly the stored
// match's battle whenever the match holds N commands; any other count misses and the battle is
// rebuilt from the store. Where the store is this process's alone, the last write is the stored
// match, and a poll is answered from here without asking the store.
//
// Writes finish their entries after they committed, so two writes of one match could come back in
// either order: each takes a ticket while it holds the match locked, and an entry only ever gives
// way to one with a later ticket (a finished match keeps a small entry saying so). Matches spread
// over shards with a lock each.
class Pvp::LiveMatches {
public:
    struct Entry {
        uint64_t ticket = 0;
        bool running = false;
        MatchRecord match;
        std::optional<Core::Battle> battle;
        std::vector<StoredCommand> commands;
    };

    uint64_t Ticket() { return ++_tickets; }

    // A copy of a running match's entry at `commandCount`.
    std::optional<Entry> Find(const std::string& matchId, int32_t commandCount) {
        Shard& shard = ShardOf(matchId);
        std::lock_guard lock(shard.mutex);
        const auto it = shard.entries.find(matchId);
        if (it == shard.entries.end() || !it->second.running || it->second.match.commandCount != commandCount) {
            return std::nullopt;
        }
        return it->second;
    }

    // Runs `read` on a running match's entry under its shard's lock; false when there is none.
    bool Read(const std::string& matchId, const std::function<void(const Entry&)>& read) {
        Shard& shard = ShardOf(matchId);
        std::lock_guard lock(shard.mutex);
        const auto it = shard.entries.find(matchId);
        if (it == shard.entries.end() || !it->second.running) {
            return false;
        }
        read(it->second);
        return true;
    }

    void Put(Entry entry) {
        Shard& shard = ShardOf(entry.match.id);
        std::lock_guard lock(shard.mutex);
        if (entry.ticket <= shard.floor) {
            return;
        }
        const auto it = shard.entries.find(entry.match.id);
        if (it != shard.entries.end() && it->second.ticket >= entry.ticket) {
            return;
        }
        if (it == shard.entries.end() && shard.entries.size() >= ShardCapacity) {
            // Whatever is still on its way from before the clearing could be older than what is
            // dropped now, so it is not taken either.
            shard.entries.clear();
            shard.floor = _tickets;
        }
        std::string id = entry.match.id;
        shard.entries.insert_or_assign(std::move(id), std::move(entry));
    }

private:
    static constexpr size_t ShardCount = 16;
    static constexpr size_t ShardCapacity = 256;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
        uint64_t floor = 0;
    };
    Shard& ShardOf(const std::string& matchId) { return _shards[std::hash<std::string>{}(matchId) % ShardCount]; }

    std::atomic<uint64_t> _tickets{0};
    std::array<Shard, ShardCount> _shards;
};

struct Pvp::LockedMatch {
    std::optional<MatchRecord> match;
    std::optional<LiveMatches::Entry> kept;
};

// One locked match during a write: its record, its battle and who asks.
struct Pvp::Progress {
    StoreTransaction& tx;
    MatchRecord match;
    Core::Battle battle;
    // Every command of the match so far.
    std::vector<StoredCommand> commands;
    int side;
    int64_t now;

    void Append(const Core::BattleCommand& command) {
        commands.push_back(ToStored(command));
        tx.InsertCommand(match.id, match.commandCount, commands.back());
        ++match.commandCount;
    }
};

Pvp::Pvp(ServerContext& context) : _context(context), _live(std::make_unique<LiveMatches>()) {}

Pvp::~Pvp() = default;

bool Pvp::RatingsFit(int32_t a, int32_t b, int64_t waitedSeconds) {
    return std::abs(int64_t(a) - b) <= RatingWindow + RatingWindowPerSecond * std::max<int64_t>(0, waitedSeconds);
}

void Pvp::Queue(const std::string& accountId, const QueueBody& body) {
    const int64_t now = _context.clock.NowSeconds();
    _context.store.Write([&](StoreTransaction& tx) {
        const auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        if (!IsReadyTeam(body.characters, tx.UnlockedCharactersOf(accountId))) {
            throw ApiError(400, Texts::TeamIncomplete);
        }
        if (tx.RunningMatchOf(accountId)) {
            throw ApiError(409, AlreadyPlaying);
        }
        tx.PutQueueEntry({accountId, body.characters, player->rating, now, now});
    });
    PairQueue(now);
}

void Pvp::LeaveQueue(const std::string& accountId) {
    _context.store.Write([&](StoreTransaction& tx) { tx.DeleteQueueEntry(accountId); });
}

std::string Pvp::Active(const std::string& accountId) {
    struct Found {
        std::optional<std::string> match;
        bool queued = false;
    };
    const auto find = [&] {
        return _context.store.Reading([&](StoreTransaction& tx) {
            Found found{tx.RunningMatchOf(accountId), false};
            found.queued = !found.match && tx.IsQueued(accountId);
            return found;
        });
    };
    Found found = find();
    if (found.queued) {
        PairQueue(_context.clock.NowSeconds());
        found = find();
    }
    return Wire::Json::Write(Wire::ActivePayload{found.match.value_or("")});
}

// Oldest entry first: each takes the longest-waiting later entry whose rating fits its wait.
void Pvp::PairQueue(int64_t now) {
    _context.store.Write([&](StoreTransaction& tx) {
        const std::vector<QueueEntryRecord> entries = tx.LockQueue();
        std::vector<bool> taken(entries.size(), false);
        for (size_t i = 0; i < entries.size(); ++i) {
            const QueueEntryRecord& e = entries[i];
            if (std::max(e.queuedAt, e.lastSeen) < now - QueueStaleSeconds || tx.RunningMatchOf(e.accountId)) {
                tx.DeleteQueueEntry(e.accountId);
                taken[i] = true;
            }
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            for (size_t j = i + 1; j < entries.size() && !taken[i]; ++j) {
                if (!taken[j] && RatingsFit(entries[i].rating, entries[j].rating, now - entries[i].queuedAt)) {
                    CreateMatch(tx, {entries[i].accountId, entries[j].accountId}, {entries[i].team, entries[j].team},
                                now, false);
                    taken[i] = taken[j] = true;
                }
            }
        }
    });
}

std::string Pvp::CreateMatch(StoreTransaction& tx, const std::array<std::string, 2>& players,
                             const std::array<std::vector<std::string>, 2>& teams, int64_t now, bool friendly) {
    MatchRecord m;
    m.friendly = friendly;
    for (size_t side = 0; side < 2; ++side) {
        if (tx.RunningMatchOf(players[side])) {
            throw ApiError(409, AlreadyPlaying);
        }
        const auto account = tx.AccountById(players[side]);
        const auto player = tx.PlayerById(players[side]);
        if (!account || !player) {
            throw ApiError(404, Texts::NotFound);
        }
        m.players[side] = players[side];
        m.names[side] = account->displayName;
        m.teams[side] = teams[side];
        m.loadoutLines[side] = player->loadoutLines;
        tx.DeleteQueueEntry(players[side]);
    }
    m.id = Foundation::NewRandomIdHex();
    m.arenaId = Core::ArenaCatalog::ByIndex(_context.random.Next(Core::ArenaCatalog::Count))->Id();
    m.createdAt = now;
    m.turnStartedAt = now;
    m.stateJson = StateOf(StartingBattle(m));
    tx.InsertMatch(m);
    return m.id;
}

std::string Pvp::Setup(const std::string& accountId, const std::string& matchId) {
    const int64_t now = _context.clock.NowSeconds();
    const auto m = _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.MatchById(matchId); });
    const int side = SideOf(m, accountId, now);
    Wire::MatchSetup setup = Replay::SetupFromPlacement(m->id, PlacementOf(*m));
    setup.yourTeam = side;
    setup.yourName = m->names[size_t(side)];
    setup.opponentName = m->names[size_t(1 - side)];
    return Wire::Json::Write(setup);
}

std::string Pvp::Poll(const std::string& accountId, const std::string& matchId,
                      const std::optional<std::string>& sinceText) {
    const int32_t since = ParseSince(sinceText);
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
                Core::BattleCommandExtensions::Execute(progress.battle, ToCommand(c));
            }
        }
        RunTimers(progress);
        step(progress);
        if (progress.match.commandCount != m->commandCount || progress.match.endedAt != m->endedAt ||
            progress.match.timeouts != m->timeouts) {
            progress.match.stateJson = StateOf(progress.battle);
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

// Each activation gets TurnSeconds; one that runs out is ended with a wait for the side's current
// unit and counts as that side's time-out. The next activation's time starts where this one's
// ended, so a server that was away for a while catches up turn by turn.
void Pvp::RunTimers(Progress& progress) {
    MatchRecord& m = progress.match;
    while (Running(m) && progress.now - m.turnStartedAt >= TurnSeconds) {
        const Core::BattleUnit* unit = progress.battle.CurrentUnit();
        if (unit == nullptr) {
            return;
        }
        const size_t side = size_t(unit->Team());
        const Core::BattleCommand wait = Core::BattleCommand::Wait(unit->Id());
        Core::BattleCommandExtensions::Execute(progress.battle, wait);
        progress.Append(wait);
        m.turnStartedAt += TurnSeconds;
        if (++m.timeouts[side] >= TimeoutsToForfeit) {
            Finish(progress, int(1 - side), Wire::EndingTimeout);
        }
    }
}

// In order, while the sender's side is to act and each command's unit is on that side; the first
// command that fails any check or that the rules refuse drops it and the rest.
void Pvp::ApplyCommands(Progress& progress, const std::vector<CommandBody>& commands) {
    Core::Battle& battle = progress.battle;
    const auto side = Core::Team(progress.side);
    bool acted = false;
    bool activationEnded = false;
    for (const CommandBody& c : commands) {
        const Core::BattleCommand command = Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId);
        const Core::BattleUnit* unit = battle.UnitById(command.UnitId);
        if (battle.Outcome() != Core::BattleOutcome::Ongoing || battle.CurrentTeam() != side || unit == nullptr ||
            unit->Team() != side || Core::BattleCommandExtensions::Execute(battle, command) != Core::ActionResult::Ok) {
            break;
        }
        progress.Append(command);
        acted = true;
        activationEnded = activationEnded || command.Kind != Core::CommandKind::Move;
    }
    if (acted) {
        progress.match.timeouts[size_t(progress.side)] = 0;
    }
    if (activationEnded) {
        progress.match.turnStartedAt = progress.now;
    }
    if (battle.Outcome() != Core::BattleOutcome::Ongoing) {
        Finish(progress, battle.Outcome() == Core::BattleOutcome::PlayerWins ? 0 : 1, Wire::EndingResult);
    }
}

// Scores both players: Elo with K = 32 on the ratings before, credits, izotop and a chance of a
// box for the winner. The loser of a surrender or a forfeit gets no credits. A friendly match
// counts for nothing: two accounts of one player challenging and surrendering in turn would
// otherwise farm credits, izotop, boxes and a league.
void Pvp::Finish(Progress& progress, int winner, const char* ending) {
    const bool bySurrender = std::string_view(ending) != Wire::EndingResult;
    MatchRecord& m = progress.match;
    std::array<PlayerRecord, 2> players;
    for (size_t side = 0; side < 2; ++side) {
        auto player = progress.tx.PlayerById(m.players[side]);
        if (!player) {
            throw ApiError(500, Texts::InternalError);
        }
        players[side] = std::move(*player);
    }
    const std::array<int32_t, 2> before{players[0].rating, players[1].rating};
    for (size_t side = 0; side < 2; ++side) {
        PlayerRecord& p = players[side];
        const bool won = int(side) == winner;
        const bool paid = !m.friendly;
        const int32_t credits = !paid ? 0 : won ? PvpRewards.winCredits : bySurrender ? 0 : PvpRewards.lossCredits;
        const int32_t izotop = !paid ? 0 : won ? PvpRewards.winIzotop : PvpRewards.lossIzotop;
        const bool box = paid && won && _context.random.Next(100) < PvpRewards.boxPercent;
        if (paid) {
            p.rating = std::max(0, before[side] + Solo::EloDelta(before[side], before[1 - side], won));
            p.credits += credits;
            p.izotop += izotop;
            (won ? p.wins : p.losses) += 1;
            progress.tx.UpdatePlayer(p);
        }
        if (box) {
            GrantBox(progress.tx, p.id, BoxLabel, progress.now);
        }
        RecordMatchResult(progress.tx,
                          {m.id, p.id, progress.now, progress.battle.Round(), m.names[1 - side], before[1 - side], won,
                           credits, izotop, before[side], p.rating, box, bySurrender, m.friendly});
    }
    m.endedAt = progress.now;
    KeepReplays(progress.tx, m, progress.battle, Wire::MatchEnding{ending, winner});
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

int64_t Pvp::QueueLength() {
    return _context.store.ReadingStatement([](StoreTransaction& tx) { return tx.QueueLength(); });
}

} // namespace Quorvane::GameServer
