#pragma once

#include "gameserver/Bodies.h"
#include "gameserver/Context.h"
#include "gameserver/Pvp.h"

#include <array>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace Quorvane::GameServer {

// ISO 8601 in UTC, "2026-01-10T12:00:00Z".

// Friends and friend requests, presence, friendly challenges and the match history.
class Social {
public:
    static constexpr int64_t OnlineSeconds = 60;
    static constexpr int64_t ChallengeSeconds = 60;
    // Friendly matches one pair of players may start in any minute.
    static constexpr int64_t FriendlyMatchesPerMinute = 3;
    // Presence is written at most this often per player and process, so ordinary requests stay
    // reads; "online" is therefore exact to within this.
    static constexpr int64_t PresenceWriteSeconds = 10;
    static constexpr int32_t HistoryLength = 50;
    // A list's length bounds what one fetch of it costs; without a cap anyone could make another
    // player's list as long (and as slow to send) as they liked.
    static constexpr int64_t MaxFriends = 200;
    // Unanswered requests, received and sent, each.
    static constexpr int64_t MaxPendingRequests = 50;

    Social(ServerContext& context, Pvp& pvp) : _context(context), _pvp(pvp) {}

    // Records that the player sent a request. Where the store is this process's alone the mark
    // waits in memory for `WritePresence`, which writes every waiting mark in one transaction;
    // elsewhere another process may ask for it at once, so it is written now.
    void Seen(const std::string& accountId);
    // Writes the marks waiting in memory (the sweeper calls it every second, and the friend list
    // before it reads).
    void WritePresence();

    std::string Friends(const std::string& accountId);
    void RequestFriend(const std::string& accountId, const FriendRequestBody& body);
    void AcceptFriend(const std::string& accountId, const std::string& friendshipId);
    void RemoveFriend(const std::string& accountId, const std::string& friendshipId);

    std::string Challenges(const std::string& accountId);
    void Challenge(const std::string& accountId, const std::string& friendshipId);
    std::string AcceptChallenge(const std::string& accountId, const std::string& challengeId);
    void CancelChallenge(const std::string& accountId, const std::string& challengeId);

    std::string History(const std::string& accountId);

private:
    ServerContext& _context;
    Pvp& _pvp;
    // When each player's presence was last written, spread over shards with a lock each: every
    // signed-in request asks, on whichever I/O thread it arrived.
    struct SeenShard {
        // Most requests only find their mark recent enough, and share the lock for that.
        std::shared_mutex mutex;
        std::unordered_map<std::string, int64_t> written;
        std::unordered_map<std::string, int64_t> waiting;
    };
    static constexpr size_t SeenShards = 16;
    std::array<SeenShard, SeenShards> _seen;
};

} // namespace Quorvane::GameServer
