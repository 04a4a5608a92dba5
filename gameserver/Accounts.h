#pragma once

#include "gameserver/Bodies.h"
#include "gameserver/Context.h"
#include "gameserver/TokenCache.h"

#include <memory>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

// Who sent a signed-in request: its "Authorization" header and the address it came from.
struct SignedRequest {
    std::string authorization;
    std::string address;
};

// Registration, sign-in with lockout, bearer tokens, password reset by e-mailed code, and the
// account changes. Answers are the JSON texts the client reads; refusals throw ApiError.
class Accounts {
public:
    static constexpr int64_t TokenLifetimeSeconds = 30 * SecondsPerDay;
    // Sign-ins one account keeps; a further one ends the least recently used.
    static constexpr int32_t TokensPerAccount = 10;
    static constexpr int64_t LockoutWindowSeconds = 600;
    static constexpr int LockoutFailures = 5;
    static constexpr int64_t CodeLifetimeSeconds = 300;
    static constexpr int64_t CodeIntervalSeconds = 60;
    static constexpr int CodeAttempts = 5;
    // Per account and UTC day, whatever the number of codes: codes mailed, wrong codes tried.
    static constexpr int CodesPerDay = 5;
    static constexpr int WrongCodesPerDay = 10;
    static constexpr int64_t ResetTokenLifetimeSeconds = 600;

    explicit Accounts(ServerContext& context);

    std::string Register(const RegisterBody& body);
    std::string SignIn(const LoginBody& body, const std::string& address);
    void RequestPasswordCode(const ForgotBody& body);
    std::string VerifyPasswordCode(const VerifyBody& body);
    void ResetPassword(const ResetBody& body);

    // The account id of an "Authorization: Bearer <token>" header; throws 401 for anything else.
    std::string Authenticate(const std::string& authorization);
    // The key of the header's bucket in the per-token rate limit: kept with a known sign-in, else
    // made now (a keyed hash, so the buckets hold no token).
    std::string LimitKey(const std::string& authorization);

    void SetDisplayName(const std::string& accountId, const NameBody& body);
    // Needs the current password (a wrong one counts as a failed sign-in, as for a password
    // change), tells the previous address, and revokes every other token of the account.
    void SetEmail(const std::string& accountId, const EmailBody& body, const SignedRequest& caller);
    void SetPhone(const std::string& accountId, const PhoneBody& body);
    // Revokes every other token of the account; a wrong current password counts as a failed
    // sign-in of the caller's address and the account.
    void ChangePassword(const std::string& accountId, const PasswordBody& body, const SignedRequest& caller);
    // Revokes the token of the header (signing out of one device).
    void SignOut(const std::string& authorization);
    void EnsurePlayerCode(const std::string& accountId);

    // Whether five failures lie within ten minutes of each other and the last of them is less
    // than ten minutes old. `failures` is sorted.
    static bool LockedOut(const std::vector<int64_t>& failures, int64_t now);

private:
    // What `LimitKey` found on this thread for this token at this generation, taken once.
    std::optional<TokenCache::Entry> FoundForLimit(const std::string& token, uint64_t generation);
    static std::vector<std::string> AttemptScopes(const std::string& address,
                                                  const std::optional<AccountRecord>& account);
    // Refuses with 429 while any scope is locked out, else records the attempt as a failure in
    // each scope; `LockSignInFailures` must have begun the transaction.
    static void ReserveAttempt(StoreTransaction& tx, const std::vector<std::string>& scopes, int64_t now);
    // Checks a signed-in player's current password under the sign-in lockout; refuses with 401
    // (or 429) and otherwise returns the account and the scopes whose reserved attempt the
    // change's transaction must take back.
    std::pair<AccountRecord, std::vector<std::string>> VerifyCurrentPassword(const std::string& accountId,
                                                                             const std::string& password,
                                                                             const SignedRequest& caller, int64_t now);
    // Takes back a reservation made at `at` (the password was right).
    static void ReleaseAttempt(StoreTransaction& tx, const std::vector<std::string>& scopes, int64_t at);
    // Refuses with 409 when the user name or the e-mail is someone's already.
    static void RequireFree(StoreTransaction& tx, const std::string& userNameKey, const std::string& emailKey);
    // Sends an e-mail; a failure is logged and never changes the answer.
    void Deliver(const MailMessage& mail);
    std::string TokenHash(const std::string& authorization) const;
    std::string IssueToken(StoreTransaction& tx, const std::string& accountId);
    // The answer to a repeat of a sign-up that was answered: its account with a fresh token.
    std::string SignInAgain(StoreTransaction& tx);
    std::optional<AccountRecord> FindByLogin(StoreTransaction& tx, const std::string& login);
    std::string CodeHash(const std::string& accountId, const std::string& code) const;

    ServerContext& _context;
    // A hash made with the server's own cost, verified against when the account does not exist,
    // so a sign-in takes as long for an unknown name as for a wrong password.
    std::string _decoyHash;
    // Only when the store is this process's alone (see ServerContext::storeOwned).
    std::unique_ptr<TokenCache> _tokens;
};

} // namespace Quorvane::GameServer
