/*
 * Takes players into the queue, pairs those whose ratings fit and creates their match. Queue
 * stores an entry in one write and then runs PairQueue in a second one; Active runs it again for a
 * player who is still queued, so polling also drives the pairing. PairQueue and CreateMatch share
 * one transaction, in which the new match is inserted and both queue entries are deleted.
 */
#include "gameserver/Pvp.h"

#include "core/Arena.h"
#include "foundation/Random.h"
#include "gameserver/ApiError.h"
#include "gameserver/pvp/Answers.h"
#include "gameserver/pvp/Match.h"

#include <algorithm>
#include <set>

// The queue and its matchmaker, and the new match they make.
namespace Quorvane::GameServer {

namespace {

constexpr const char* AlreadyPlaying = "Devam eden bir maçın var.";
constexpr size_t TeamSize = 3;

} // namespace

// The set catches duplicates: a team of A, A, B has size 3 but only two distinct names, so it is
// refused.
bool IsReadyTeam(const std::vector<std::string>& team, const std::vector<std::string>& unlocked) {
    const std::set<std::string> distinct(team.begin(), team.end());
    return team.size() == TeamSize && distinct.size() == TeamSize &&
           std::all_of(team.begin(), team.end(), [&](const std::string& name) {
               return std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end();
           });
}

// The difference is taken in 64 bits because two int32 ratings far apart could overflow. The
// allowed gap grows by RatingWindowPerSecond for each second waited, and a negative wait, as after
// a clock step back, counts as 0.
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
        // The rating is copied into the entry, and PairQueue compares these copies, not the
        // players' current ratings.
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
            // A running match wins over a queue entry, so the queue is only asked when there is no
            // match.
            found.queued = !found.match && tx.IsQueued(accountId);
            return found;
        });
    };
    Found found = find();
    // The rating window widens with time, so a pair refused earlier may fit now without anyone new
    // joining. The second read picks up a match this pairing may have made.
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
            // The later of the two times counts, and an entry exactly QueueStaleSeconds old still
            // stays. Dropping players who already have a match here keeps CreateMatch from
            // throwing its 409 for them below.
            if (std::max(e.queuedAt, e.lastSeen) < now - QueueStaleSeconds || tx.RunningMatchOf(e.accountId)) {
                tx.DeleteQueueEntry(e.accountId);
                taken[i] = true;
            }
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            // Testing taken[i] in the loop condition skips dropped entries and ends the search
            // once i has its opponent.
            for (size_t j = i + 1; j < entries.size() && !taken[i]; ++j) {
                // Only the earlier entry's wait widens the window; how long j has waited plays no
                // part.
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
        // Names, teams and loadouts are copied into the record, and the battle is rebuilt from
        // that copy, so a later change to the player does not alter a running match.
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
    // Computed last because the starting battle is built from the arena, teams and loadouts set
    // above.
    m.stateJson = PvpAnswers::StateOf(PvpMatch::StartingBattle(m));
    tx.InsertMatch(m);
    return m.id;
}

int64_t Pvp::QueueLength() {
    return _context.store.ReadingStatement([](StoreTransaction& tx) { return tx.QueueLength(); });
}

} // namespace Quorvane::GameServer
