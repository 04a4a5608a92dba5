/*
 * Handles friendships, friend requests, challenges between friends, presence marks and match
 * history for one signed-in player at a time. A change runs as a single WriteOnce transaction that
 * locks the friendship or the friend lists it depends on, checks the caller's role and the limits,
 * and writes last, so a refusal thrown as ApiError comes before any change. An accepted challenge
 * is handed to `_pvp`, which creates the match in the same transaction. Seen and WritePresence
 * share the sharded marks in `_seen`, and Friends flushes them first so that its online flags are
 * current.
 */
#include "gameserver/Social.h"

#include "foundation/Random.h"
#include "gameserver/AccountRules.h"
#include "gameserver/ApiError.h"
#include "gameserver/KeptRequests.h"

#include <vector>

namespace Quorvane::GameServer {

namespace {

constexpr const char* PlayerNotFound = "Oyuncu bulunamadı.";
constexpr const char* NotYourself = "Kendine arkadaşlık isteği gönderemezsin.";
constexpr const char* PairExists = "Bu oyuncuyla zaten bir arkadaşlığın ya da isteğin var.";
constexpr const char* FriendshipNotFound = "Arkadaşlık bulunamadı.";
constexpr const char* OnlyAddresseeAccepts = "Bu isteği yalnızca alan oyuncu kabul edebilir.";
constexpr const char* AlreadyFriends = "Zaten arkadaşsınız.";
constexpr const char* NotFriendsYet = "Önce arkadaş olmalısınız.";
constexpr const char* ChallengeOpen = "Bu arkadaşınla zaten açık bir davetin var.";
constexpr const char* ChallengeNotFound = "Davet bulunamadı ya da süresi doldu.";
constexpr const char* OnlyChallengedAccepts = "Bu daveti yalnızca davet edilen kabul edebilir.";
constexpr const char* TooManyFriendlyMatches = "Bu arkadaşınla kısa sürede çok fazla maç başlattın. Biraz bekle.";
constexpr const char* YourListFull = "Arkadaş listen dolu: en çok 200 arkadaşın olabilir.";
constexpr const char* TheirListFull = "Bu oyuncunun arkadaş listesi dolu.";
constexpr const char* YourRequestsFull = "Yanıt bekleyen 50 isteğin var; yenisi için önce biri yanıtlansın.";
constexpr const char* TheirRequestsFull = "Bu oyuncunun bekleyen isteği çok; daha sonra yeniden dene.";
// The bound for all shards together: with 16 shards, each holds up to 100000 / 16 = 6250 players
// before Seen empties its `written` map.
constexpr size_t SeenRemembered = 100000;

// Puts the smaller id first, so both directions give one key: "a1" with "b2" and "b2" with "a1"
// are both "a1:b2". RequestFriend relies on this to find a request already sent the other way.
std::string PairKey(const std::string& a, const std::string& b) { return a < b ? a + ":" + b : b + ":" + a; }

bool Involves(const std::string& accountId, const std::string& a, const std::string& b) {
    return accountId == a || accountId == b;
}

// The friendship locked, when the player is one of its two; 404 otherwise.
FriendshipRecord LockedFriendship(StoreTransaction& tx, const std::string& accountId, const std::string& id) {
    const auto friendship = tx.LockFriendship(id);
    // An outsider gets the same 404 as for an unknown id, so the answer does not reveal that the
    // friendship exists.
    if (!friendship || !Involves(accountId, friendship->requesterId, friendship->addresseeId)) {
        throw ApiError(404, FriendshipNotFound);
    }
    return *friendship;
}

// The open challenge with its friendship locked, when the player is one of its two; 404 otherwise.
ChallengeRecord LockedChallenge(StoreTransaction& tx, const std::string& accountId, const std::string& id,
                                int64_t now) {
    // This first read only tells which friendship to lock. The challenge is read again under that
    // lock, because it may have been accepted, cancelled or replaced while this transaction
    // waited.
    const auto first = tx.ChallengeById(id);
    if (first) {
        tx.LockFriendship(first->friendshipId);
    }
    const auto challenge = first ? tx.ChallengeById(id) : std::nullopt;
    // The age limit is exclusive: at 59 seconds the challenge can still be used, at 60 it is
    // answered as not found even if its row remains.
    if (!challenge || !Involves(accountId, challenge->challengerId, challenge->addresseeId) ||
        now - challenge->createdAt >= Social::ChallengeSeconds) {
        throw ApiError(404, ChallengeNotFound);
    }
    return *challenge;
}

// Refuses a new request from `from` to `to` when it would pass a cap of either list.
void CheckRoomForRequest(StoreTransaction& tx, const std::string& from, const std::string& to) {
    // Both lists are locked before counting; otherwise two requests handled together could each
    // see one free place and both take it.
    tx.LockFriendLists(from, to);
    const FriendCounts sender = tx.FriendCountsOf(from);
    const FriendCounts receiver = tx.FriendCountsOf(to);
    // Only accepted friends are compared with this cap. A pending request reserves no place, which
    // is why CheckRoomForFriend counts again when it is accepted.
    if (sender.friends >= Social::MaxFriends) {
        throw ApiError(409, YourListFull);
    }
    if (sender.outgoing >= Social::MaxPendingRequests) {
        throw ApiError(409, YourRequestsFull);
    }
    if (receiver.friends >= Social::MaxFriends) {
        throw ApiError(409, TheirListFull);
    }
    if (receiver.incoming >= Social::MaxPendingRequests) {
        throw ApiError(409, TheirRequestsFull);
    }
}

// Refuses to accept a request when either player already has as many friends as a list holds.
void CheckRoomForFriend(StoreTransaction& tx, const std::string& accepting, const std::string& requester) {
    tx.LockFriendLists(accepting, requester);
    if (tx.FriendCountsOf(accepting).friends >= Social::MaxFriends) {
        throw ApiError(409, YourListFull);
    }
    if (tx.FriendCountsOf(requester).friends >= Social::MaxFriends) {
        throw ApiError(409, TheirListFull);
    }
}

Wire::Friend ToFriend(const FriendView& view, int64_t now) {
    // A last-seen time of zero or less means offline whatever the clock says. Otherwise 59 seconds
    // ago is online and 60 is not.
    return {view.friendshipId, view.otherId, view.otherDisplayName,
            view.otherLastSeen > 0 && now - view.otherLastSeen < Social::OnlineSeconds};
}

std::vector<std::string> ReadyTeamOf(StoreTransaction& tx, const std::string& accountId) {
    const auto player = tx.PlayerById(accountId);
    // Checked when a match is about to start, since the selected team is read afresh here and not
    // taken from the challenge. A missing player is refused like an incomplete team.
    if (!player || !IsReadyTeam(player->selectedTeam, tx.UnlockedCharactersOf(accountId))) {
        throw ApiError(400, Texts::TeamIncomplete);
    }
    return player->selectedTeam;
}

} // namespace

void Social::Seen(const std::string& accountId) {
    const int64_t now = _context.clock.NowSeconds();
    SeenShard& shard = _seen[std::hash<std::string>{}(accountId) % SeenShards];
    // Reads `shard.written`, so the caller must hold the shard's mutex, shared or exclusive.
    const auto recent = [&] {
        const auto it = shard.written.find(accountId);
        return it != shard.written.end() && now - it->second < PresenceWriteSeconds;
    };
    {
        std::shared_lock lock(shard.mutex);
        if (recent()) {
            return;
        }
    }
    {
        std::lock_guard lock(shard.mutex);
        // Asked again because another request of the same player may have set the mark between
        // releasing the shared lock and getting this one.
        if (recent()) {
            return;
        }
        // Emptying the whole map is cheap and costs only an earlier rewrite for the players
        // forgotten. `waiting` is left alone, so no unwritten mark is lost.
        if (shard.written.size() >= SeenRemembered / SeenShards) {
            shard.written.clear();
        }
        // Set before the store is written, so parallel requests of this player return early
        // instead of writing too.
        shard.written[accountId] = now;
        if (_context.storeOwned) {
            shard.waiting[accountId] = now;
            return;
        }
    }
    // Runs after the shard's lock is released, so other players in the shard do not wait for the
    // store.
    _context.store.Write([&](StoreTransaction& tx) { tx.SetLastSeen(accountId, now); });
}

void Social::WritePresence() {
    std::vector<std::pair<std::string, int64_t>> marks;
    for (SeenShard& shard : _seen) {
        // Copying and clearing happen under one hold of the lock, so a mark set by Seen lands
        // either in this batch or in the next. The store is written only after the last shard is
        // released.
        std::lock_guard lock(shard.mutex);
        marks.insert(marks.end(), shard.waiting.begin(), shard.waiting.end());
        shard.waiting.clear();
    }
    if (!marks.empty()) {
        _context.store.Write([&](StoreTransaction& tx) {
            for (const auto& [accountId, at] : marks) {
                tx.SetLastSeen(accountId, at);
            }
        });
    }
}

std::string Social::Friends(const std::string& accountId) {
    WritePresence();
    const int64_t now = _context.clock.NowSeconds();
    const auto views =
        _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.FriendshipsOf(accountId); });
    Wire::FriendList answer;
    for (const FriendView& view : views) {
        // Acceptance is tested first: a friend goes to `friends` whoever asked, and only pending
        // requests are split by direction.
        auto& list = view.accepted ? answer.friends : view.outgoing ? answer.outgoing : answer.incoming;
        list.push_back(ToFriend(view, now));
    }
    return Wire::Json::Write(answer);
}

void Social::RequestFriend(const std::string& accountId, const FriendRequestBody& body) {
    const int64_t now = _context.clock.NowSeconds();
    WriteOnce(_context, [&](StoreTransaction& tx) {
        const auto other = tx.AccountByUserNameKey(CaseFoldKey(body.userName));
        if (!other) {
            throw ApiError(404, PlayerNotFound);
        }
        if (other->id == accountId) {
            throw ApiError(400, NotYourself);
        }
        const std::string pair = PairKey(accountId, other->id);
        // A pending request counts as well, in either direction, so a player who has received one
        // must accept it and cannot send one back.
        if (tx.FriendshipOfPairExists(pair)) {
            throw ApiError(409, PairExists);
        }
        CheckRoomForRequest(tx, accountId, other->id);
        tx.InsertFriendship({Foundation::NewRandomIdHex(), accountId, other->id, false, now}, pair);
    });
}

void Social::AcceptFriend(const std::string& accountId, const std::string& friendshipId) {
    WriteOnce(_context, [&](StoreTransaction& tx) {
        const FriendshipRecord friendship = LockedFriendship(tx, accountId, friendshipId);
        // LockedFriendship lets both players through, so this is what stops a requester from
        // accepting their own request.
        if (friendship.addresseeId != accountId) {
            throw ApiError(403, OnlyAddresseeAccepts);
        }
        if (friendship.accepted) {
            throw ApiError(409, AlreadyFriends);
        }
        CheckRoomForFriend(tx, accountId, friendship.requesterId);
        tx.AcceptFriendship(friendshipId);
    });
}

void Social::RemoveFriend(const std::string& accountId, const std::string& friendshipId) {
    WriteOnce(_context, [&](StoreTransaction& tx) {
        // Called for its lock and its check; the record is not needed. Either player may delete in
        // either state, so this one path withdraws a request, declines it or ends a friendship.
        LockedFriendship(tx, accountId, friendshipId);
        tx.DeleteFriendship(friendshipId);
    });
}

std::string Social::Challenges(const std::string& accountId) {
    const int64_t now = _context.clock.NowSeconds();
    Wire::ChallengeList answer;
    const auto views = _context.store.Reading([&](StoreTransaction& tx) {
        answer.friendsStamp = tx.FriendshipStamp(accountId);
        return tx.ChallengesOf(accountId, now - ChallengeSeconds);
    });
    for (const ChallengeView& view : views) {
        // One clock reading gives both the cut-off above and the time left: created at 1000 and
        // read at 1015, a challenge has 45 seconds.
        const auto secondsLeft = int32_t(view.createdAt + ChallengeSeconds - now);
        if (view.outgoing) {
            answer.outgoing.push_back({view.id, secondsLeft, view.friendshipId});
        } else {
            answer.incoming.push_back({view.id, view.challengerDisplayName, secondsLeft, view.friendshipId});
        }
    }
    return Wire::Json::Write(answer);
}

void Social::Challenge(const std::string& accountId, const std::string& friendshipId) {
    const int64_t now = _context.clock.NowSeconds();
    WriteOnce(_context, [&](StoreTransaction& tx) {
        const FriendshipRecord friendship = LockedFriendship(tx, accountId, friendshipId);
        if (!friendship.accepted) {
            throw ApiError(409, NotFriendsYet);
        }
        // A friendship carries one challenge at a time, whoever sent it. One that has lapsed but
        // still has its row is deleted to make room for the new one.
        if (const auto existing = tx.ChallengeOfFriendship(friendshipId)) {
            if (now - existing->createdAt < ChallengeSeconds) {
                throw ApiError(409, ChallengeOpen);
            }
            tx.DeleteChallenge(existing->id);
        }
        const std::string& other =
            friendship.requesterId == accountId ? friendship.addresseeId : friendship.requesterId;
        tx.InsertChallenge({Foundation::NewRandomIdHex(), friendshipId, accountId, other, now});
    });
}

std::string Social::AcceptChallenge(const std::string& accountId, const std::string& challengeId) {
    const int64_t now = _context.clock.NowSeconds();
    return WriteOnce(_context, [&](StoreTransaction& tx) {
        const ChallengeRecord challenge = LockedChallenge(tx, accountId, challengeId, now);
        if (challenge.addresseeId != accountId) {
            throw ApiError(403, OnlyChallengedAccepts);
        }
        // A refusal here leaves the challenge in place, so it can be accepted later if it has not
        // expired by then.
        if (tx.FriendlyMatchesOfPairSince(challenge.challengerId, accountId, now - 59) >= FriendlyMatchesPerMinute) {
            throw ApiError(429, TooManyFriendlyMatches);
        }
        // The order must match the account ids passed to CreateMatch: challenger first, accepting
        // player second. Either player's incomplete team stops the match.
        const std::array<std::vector<std::string>, 2> teams{ReadyTeamOf(tx, challenge.challengerId),
                                                            ReadyTeamOf(tx, accountId)};
        const std::string matchId = _pvp.CreateMatch(tx, {challenge.challengerId, accountId}, teams, now, true);
        // Deleted in the transaction that creates the match, so one challenge starts one match and
        // a second accept gets 404.
        tx.DeleteChallenge(challengeId);
        return Wire::Json::Write(Wire::MatchIdPayload{matchId});
    });
}

void Social::CancelChallenge(const std::string& accountId, const std::string& challengeId) {
    const int64_t now = _context.clock.NowSeconds();
    WriteOnce(_context, [&](StoreTransaction& tx) {
        // Either player passes this check, so the challenged one declines through the same call.
        LockedChallenge(tx, accountId, challengeId, now);
        tx.DeleteChallenge(challengeId);
    });
}

std::string Social::History(const std::string& accountId) {
    const auto results = _context.store.ReadingStatement(
        [&](StoreTransaction& tx) { return tx.RecentMatchResultsOf(accountId, HistoryLength); });
    std::vector<Wire::MatchRow> matches;
    for (const MatchResultRecord& r : results) {
        matches.push_back({r.matchId, IsoUtc(r.endedAt), r.rounds, r.opponentRating, r.opponentName, r.won,
                           r.creditDelta, r.ratingBefore, r.ratingAfter, r.bySurrender, r.friendly});
    }
    return Wire::Json::Write(Wire::HistoryPayload{std::move(matches)});
}

} // namespace Quorvane::GameServer
