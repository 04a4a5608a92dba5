#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvane::GameServer {

// Rows of the server's tables, as plain records. Times are Unix seconds (UTC).

struct AccountRecord {
    std::string id;
    std::string userName;
    std::string email;
    bool emailVerified = false;
    std::string phone;
    std::string displayName;
    std::string playerCode;
    std::string passwordHash;
    int64_t createdAt = 0;
};

struct PlayerRecord {
    std::string id;
    int32_t credits = 0;
    int32_t izotop = 0;
    int32_t rating = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t dailyStreak = 0;
    // UTC day number of the last daily claim; -1 before the first.
    int64_t lastDailyDay = -1;
    std::vector<std::string> selectedTeam;
    std::vector<std::string> loadoutLines;
    // Rewarded matches on the UTC day `rewardDay` (the daily cap).
    int64_t rewardDay = -1;
    int32_t rewardedMatches = 0;
};

struct ItemCount {
    std::string key;
    int32_t count = 0;
};

struct FragmentCount {
    std::string characterName;
    int32_t count = 0;
};

struct GrantRecord {
    std::string id;
    std::string accountId;
    std::string kind;
    int32_t amount = 0;
    std::string characterName;
    std::string itemId;
    std::string sourceLabel;
    std::string opened;
    bool claimed = false;
    int64_t createdAt = 0;
};

struct TokenRecord {
    std::string accountId;
    int64_t lastUsed = 0;
};

struct ResetCodeRecord {
    std::string codeHash;
    int64_t issuedAt = 0;
    int32_t attempts = 0;
};

// What one account used of its reset budget on one UTC day.
struct ResetBudgetRecord {
    int32_t codesSent = 0;
    int32_t wrongCodes = 0;
};

struct ResetTokenRecord {
    std::string accountId;
    int64_t expiresAt = 0;
};

struct SoloSetupRecord {
    std::string id;
    std::string accountId;
    bool ranked = true;
    int64_t createdAt = 0;
    // The setup exactly as it was sent to the client (a `SoloSetup` JSON object).
    std::string setupJson;
    bool reported = false;
};

// A player waiting for an opponent, with the team it queued with and its rating at that moment.
struct QueueEntryRecord {
    std::string accountId;
    std::vector<std::string> team;
    int32_t rating = 0;
    int64_t queuedAt = 0;
    // The player's last request (presence), 0 when none is recorded.
    int64_t lastSeen = 0;
};

// One player-versus-player match. Its battle is the standard placement of the arena, the two teams
// and their loadout lines, followed by the stored commands; `stateJson` caches the snapshot after
// `commandCount` of them (round, currentUnitId, outcome, fingerprint, units) so polls need no battle.
struct MatchRecord {
    std::string id;
    // Index 0 commands team 0 (p0_…), index 1 team 1 (e0_…).
    std::array<std::string, 2> players;
    std::array<std::string, 2> names;
    std::string arenaId;
    std::array<std::vector<std::string>, 2> teams;
    std::array<std::vector<std::string>, 2> loadoutLines;
    int64_t createdAt = 0;
    int32_t commandCount = 0;
    // When the current activation began; its 45 seconds run from here.
    int64_t turnStartedAt = 0;
    // Time-outs in a row per side.
    std::array<int32_t, 2> timeouts{0, 0};
    std::string stateJson;
    // 0 while the match runs.
    int64_t endedAt = 0;
};

// One command of a match, as it travels on the wire.
struct StoredCommand {
    int32_t kind = 0;
    std::string unitId;
    int32_t x = 0;
    int32_t y = 0;
    std::string targetId;
};

// How a finished match went for one of its players (the history row and the final poll answer).
struct MatchResultRecord {
    std::string matchId;
    std::string accountId;
    int64_t endedAt = 0;
    int32_t rounds = 0;
    std::string opponentName;
    int32_t opponentRating = 0;
    bool won = false;
    int32_t creditDelta = 0;
    int32_t izotopDelta = 0;
    int32_t ratingBefore = 0;
    int32_t ratingAfter = 0;
    bool boxDropped = false;
    bool bySurrender = false;
};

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
};

// The operations of one transaction. Every method works inside the transaction it was handed in;
// nothing is visible to others before the transaction commits, and an exception thrown by the
// caller's function undoes all of it. Both implementations (SQLite and PostgreSQL) use bound
// parameters only.
class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;

    // Accounts. Lookups by user name or e-mail compare the case-folded keys.
    virtual void InsertAccount(const AccountRecord& account, const std::string& userNameKey,
                               const std::string& emailKey) = 0;
    virtual std::optional<AccountRecord> AccountById(const std::string& id) = 0;
    virtual std::optional<AccountRecord> AccountByUserNameKey(const std::string& key) = 0;
    virtual std::optional<AccountRecord> AccountByEmailKey(const std::string& key) = 0;
    virtual bool PlayerCodeTaken(const std::string& code) = 0;
    virtual void SetDisplayName(const std::string& id, const std::string& displayName) = 0;
    virtual void SetEmail(const std::string& id, const std::string& email, const std::string& emailKey) = 0;
    virtual void SetPhone(const std::string& id, const std::string& phone) = 0;
    virtual void SetPlayerCode(const std::string& id, const std::string& code) = 0;
    virtual void SetPasswordHash(const std::string& id, const std::string& hash) = 0;

    // Bearer tokens, by keyed hash.
    virtual void InsertToken(const std::string& tokenHash, const std::string& accountId, int64_t now) = 0;
    virtual std::optional<TokenRecord> TokenByHash(const std::string& tokenHash) = 0;
    virtual void TouchToken(const std::string& tokenHash, int64_t now) = 0;
    virtual void DeleteToken(const std::string& tokenHash) = 0;
    virtual void DeleteTokensOf(const std::string& accountId) = 0;
    // Every token of the account but the one given (the device that changed the password).
    virtual void DeleteTokensOfExcept(const std::string& accountId, const std::string& keptTokenHash) = 0;

    // Failed sign-ins, by scope ("account:<id>" or "address:<ip>").
    // Makes every other transaction that counts or records failures wait until this one ends, in
    // this process and in any other sharing the database; it must be the transaction's first step
    // (a PostgreSQL snapshot taken before it would miss what the previous holder recorded).
    virtual void LockSignInFailures() = 0;
    virtual void RecordSignInFailure(const std::string& scope, int64_t at) = 0;
    virtual std::vector<int64_t> SignInFailuresSince(const std::string& scope, int64_t since) = 0;
    // Removes one failure recorded for the scope at that time (an attempt that turned out right).
    virtual void DeleteSignInFailure(const std::string& scope, int64_t at) = 0;
    virtual void ClearSignInFailures(const std::string& scope) = 0;

    // Password reset: one code per account, single-use reset tokens by keyed hash.
    virtual void PutResetCode(const std::string& accountId, const ResetCodeRecord& code) = 0;
    // Zeros for a day without a record.
    virtual ResetBudgetRecord ResetBudgetOf(const std::string& accountId, int64_t day) = 0;
    virtual void PutResetBudget(const std::string& accountId, int64_t day, const ResetBudgetRecord& budget) = 0;
    virtual std::optional<ResetCodeRecord> ResetCodeOf(const std::string& accountId) = 0;
    virtual void SetResetCodeAttempts(const std::string& accountId, int32_t attempts) = 0;
    virtual void DeleteResetCode(const std::string& accountId) = 0;
    virtual void InsertResetToken(const std::string& tokenHash, const ResetTokenRecord& token) = 0;
    virtual std::optional<ResetTokenRecord> ResetTokenByHash(const std::string& tokenHash) = 0;
    virtual void DeleteResetTokensOf(const std::string& accountId) = 0;

    // The player's figures and holdings.
    virtual void InsertPlayer(const PlayerRecord& player) = 0;
    virtual std::optional<PlayerRecord> PlayerById(const std::string& id) = 0;
    virtual void UpdatePlayer(const PlayerRecord& player) = 0;
    virtual std::vector<ItemCount> ItemsOf(const std::string& id) = 0;
    virtual int32_t ItemCountOf(const std::string& id, const std::string& key) = 0;
    // Sets the count of one key; a count of 0 removes the key.
    virtual void SetItemCount(const std::string& id, const std::string& key, int32_t count) = 0;
    virtual std::vector<std::string> UnlockedCharactersOf(const std::string& id) = 0;
    virtual void UnlockCharacter(const std::string& id, const std::string& name) = 0;
    virtual std::vector<FragmentCount> FragmentsOf(const std::string& id) = 0;
    virtual void SetFragments(const std::string& id, const std::string& name, int32_t count) = 0;

    // Reward grants.
    virtual void InsertGrant(const GrantRecord& grant) = 0;
    virtual std::optional<GrantRecord> GrantById(const std::string& grantId) = 0;
    virtual std::vector<GrantRecord> OpenGrantsOf(const std::string& accountId) = 0;
    virtual void MarkGrantClaimed(const std::string& grantId, const std::string& opened) = 0;

    // Forge results by the client's synthesis token.
    virtual std::optional<std::string> SynthesisResult(const std::string& accountId, const std::string& token) = 0;
    virtual void InsertSynthesisResult(const std::string& accountId, const std::string& token,
                                       const std::string& resultJson) = 0;

    // Solo setups.
    virtual void InsertSoloSetup(const SoloSetupRecord& setup) = 0;
    virtual std::optional<SoloSetupRecord> SoloSetupById(const std::string& setupId) = 0;
    virtual void MarkSoloSetupReported(const std::string& setupId) = 0;
    // The player's setups not reported (nor settled as abandoned), oldest first.
    virtual std::vector<SoloSetupRecord> UnreportedSoloSetupsOf(const std::string& accountId) = 0;
    virtual int64_t OpenSoloSetupsSince(int64_t createdAfter) = 0;

    // Matchmaking queue: one entry per player.
    virtual void PutQueueEntry(const QueueEntryRecord& entry) = 0;
    virtual void DeleteQueueEntry(const std::string& accountId) = 0;
    virtual bool IsQueued(const std::string& accountId) = 0;
    // Every entry, longest-waiting first, locked until the transaction ends; entries that another
    // transaction holds are left out, so two servers never pair the same player.
    virtual std::vector<QueueEntryRecord> LockQueue() = 0;
    virtual int64_t QueueLength() = 0;

    // Player-versus-player matches and their commands.
    virtual void InsertMatch(const MatchRecord& match) = 0;
    virtual std::optional<MatchRecord> MatchById(const std::string& id) = 0;
    // The same without the setup (arena, teams, loadout lines left empty): what a poll needs.
    virtual std::optional<MatchRecord> MatchProgressById(const std::string& id) = 0;
    // The same, with the match locked until the transaction ends: its writers take turns.
    virtual std::optional<MatchRecord> LockMatch(const std::string& id) = 0;
    // Writes command count, turn start, time-outs, state and end time.
    virtual void UpdateMatch(const MatchRecord& match) = 0;
    virtual std::optional<std::string> RunningMatchOf(const std::string& accountId) = 0;
    // Running matches whose current activation began at or before `time`.
    virtual std::vector<std::string> RunningMatchesWithTurnSince(int64_t time) = 0;
    virtual int64_t RunningMatchCount() = 0;
    // Removes matches (and their commands) that ended before `time`; their results stay.
    virtual void DeleteMatchesEndedBefore(int64_t time) = 0;
    // Fails (throws) when the position is taken: a position holds one command forever.
    virtual void InsertCommand(const std::string& matchId, int32_t position, const StoredCommand& command) = 0;
    virtual std::vector<StoredCommand> CommandsOf(const std::string& matchId, int32_t from) = 0;

    // Results of finished matches, kept after the match itself is gone.
    virtual void InsertMatchResult(const MatchResultRecord& result) = 0;
    virtual std::optional<MatchResultRecord> MatchResultOf(const std::string& matchId,
                                                           const std::string& accountId) = 0;
    // Newest first.
    virtual std::vector<MatchResultRecord> RecentMatchResultsOf(const std::string& accountId, int32_t limit) = 0;

    // Presence: the time of a player's last request.
    virtual void SetLastSeen(const std::string& accountId, int64_t now) = 0;

    // Friendships and requests. `pairKey` names the two players whatever their order.
    virtual void InsertFriendship(const FriendshipRecord& friendship, const std::string& pairKey) = 0;
    // Locked until the transaction ends; also serialises the pair's challenges.
    virtual std::optional<FriendshipRecord> LockFriendship(const std::string& id) = 0;
    virtual bool FriendshipOfPairExists(const std::string& pairKey) = 0;
    virtual void AcceptFriendship(const std::string& id) = 0;
    // Removes the friendship and its challenges.
    virtual void DeleteFriendship(const std::string& id) = 0;
    virtual std::vector<FriendView> FriendshipsOf(const std::string& accountId) = 0;

    // Challenges: at most one row per friendship, lapsed or not.
    virtual void InsertChallenge(const ChallengeRecord& challenge) = 0;
    virtual std::optional<ChallengeRecord> ChallengeById(const std::string& id) = 0;
    virtual std::optional<ChallengeRecord> ChallengeOfFriendship(const std::string& friendshipId) = 0;
    virtual void DeleteChallenge(const std::string& id) = 0;
    // Challenges sent or received by the player, created after `time`, oldest first.
    virtual std::vector<ChallengeView> ChallengesOf(const std::string& accountId, int64_t time) = 0;
};

// The server's storage. `Read` runs a function in a read-only transaction, `Write` in one that
// may change data; both commit when the function returns and roll back when it throws.
class Store {
public:
    virtual ~Store() = default;

    virtual void Read(const std::function<void(StoreTransaction&)>& work) = 0;
    virtual void Write(const std::function<void(StoreTransaction&)>& work) = 0;

    template <class F>
    auto Reading(F&& work) {
        return Run(&Store::Read, std::forward<F>(work));
    }
    template <class F>
    auto Writing(F&& work) {
        return Run(&Store::Write, std::forward<F>(work));
    }

private:
    template <class F>
    auto Run(void (Store::*mode)(const std::function<void(StoreTransaction&)>&), F&& work) {
        using Result = std::invoke_result_t<F&, StoreTransaction&>;
        if constexpr (std::is_void_v<Result>) {
            (this->*mode)([&](StoreTransaction& tx) { work(tx); });
        } else {
            std::optional<Result> result;
            (this->*mode)([&](StoreTransaction& tx) { result.emplace(work(tx)); });
            return std::move(*result);
        }
    }
};

} // namespace Quorvane::GameServer
