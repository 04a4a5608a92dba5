/*
 * Plain data records whose JSON shape is declared beside their fields. Each struct has a static
 * JsonFields that returns a tuple pairing a key text with a pointer to the member it stands for.
 * The records nest: the friend and challenge lists hold vectors of their row types, and the
 * history holds match rows. A friendshipId appears in friend rows and in both kinds of challenge,
 * which lets them be joined.
 */
#pragma once

// Wire records of friends, friendly challenges and the match history.

#include "wire/AccountRecords.h"

namespace Quorvane::Wire {

struct Friend {
    std::string friendshipId;
    std::string playerId;
    std::string displayName;
    bool online = false;
    // Member pointers need no instance, so the layout is a compile-time constant. A new field has
    // to be listed here as well, or the tuple does not include it. The key is separate text:
    // renaming a member leaves the JSON name as it was.
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("friendshipId", &Friend::friendshipId), Json::Key("playerId", &Friend::playerId),
                          Json::Key("displayName", &Friend::displayName), Json::Key("online", &Friend::online)};
    }
};

// A row carries no mark of its own state, so the vector it sits in is what tells a friend from a
// request received or sent.
struct FriendList {
    std::vector<Friend> friends;
    std::vector<Friend> incoming;
    std::vector<Friend> outgoing;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("friends", &FriendList::friends), Json::Key("incoming", &FriendList::incoming),
                          Json::Key("outgoing", &FriendList::outgoing)};
    }
};

struct FriendRequestPayload {
    std::string userName;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("userName", &FriendRequestPayload::userName)}; }
};

struct IncomingChallenge {
    std::string id;
    std::string fromName;
    // A remaining time, not a clock time, so it ages after it is written: 30 read two seconds
    // later means about 28.
    int32_t secondsLeft = 0;
    // The friendship the invitation came through, so the friend's row can carry it.
    std::string friendshipId;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("id", &IncomingChallenge::id), Json::Key("fromName", &IncomingChallenge::fromName),
                          Json::Key("secondsLeft", &IncomingChallenge::secondsLeft),
                          Json::Key("friendshipId", &IncomingChallenge::friendshipId)};
    }
};

// Holds no name, unlike the incoming kind; the friend row with the same friendshipId supplies it.
struct OutgoingChallenge {
    std::string id;
    int32_t secondsLeft = 0;
    std::string friendshipId;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("id", &OutgoingChallenge::id),
                          Json::Key("secondsLeft", &OutgoingChallenge::secondsLeft),
                          Json::Key("friendshipId", &OutgoingChallenge::friendshipId)};
    }
};

struct ChallengeList {
    std::vector<IncomingChallenge> incoming;
    std::vector<OutgoingChallenge> outgoing;
    // Changes whenever the player's friends list does, so the frequent poll of the invitations
    // tells the client when to fetch the friends again; empty from a server that does not say.
    std::string friendsStamp;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("incoming", &ChallengeList::incoming),
                          Json::Key("outgoing", &ChallengeList::outgoing),
                          Json::Key("friendsStamp", &ChallengeList::friendsStamp)};
    }
};

struct MatchIdPayload {
    std::string matchId;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("matchId", &MatchIdPayload::matchId)}; }
};

// Told from one player's side. The rating change is the difference of the two ratings: 1200 before
// and 1185 after is a loss of 15.
struct MatchRow {
    std::string matchId;
    std::string endedAt; // ISO 8601, universal time
    int32_t rounds = 0;
    int32_t opponentRating = 0;
    std::string opponentName;
    bool won = false;
    int32_t creditDelta = 0;
    int32_t ratingBefore = 0;
    int32_t ratingAfter = 0;
    // Does not say who gave up; read it together with won.
    bool bySurrender = false;
    bool friendly = false; // unranked and unpaid
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("matchId", &MatchRow::matchId),
                          Json::Key("endedAt", &MatchRow::endedAt),
                          Json::Key("rounds", &MatchRow::rounds),
                          Json::Key("opponentRating", &MatchRow::opponentRating),
                          Json::Key("opponentName", &MatchRow::opponentName),
                          Json::Key("won", &MatchRow::won),
                          Json::Key("creditDelta", &MatchRow::creditDelta),
                          Json::Key("ratingBefore", &MatchRow::ratingBefore),
                          Json::Key("ratingAfter", &MatchRow::ratingAfter),
                          Json::Key("bySurrender", &MatchRow::bySurrender),
                          Json::Key("friendly", &MatchRow::friendly)};
    }
};

struct HistoryPayload {
    // The optional keeps an absent list distinct from an empty one, so test it before reading the
    // rows.
    std::optional<std::vector<MatchRow>> matches;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("matches", &HistoryPayload::matches)}; }
};

} // namespace Quorvane::Wire
