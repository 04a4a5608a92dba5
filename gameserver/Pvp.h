#pragma once

#include "gameserver/Bodies.h"
#include "gameserver/Context.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

class LiveMatches;

// Three distinct characters, every one of them unlocked.
bool IsReadyTeam(const std::vector<std::string>& team, const std::vector<std::string>& unlocked);

// Player-versus-player matches: the queue and its matchmaker, the match setup, the command exchange
// checked by the battle rules, the turn timer and its forfeit, surrender and scoring. Every match
// lives in the store, so any server process sharing it (or a restarted one) carries on; the running
// matches this object keeps are only a cache, keyed by the number of commands they have seen, which
// answers polls only where the store is this process's alone.
class Pvp {
public:
    static constexpr int64_t TurnSeconds = 45;
    static constexpr int32_t TimeoutsToForfeit = 3;
    // A finished match is kept this long; afterwards its requests answer 404.
    static constexpr int64_t KeptSeconds = 24 * 3600;
    // Two players fit when their ratings differ by at most this plus the per-second growth times
    // the longer wait.
    static constexpr int32_t RatingWindow = 100;
    static constexpr int32_t RatingWindowPerSecond = 25;
    // A queued player who has sent nothing for this long has left (a client polls every second).
    static constexpr int64_t QueueStaleSeconds = 30;

    explicit Pvp(ServerContext& context);
    ~Pvp();
    Pvp(const Pvp&) = delete;
    Pvp& operator=(const Pvp&) = delete;

    void Queue(const std::string& accountId, const QueueBody& body);
    void LeaveQueue(const std::string& accountId);
    std::string Active(const std::string& accountId);
    std::string Setup(const std::string& accountId, const std::string& matchId);
    // `since` as given in the query (missing: 0).
    std::string Poll(const std::string& accountId, const std::string& matchId, const std::optional<std::string>& since);
    std::string Commands(const std::string& accountId, const std::string& matchId, const CommandsBody& body);
    std::string Surrender(const std::string& accountId, const std::string& matchId);

    // The background round: pairs the queue and runs out the timers of matches that nobody asks
    // about (`Trims` removes the matches kept long enough).
    void Sweep();

    // A new match of two players (index 0 plays team 0) with the given teams and the gear of their
    // saved loadouts; removes both from the queue. 409 when either already plays a running match.
    // A friendly one (a challenge's) changes no rating and pays nothing.
    std::string CreateMatch(StoreTransaction& tx, const std::array<std::string, 2>& players,
                            const std::array<std::vector<std::string>, 2>& teams, int64_t now, bool friendly);

    static bool RatingsFit(int32_t a, int32_t b, int64_t waitedSeconds);

    // /metrics gauges.
    int64_t RunningMatches();
    int64_t QueueLength();

private:
    struct Progress;

    void PairQueue(int64_t now);
    // Runs the timers and then `step` on the locked match and its battle, stores what changed and
    // answers the match state from `since` on (none: from the final count). An empty account id
    // (the sweeper) asks for no answer.
    std::string Advance(const std::string& accountId, const std::string& matchId, std::optional<int32_t> since,
                        int64_t now, const std::function<void(Progress&)>& step);
    struct LockedMatch;
    // The match locked for this write, and this process's entry of it when the entry holds the
    // stored count.
    LockedMatch LockMatch(StoreTransaction& tx, const std::string& matchId);
    void RunTimers(Progress& progress);
    void ApplyCommands(Progress& progress, const std::vector<CommandBody>& commands);
    // `ending` is one of Wire's Ending texts.
    void Finish(Progress& progress, int winner, const char* ending);

    ServerContext& _context;
    std::unique_ptr<LiveMatches> _live;
};

} // namespace Quorvane::GameServer
