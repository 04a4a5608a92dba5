#pragma once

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

// The operations of one transaction. Every method works inside the transaction it was handed in;
// nothing is visible to others before the transaction commits, and an exception thrown by the
// caller's function undoes all of it. Implementations (SQLite here; a PostgreSQL one shares this
// interface) use bound parameters only.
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

    // Failed sign-ins, by scope ("account:<id>" or "address:<ip>").
    virtual void RecordSignInFailure(const std::string& scope, int64_t at) = 0;
    virtual std::vector<int64_t> SignInFailuresSince(const std::string& scope, int64_t since) = 0;
    virtual void ClearSignInFailures(const std::string& scope) = 0;

    // Password reset: one code per account, single-use reset tokens by keyed hash.
    virtual void PutResetCode(const std::string& accountId, const ResetCodeRecord& code) = 0;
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
    virtual int64_t OpenSoloSetupsSince(int64_t createdAfter) = 0;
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
