#pragma once

#include "gameserver/store/TransactionPart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

struct FriendshipRecord {
    std::string id;
    std::string requesterId;
    std::string addresseeId;
    bool accepted = false;
    int64_t createdAt = 0;
};

// A friendship or request as one of its two players sees it.
struct FriendView {
    std::string friendshipId;
    std::string otherId;
    std::string otherDisplayName;
    int64_t otherLastSeen = 0;
    bool accepted = false;
    // The viewer sent the request.
    bool outgoing = false;
};

// How many friends, requests received and requests sent (both still unanswered) a player has.
struct FriendCounts {
    int64_t friends = 0;
    int64_t incoming = 0;
    int64_t outgoing = 0;
};

struct ChallengeRecord {
    std::string id;
    std::string friendshipId;
    std::string challengerId;
    std::string addresseeId;
    int64_t createdAt = 0;
};

struct ChallengeView {
    std::string id;
    std::string challengerDisplayName;
    bool outgoing = false;
    int64_t createdAt = 0;
    std::string friendshipId;
};

// Presence, friendships and challenges, inside one transaction.
class SocialTransaction : protected TransactionPart {
public:
    using TransactionPart::TransactionPart;

    // Presence: the time of a player's last request.
    void SetLastSeen(const std::string& accountId, int64_t now);

    // Friendships and requests. `pairKey` names the two players whatever their order.
    void InsertFriendship(const FriendshipRecord& friendship, const std::string& pairKey);
    // Locked until the transaction ends; also serialises the pair's challenges.
    std::optional<FriendshipRecord> LockFriendship(const std::string& id);
    bool FriendshipOfPairExists(const std::string& pairKey);
    void AcceptFriendship(const std::string& id);
    // Removes the friendship and its challenges.
    void DeleteFriendship(const std::string& id);
    std::vector<FriendView> FriendshipsOf(const std::string& accountId);
    // Locks both players' lists, in one order whoever asks, until the transaction ends, so that
    // their counts stay as read while a request or an acceptance is added.
    void LockFriendLists(const std::string& a, const std::string& b);
    FriendCounts FriendCountsOf(const std::string& accountId);

    // Challenges: at most one row per friendship, lapsed or not.
    void InsertChallenge(const ChallengeRecord& challenge);
    std::optional<ChallengeRecord> ChallengeById(const std::string& id);
    std::optional<ChallengeRecord> ChallengeOfFriendship(const std::string& friendshipId);
    void DeleteChallenge(const std::string& id);
    // Challenges sent or received by the player, created after `time`, oldest first.
    std::vector<ChallengeView> ChallengesOf(const std::string& accountId, int64_t time);
    // A text that changes whenever a friendship of the account is made, accepted or removed: how
    // many there are, how many are accepted, and when the newest was made.
    std::string FriendshipStamp(const std::string& accountId);
};

} // namespace Quorvane::GameServer
