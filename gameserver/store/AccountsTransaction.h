#pragma once

#include "gameserver/store/TransactionPart.h"

#include <cstdint>
#include <optional>
#include <string>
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

// The answer kept for a write sent with an idempotency key, and the keyed hash of what was sent.
struct KeptRequestRecord {
    std::string fingerprint;
    std::string answer;
};

// Accounts, bearer tokens, failed sign-ins, password resets, kept requests and the servers'
// readiness marks, inside one transaction.
class AccountsTransaction : protected TransactionPart {
public:
    using TransactionPart::TransactionPart;

    // Accounts. Lookups by user name or e-mail compare the case-folded keys.
    void InsertAccount(const AccountRecord& account, const std::string& userNameKey, const std::string& emailKey);
    std::optional<AccountRecord> AccountById(const std::string& id);
    std::optional<AccountRecord> AccountByUserNameKey(const std::string& key);
    std::optional<AccountRecord> AccountByEmailKey(const std::string& key);
    bool PlayerCodeTaken(const std::string& code);
    void SetDisplayName(const std::string& id, const std::string& displayName);
    void SetEmail(const std::string& id, const std::string& email, const std::string& emailKey);
    void SetPhone(const std::string& id, const std::string& phone);
    void SetPlayerCode(const std::string& id, const std::string& code);
    void SetPasswordHash(const std::string& id, const std::string& hash);

    // Bearer tokens, by keyed hash.
    void InsertToken(const std::string& tokenHash, const std::string& accountId, int64_t now);
    std::optional<TokenRecord> TokenByHash(const std::string& tokenHash);
    void TouchToken(const std::string& tokenHash, int64_t now);
    void DeleteToken(const std::string& tokenHash);
    void DeleteTokensOf(const std::string& accountId);
    // Keeps the account's `count` most recently used tokens and deletes the rest.
    void KeepNewestTokensOf(const std::string& accountId, int32_t count);
    // Every token of the account but the one given (the device that changed the password).
    void DeleteTokensOfExcept(const std::string& accountId, const std::string& keptTokenHash);

    // Failed sign-ins, by scope ("account:<id>" or "address:<ip>").
    // Makes every other transaction that counts or records failures wait until this one ends, in
    // this process and in any other sharing the database; it must be the transaction's first step
    // (a PostgreSQL snapshot taken before it would miss what the previous holder recorded).
    void LockSignInFailures();
    void RecordSignInFailure(const std::string& scope, int64_t at);
    std::vector<int64_t> SignInFailuresSince(const std::string& scope, int64_t since);
    // Removes one failure recorded for the scope at that time (an attempt that turned out right).
    void DeleteSignInFailure(const std::string& scope, int64_t at);
    void ClearSignInFailures(const std::string& scope);

    // Password reset: one code per account, single-use reset tokens by keyed hash.
    void PutResetCode(const std::string& accountId, const ResetCodeRecord& code);
    // Zeros for a day without a record.
    ResetBudgetRecord ResetBudgetOf(const std::string& accountId, int64_t day);
    void PutResetBudget(const std::string& accountId, int64_t day, const ResetBudgetRecord& budget);
    std::optional<ResetCodeRecord> ResetCodeOf(const std::string& accountId);
    void SetResetCodeAttempts(const std::string& accountId, int32_t attempts);
    void DeleteResetCode(const std::string& accountId);
    void InsertResetToken(const std::string& tokenHash, const ResetTokenRecord& token);
    std::optional<ResetTokenRecord> ResetTokenByHash(const std::string& tokenHash);
    void DeleteResetTokensOf(const std::string& accountId);

    // Writes sent with an idempotency key, by the key's scope and the key.
    std::optional<KeptRequestRecord> KeptRequest(const std::string& scope, const std::string& key);
    void KeepRequest(const std::string& scope, const std::string& key, const KeptRequestRecord& kept, int64_t now);

    // Each server process's readiness mark: the time of its last check.
    void MarkServer(const std::string& serverId, int64_t now);
};

} // namespace Quorvane::GameServer
