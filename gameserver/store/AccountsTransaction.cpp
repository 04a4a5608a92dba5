/*
 * Runs the SQL behind accounts, sign-in tokens, sign-in failures, password reset, kept request
 * answers and server marks. Each method binds its arguments to one of the statements below and
 * runs it on the shared connection, with a StoreRows reader turning rows into records. Rules such
 * as expiry, limits and matching fingerprints are left to the caller: the methods return what is
 * stored. Steps that belong together, such as reading a budget and writing it back, are separate
 * calls.
 */
#include "gameserver/store/AccountsTransaction.h"

#include "gameserver/store/SqlConnection.h"
#include "gameserver/store/StoreRows.h"

namespace Quorvane::GameServer {

using namespace StoreRows;

namespace {

// The values come from AccountParameters in the order of this column list, so a new column has to
// be added in both.
constexpr Statement InsertAccountSql{
    "INSERT INTO accounts (id, user_name, user_name_key, email, email_key, email_verified, phone, display_name, "
    "player_code, password_hash, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"};
// The macro is a string literal joined to the WHERE text, so the three lookups share one column
// list, which ReadAccount must match.
constexpr Statement AccountByIdSql{QV_ACCOUNT_COLUMNS "WHERE id = $1"};
constexpr Statement AccountByUserNameKeySql{QV_ACCOUNT_COLUMNS "WHERE user_name_key = $1"};
constexpr Statement AccountByEmailKeySql{QV_ACCOUNT_COLUMNS "WHERE email_key = $1"};
constexpr Statement PlayerCodeTakenSql{"SELECT 1 FROM accounts WHERE player_code = $1"};
constexpr Statement SetDisplayNameSql{"UPDATE accounts SET display_name = $1 WHERE id = $2"};
// The address and its verified mark change in one statement, so a new address never carries over
// the old one's verification. Setting the same address again clears the mark too.
constexpr Statement SetEmailSql{"UPDATE accounts SET email = $1, email_key = $2, email_verified = 0 WHERE id = $3"};
constexpr Statement SetPhoneSql{"UPDATE accounts SET phone = $1 WHERE id = $2"};
constexpr Statement SetPlayerCodeSql{"UPDATE accounts SET player_code = $1 WHERE id = $2"};
constexpr Statement SetPasswordHashSql{"UPDATE accounts SET password_hash = $1 WHERE id = $2"};

constexpr Statement InsertTokenSql{"INSERT INTO tokens (hash, account_id, last_used) VALUES ($1, $2, $3)"};
constexpr Statement TokenByHashSql{"SELECT account_id, last_used FROM tokens WHERE hash = $1"};
constexpr Statement TouchTokenSql{"UPDATE tokens SET last_used = $1 WHERE hash = $2"};
constexpr Statement DeleteTokenSql{"DELETE FROM tokens WHERE hash = $1"};
constexpr Statement DeleteTokensOfSql{"DELETE FROM tokens WHERE account_id = $1"};
// If the kept hash is not one of this account's tokens, every token of the account goes.
constexpr Statement DeleteTokensOfExceptSql{"DELETE FROM tokens WHERE account_id = $1 AND hash <> $2"};
// The hash breaks ties so the choice is definite: with a limit of 2 and tokens last used at 50, 40
// and 40, the one at 50 stays and, of the other two, the one whose hash sorts first. $1 appears
// twice but is bound once.
constexpr Statement KeepNewestTokensOfSql{
    "DELETE FROM tokens WHERE account_id = $1 AND hash NOT IN "
    "(SELECT hash FROM tokens WHERE account_id = $1 ORDER BY last_used DESC, hash LIMIT $2)"};

constexpr Statement RecordSignInFailureSql{"INSERT INTO sign_in_failures (scope, at) VALUES ($1, $2)"};
// The table has no key: two failures of one scope may fall in the same second.
constexpr Statement DeleteSignInFailureSql{"DELETE FROM sign_in_failures WHERE {row} = "
                                           "(SELECT {row} FROM sign_in_failures WHERE scope = $1 AND at = $2 LIMIT 1)"};
// A failure exactly at the given time is included, and the times come back oldest first.
constexpr Statement SignInFailuresSinceSql{"SELECT at FROM sign_in_failures WHERE scope = $1 AND at >= $2 ORDER BY at"};
constexpr Statement ClearSignInFailuresSql{"DELETE FROM sign_in_failures WHERE scope = $1"};

constexpr Statement ResetBudgetOfSql{
    "SELECT codes_sent, wrong_codes FROM reset_budgets WHERE account_id = $1 AND day = $2"};
// The counts are replaced, not added: with 2 codes sent stored, writing 3 leaves 3, not 5. The
// caller passes new totals, worked out from ResetBudgetOf.
constexpr Statement PutResetBudgetSql{
    "INSERT INTO reset_budgets (account_id, day, codes_sent, wrong_codes) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (account_id, day) DO UPDATE SET codes_sent = excluded.codes_sent, "
    "wrong_codes = excluded.wrong_codes"};
// An account has one reset code at a time: a new one overwrites the old hash, issue time and
// attempts, so the old code stops matching.
constexpr Statement PutResetCodeSql{
    "INSERT INTO reset_codes (account_id, code_hash, issued_at, attempts) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash, issued_at = excluded.issued_at, "
    "attempts = excluded.attempts"};
constexpr Statement ResetCodeOfSql{"SELECT code_hash, issued_at, attempts FROM reset_codes WHERE account_id = $1"};
constexpr Statement SetResetCodeAttemptsSql{"UPDATE reset_codes SET attempts = $1 WHERE account_id = $2"};
constexpr Statement DeleteResetCodeSql{"DELETE FROM reset_codes WHERE account_id = $1"};
constexpr Statement InsertResetTokenSql{"INSERT INTO reset_tokens (hash, account_id, expires_at) VALUES ($1, $2, $3)"};
constexpr Statement ResetTokenByHashSql{"SELECT account_id, expires_at FROM reset_tokens WHERE hash = $1"};
constexpr Statement DeleteResetTokensOfSql{"DELETE FROM reset_tokens WHERE account_id = $1"};

constexpr Statement KeptRequestSql{
    "SELECT fingerprint, answer FROM kept_requests WHERE scope = $1 AND request_key = $2"};
// There is no conflict clause, unlike in the upserts above, so this never overwrites an answer
// that is already kept.
constexpr Statement KeepRequestSql{"INSERT INTO kept_requests (scope, request_key, fingerprint, answer, kept_at) "
                                   "VALUES ($1, $2, $3, $4, $5)"};
// The first mark inserts a count of 1 and each later one adds 1 to the stored row, so a third mark
// leaves 3 with the third mark's time. The table name in front of checks picks the stored value,
// while excluded is the row that was offered.
constexpr Statement MarkServerSql{
    "INSERT INTO server_marks (server_id, checks, written_at) VALUES ($1, 1, $2) "
    "ON CONFLICT (server_id) DO UPDATE SET checks = server_marks.checks + 1, written_at = excluded.written_at"};

} // namespace

void AccountsTransaction::InsertAccount(const AccountRecord& account, const std::string& userNameKey,
                                        const std::string& emailKey) {
    _sql.Execute(InsertAccountSql, AccountParameters(account, userNameKey, emailKey));
}
// Empty when no row matches, as with the other single-record lookups here.
std::optional<AccountRecord> AccountsTransaction::AccountById(const std::string& id) {
    return _sql.First(AccountByIdSql, ReadAccount, id);
}
std::optional<AccountRecord> AccountsTransaction::AccountByUserNameKey(const std::string& key) {
    return _sql.First(AccountByUserNameKeySql, ReadAccount, key);
}
std::optional<AccountRecord> AccountsTransaction::AccountByEmailKey(const std::string& key) {
    return _sql.First(AccountByEmailKeySql, ReadAccount, key);
}
bool AccountsTransaction::PlayerCodeTaken(const std::string& code) { return _sql.Exists(PlayerCodeTakenSql, code); }
// The values are bound in the order of the statement's $ numbers, which puts the id last, unlike
// the method's arguments. Both are strings, so swapping them would still compile and would look
// for the wrong id.
void AccountsTransaction::SetDisplayName(const std::string& id, const std::string& displayName) {
    _sql.Execute(SetDisplayNameSql, displayName, id);
}
// An empty key is stored as NULL, which no equality test matches, so AccountByEmailKey cannot find
// an account that has no address.
void AccountsTransaction::SetEmail(const std::string& id, const std::string& email, const std::string& emailKey) {
    _sql.Execute(SetEmailSql, email, NullIfEmpty{emailKey}, id);
}
void AccountsTransaction::SetPhone(const std::string& id, const std::string& phone) {
    _sql.Execute(SetPhoneSql, phone, id);
}
void AccountsTransaction::SetPlayerCode(const std::string& id, const std::string& code) {
    _sql.Execute(SetPlayerCodeSql, code, id);
}
void AccountsTransaction::SetPasswordHash(const std::string& id, const std::string& hash) {
    _sql.Execute(SetPasswordHashSql, hash, id);
}

// The token starts with now as its last use, so it ranks among the newest when KeepNewestTokensOf
// trims the account.
void AccountsTransaction::InsertToken(const std::string& tokenHash, const std::string& accountId, int64_t now) {
    _sql.Execute(InsertTokenSql, tokenHash, accountId, now);
}
// The token is returned whatever its age; the caller judges that from the last use in the record.
std::optional<TokenRecord> AccountsTransaction::TokenByHash(const std::string& tokenHash) {
    return _sql.First(TokenByHashSql, ReadToken, tokenHash);
}
void AccountsTransaction::TouchToken(const std::string& tokenHash, int64_t now) {
    _sql.Execute(TouchTokenSql, now, tokenHash);
}
void AccountsTransaction::DeleteToken(const std::string& tokenHash) { _sql.Execute(DeleteTokenSql, tokenHash); }
void AccountsTransaction::DeleteTokensOf(const std::string& accountId) { _sql.Execute(DeleteTokensOfSql, accountId); }
// A count of 0 removes every token of the account.
void AccountsTransaction::KeepNewestTokensOf(const std::string& accountId, int32_t count) {
    _sql.Execute(KeepNewestTokensOfSql, accountId, count);
}
void AccountsTransaction::DeleteTokensOfExcept(const std::string& accountId, const std::string& keptTokenHash) {
    _sql.Execute(DeleteTokensOfExceptSql, accountId, keptTokenHash);
}

// The lock names the whole table, not one scope. Counting failures and recording one are separate
// statements, so a caller that decides on the count takes the lock before reading it.
void AccountsTransaction::LockSignInFailures() { _sql.LockForWriters("sign_in_failures"); }
void AccountsTransaction::RecordSignInFailure(const std::string& scope, int64_t at) {
    _sql.Execute(RecordSignInFailureSql, scope, at);
}
std::vector<int64_t> AccountsTransaction::SignInFailuresSince(const std::string& scope, int64_t since) {
    return _sql.All(SignInFailuresSinceSql, ReadInt64, scope, since);
}
// Takes back one failure only: of two recorded for a scope at 100, one stays. When none matches,
// the inner query yields NULL and nothing is deleted.
void AccountsTransaction::DeleteSignInFailure(const std::string& scope, int64_t at) {
    _sql.Execute(DeleteSignInFailureSql, scope, at);
}
void AccountsTransaction::ClearSignInFailures(const std::string& scope) { _sql.Execute(ClearSignInFailuresSql, scope); }

// ResetCodeParameters supplies the three values after the account id, in the statement's order:
// hash, issue time, attempts.
void AccountsTransaction::PutResetCode(const std::string& accountId, const ResetCodeRecord& code) {
    _sql.Execute(PutResetCodeSql, accountId, ResetCodeParameters(code));
}
// A day without a row gives a default record, so a new day starts afresh without any reset step.
ResetBudgetRecord AccountsTransaction::ResetBudgetOf(const std::string& accountId, int64_t day) {
    return _sql.First(ResetBudgetOfSql, ReadResetBudget, accountId, day).value_or(ResetBudgetRecord{});
}
void AccountsTransaction::PutResetBudget(const std::string& accountId, int64_t day, const ResetBudgetRecord& budget) {
    _sql.Execute(PutResetBudgetSql, accountId, day, budget.codesSent, budget.wrongCodes);
}
std::optional<ResetCodeRecord> AccountsTransaction::ResetCodeOf(const std::string& accountId) {
    return _sql.First(ResetCodeOfSql, ReadResetCode, accountId);
}
// Sets the count rather than adding to it, so the caller passes the new total.
void AccountsTransaction::SetResetCodeAttempts(const std::string& accountId, int32_t attempts) {
    _sql.Execute(SetResetCodeAttemptsSql, attempts, accountId);
}
void AccountsTransaction::DeleteResetCode(const std::string& accountId) { _sql.Execute(DeleteResetCodeSql, accountId); }
// Adds a token beside any the account already has; DeleteResetTokensOf is what removes them, all
// at once.
void AccountsTransaction::InsertResetToken(const std::string& tokenHash, const ResetTokenRecord& token) {
    _sql.Execute(InsertResetTokenSql, tokenHash, token.accountId, token.expiresAt);
}
// An expired token is returned as well, with its expiry for the caller to check.
std::optional<ResetTokenRecord> AccountsTransaction::ResetTokenByHash(const std::string& tokenHash) {
    return _sql.First(ResetTokenByHashSql, ReadResetToken, tokenHash);
}
void AccountsTransaction::DeleteResetTokensOf(const std::string& accountId) {
    _sql.Execute(DeleteResetTokensOfSql, accountId);
}

// Looks up by scope and key alone. The stored fingerprint comes back with the answer, so the
// caller can tell a repeat from a different request under the same key.
std::optional<KeptRequestRecord> AccountsTransaction::KeptRequest(const std::string& scope, const std::string& key) {
    return _sql.First(KeptRequestSql, ReadKeptRequest, scope, key);
}

void AccountsTransaction::KeepRequest(const std::string& scope, const std::string& key, const KeptRequestRecord& kept,
                                      int64_t now) {
    _sql.Execute(KeepRequestSql, scope, key, kept.fingerprint, kept.answer, now);
}

void AccountsTransaction::MarkServer(const std::string& serverId, int64_t now) {
    _sql.Execute(MarkServerSql, serverId, now);
}

} // namespace Quorvane::GameServer
