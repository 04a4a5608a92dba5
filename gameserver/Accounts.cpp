#include "gameserver/Accounts.h"

#include "foundation/Text.h"
#include "gameserver/AccountRules.h"
#include "gameserver/ApiError.h"
#include "gameserver/Economy.h"
#include "gameserver/KeptRequests.h"

#include <iostream>

namespace Quorvane::GameServer {

namespace {

// The lengths quoted in these texts repeat the limits written in AccountRules.cpp, so the two must
// change together.
constexpr const char* BadUserName = "Kullanıcı adı 3-24 karakter olmalı; harf, rakam, _ . - kullanılabilir.";
constexpr const char* BadEmail = "Geçerli bir e-posta adresi gir.";
constexpr const char* BadPassword = "Şifre 6-128 karakter olmalı.";
constexpr const char* UserNameTaken = "Bu kullanıcı adı alınmış.";
constexpr const char* EmailTaken = "Bu e-posta adresi kullanılıyor.";
constexpr const char* WrongCredentials = "Kullanıcı adı veya şifre hatalı.";
// The ten minutes are fixed text; the lock itself follows LockoutWindowSeconds.
constexpr const char* LockedOutText = "Çok fazla hatalı giriş. 10 dakika sonra yeniden dene.";
constexpr const char* BadCode = "Kod hatalı ya da süresi dolmuş.";
constexpr const char* BadResetToken = "Sıfırlama izninin süresi dolmuş. Yeni kod iste.";
constexpr const char* BadDisplayName = "Görünen ad 3-24 karakter olmalı.";
constexpr const char* BadPhone = "Telefon 7-20 karakter olmalı; rakam, boşluk ve başta + kullanılabilir.";
constexpr const char* WrongCurrentPassword = "Mevcut şifre hatalı.";
constexpr const char* ResetMailSubject = "Quorvane şifre sıfırlama kodun";
constexpr const char* EmailChangedSubject = "Quorvane e-posta adresin değişti";

// The player code alphabet leaves out 0/O, 1/I/L, so a code read aloud or copied by hand survives.
constexpr const char* PlayerCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int PlayerCodeLength = 8;

// The prefixes keep account ids and addresses apart, since both are used as scopes of the same
// failure records.
std::string AccountScope(const std::string& id) { return "account:" + id; }
std::string AddressScope(const std::string& address) { return "address:" + address; }

// Gives an empty text unless the header starts with exactly "Bearer " and has something after it.
// The match is case-sensitive, and nothing after the prefix is trimmed.
std::string BearerToken(const std::string& authorization) {
    const std::string prefix = "Bearer ";
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix) != 0) {
        return {};
    }
    return authorization.substr(prefix.size());
}

std::string AuthAnswer(const std::string& token, const AccountRecord& account) {
    return Wire::Json::Write(Wire::AuthPayload{token, account.id, account.displayName});
}

void RequirePassword(const std::string& password) {
    if (!IsValidPassword(password)) {
        throw ApiError(400, BadPassword);
    }
}

} // namespace

// The decoy is hashed at the same cost as real passwords, so checking against it takes about as
// long. Without ownership of the store there is no token cache, and every use of _tokens has to
// allow for null.
Accounts::Accounts(ServerContext& context)
    : _context(context), _decoyHash(HashPassword(RandomToken(), context.passwordCost)),
      _tokens(context.storeOwned ? std::make_unique<TokenCache>() : nullptr) {}

// Slides over each run of LockoutFailures entries and locks if the run fits in one window and its
// last entry is less than a window old. The times must be in ascending order. With a limit of 5
// and a window of 600, failures at 0, 100, 200, 300 and 400 lock until 1000; at 1000 itself the
// run no longer counts.
bool Accounts::LockedOut(const std::vector<int64_t>& failures, int64_t now) {
    for (size_t i = 0; i + LockoutFailures <= failures.size(); ++i) {
        const int64_t fifth = failures[i + LockoutFailures - 1];
        if (fifth - failures[i] <= LockoutWindowSeconds && now < fifth + LockoutWindowSeconds) {
            return true;
        }
    }
    return false;
}

std::string Accounts::IssueToken(StoreTransaction& tx, const std::string& accountId) {
    std::string token = RandomToken();
    const int64_t now = _context.clock.NowSeconds();
    tx.InsertToken(_context.hasher.Hash("token", token), accountId, now);
    // Signing in again and again must not pile up tokens: beyond its few devices the least
    // recently used one goes (the trims delete expired ones).
    tx.KeepNewestTokensOf(accountId, TokensPerAccount);
    return token;
}

// A login may be a user name or an e-mail, tried in that order. RequireFree and SetEmail keep one
// account's name from equalling another's address, so the order does not decide between two
// players.
std::optional<AccountRecord> Accounts::FindByLogin(StoreTransaction& tx, const std::string& login) {
    const std::string key = CaseFoldKey(Foundation::TrimUnicode(login));
    // A blank login, or one holding a NUL, matches nobody.
    if (key.empty()) {
        return std::nullopt;
    }
    if (auto account = tx.AccountByUserNameKey(key)) {
        return account;
    }
    return tx.AccountByEmailKey(key);
}

// The account id is part of the hashed text, so the same six digits give different hashes for
// different accounts.
std::string Accounts::CodeHash(const std::string& accountId, const std::string& code) const {
    return _context.hasher.Hash("reset-code", accountId + ":" + code);
}

std::string Accounts::Register(const RegisterBody& body) {
    const std::string userName = Foundation::TrimUnicode(body.userName);
    const std::string email = Foundation::TrimUnicode(body.email);
    if (!IsValidUserName(userName)) {
        throw ApiError(400, BadUserName);
    }
    if (!email.empty() && !IsValidEmail(email)) {
        throw ApiError(400, BadEmail);
    }
    RequirePassword(body.password);
    const std::string userNameKey = CaseFoldKey(userName);
    const std::string emailKey = CaseFoldKey(email);
    // A repeat of a sign-up that was answered finds its name taken by itself; it signs in instead.
    if (_context.store.Reading([](StoreTransaction& tx) { return KeptAnswerOf(tx).has_value(); })) {
        return _context.store.Writing([&](StoreTransaction& tx) { return SignInAgain(tx); });
    }
    // Checked once before the costly hash, so taken names cost the server nothing, and again in
    // the writing transaction, which decides.
    _context.store.Read([&](StoreTransaction& tx) { RequireFree(tx, userNameKey, emailKey); });
    AccountRecord account;
    account.id = Foundation::NewRandomIdHex();
    account.userName = userName;
    account.email = email;
    account.displayName = userName;
    account.passwordHash = HashPassword(body.password, _context.passwordCost);
    account.createdAt = _context.clock.NowSeconds();
    // Concurrent sign-ups conflict only on their names' and e-mails' unique keys, which decide.
    return _context.store.WritingNewKeys([&](StoreTransaction& tx) {
        if (KeptAnswerOf(tx)) {
            return SignInAgain(tx);
        }
        RequireFree(tx, userNameKey, emailKey);
        tx.InsertAccount(account, userNameKey, emailKey);
        CreateStartingPlayer(tx, account.id, account.createdAt);
        // The answer holds a bearer token, which is never stored: the account is kept instead, and
        // a repeat is answered with a fresh token.
        KeepAnswer(tx, account.id, account.createdAt);
        return AuthAnswer(IssueToken(tx, account.id), account);
    });
}

std::string Accounts::SignInAgain(StoreTransaction& tx) {
    const auto account = tx.AccountById(KeptAnswerOf(tx).value_or(std::string()));
    if (!account) {
        throw ApiError(401, WrongCredentials);
    }
    return AuthAnswer(IssueToken(tx, account->id), *account);
}

void Accounts::RequireFree(StoreTransaction& tx, const std::string& userNameKey, const std::string& emailKey) {
    // A user name may not equal anyone's e-mail either, since sign-in accepts both.
    if (tx.AccountByUserNameKey(userNameKey) || tx.AccountByEmailKey(userNameKey)) {
        throw ApiError(409, UserNameTaken);
    }
    // An empty key means no e-mail was given, and there is nothing to be free.
    if (!emailKey.empty() && (tx.AccountByEmailKey(emailKey) || tx.AccountByUserNameKey(emailKey))) {
        throw ApiError(409, EmailTaken);
    }
}

std::vector<std::string> Accounts::AttemptScopes(const std::string& address,
                                                 const std::optional<AccountRecord>& account) {
    std::vector<std::string> scopes = {AddressScope(address)};
    // An unknown login counts against the address alone.
    if (account) {
        scopes.push_back(AccountScope(account->id));
    }
    return scopes;
}

// Every scope is checked before a failure is recorded in any of them. A refused attempt therefore
// leaves no mark, and trying again during a lockout does not prolong it.
void Accounts::ReserveAttempt(StoreTransaction& tx, const std::vector<std::string>& scopes, int64_t now) {
    // Two windows are needed: the last failure of a locking run can be almost one window old, and
    // its first up to one window older still. With a window of 600 and now at 1200, a run from 1
    // to 601 still locks, so the list must reach back to 0.
    const int64_t since = now - 2 * LockoutWindowSeconds;
    for (const std::string& scope : scopes) {
        if (LockedOut(tx.SignInFailuresSince(scope, since), now)) {
            throw ApiError(429, LockedOutText);
        }
    }
    for (const std::string& scope : scopes) {
        tx.RecordSignInFailure(scope, now);
    }
}

// Failures are found by their time, so the caller must pass the same time it gave ReserveAttempt.
void Accounts::ReleaseAttempt(StoreTransaction& tx, const std::vector<std::string>& scopes, int64_t at) {
    for (const std::string& scope : scopes) {
        tx.DeleteSignInFailure(scope, at);
    }
}

std::string Accounts::SignIn(const LoginBody& body, const std::string& address) {
    const int64_t now = _context.clock.NowSeconds();
    // The attempt counts as a failure before the password is checked, in the transaction that
    // checks the lockout: concurrent guesses each see the ones before them, so no more than five
    // are ever checked.
    const auto account = _context.store.Writing([&](StoreTransaction& tx) {
        tx.LockSignInFailures();
        auto found = FindByLogin(tx, body.userName);
        ReserveAttempt(tx, AttemptScopes(address, found), now);
        return found;
    });
    const bool matches = account ? VerifyPassword(account->passwordHash, body.password)
                                 : (VerifyPassword(_decoyHash, body.password), false);
    if (!matches) {
        throw ApiError(401, WrongCredentials);
    }
    std::string answer = _context.store.Writing([&](StoreTransaction& tx) {
        tx.LockSignInFailures();
        ReleaseAttempt(tx, {AddressScope(address)}, now);
        tx.ClearSignInFailures(AccountScope(account->id));
        return AuthAnswer(IssueToken(tx, account->id), *account);
    });
    // The token that made room for this one may be held in memory.
    if (_tokens) {
        _tokens->ForgetAccount(account->id);
    }
    return answer;
}

// Every refusal inside the transaction returns quietly, so the caller gets the same answer for an
// unknown account, a missing e-mail, a recent code or a spent daily budget.
void Accounts::RequestPasswordCode(const ForgotBody& body) {
    const int64_t now = _context.clock.NowSeconds();
    // Filled inside the transaction but sent after it, so a slow mail server does not hold the
    // store and no code is mailed that was not stored.
    std::optional<MailMessage> mail;
    _context.store.Write([&](StoreTransaction& tx) {
        const auto account = FindByLogin(tx, body.account);
        if (!account || account->email.empty()) {
            return;
        }
        const auto existing = tx.ResetCodeOf(account->id);
        if (existing && now - existing->issuedAt < CodeIntervalSeconds) {
            return;
        }
        ResetBudgetRecord budget = tx.ResetBudgetOf(account->id, UtcDay(now));
        if (budget.codesSent >= CodesPerDay) {
            return;
        }
        // The code is charged to the day's budget when it is stored, so a mail that fails to
        // arrive still uses one up.
        ++budget.codesSent;
        tx.PutResetBudget(account->id, UtcDay(now), budget);
        const std::string code = RandomDigits(6);
        tx.PutResetCode(account->id, {CodeHash(account->id, code), now, 0});
        mail = MailMessage{_context.mailFrom, account->email, ResetMailSubject,
                           "Merhaba " + account->displayName + ",\n\nŞifre sıfırlama kodun: " + code +
                               "\n\nKod 5 dakika geçerli. Bu isteği sen yapmadıysan bu e-postayı yok say.\n"};
    });
    // A delivery failure must not change the answer (that would tell the account exists); the code
    // stays stored, and the player may ask again after a minute.
    if (mail) {
        Deliver(*mail);
    }
}

// Logs a delivery failure instead of passing it on, so callers go on as if the mail had been sent.
void Accounts::Deliver(const MailMessage& mail) {
    try {
        _context.mailer.Send(mail);
    } catch (const std::exception& error) {
        std::clog << "outgoing mail failed: " << error.what() << "\n";
    }
}

std::string Accounts::VerifyPasswordCode(const VerifyBody& body) {
    const int64_t now = _context.clock.NowSeconds();
    const std::string code = Foundation::TrimUnicode(body.code);
    // Failures leave the transaction as an empty result, not as an exception: throwing inside it
    // would undo the counts of wrong codes. The error is thrown only after they are committed, and
    // it is the same for every cause.
    const auto token = _context.store.Writing([&](StoreTransaction& tx) -> std::optional<std::string> {
        const auto account = FindByLogin(tx, body.account);
        if (!account) {
            return std::nullopt;
        }
        const auto stored = tx.ResetCodeOf(account->id);
        // The lifetime ends on its last second: with 300 seconds, a code issued at 1000 works at
        // 1299 and is refused at 1300.
        if (!stored || now - stored->issuedAt >= CodeLifetimeSeconds || stored->attempts >= CodeAttempts) {
            return std::nullopt;
        }
        // Wrong codes count across codes too, so asking for a fresh code every minute does not
        // renew the guesses.
        ResetBudgetRecord budget = tx.ResetBudgetOf(account->id, UtcDay(now));
        if (budget.wrongCodes >= WrongCodesPerDay) {
            return std::nullopt;
        }
        if (!ConstantTimeEquals(stored->codeHash, CodeHash(account->id, code))) {
            tx.SetResetCodeAttempts(account->id, stored->attempts + 1);
            ++budget.wrongCodes;
            tx.PutResetBudget(account->id, UtcDay(now), budget);
            return std::nullopt;
        }
        // A code works once; from here on the reset token stands in for it.
        tx.DeleteResetCode(account->id);
        const std::string resetToken = RandomToken();
        tx.InsertResetToken(_context.hasher.Hash("reset-token", resetToken),
                            {account->id, now + ResetTokenLifetimeSeconds});
        return resetToken;
    });
    if (!token) {
        throw ApiError(400, BadCode);
    }
    return Wire::Json::Write(Wire::VerifyResponse{*token});
}

void Accounts::ResetPassword(const ResetBody& body) {
    RequirePassword(body.newPassword);
    const int64_t now = _context.clock.NowSeconds();
    const std::string tokenHash = _context.hasher.Hash("reset-token", body.resetToken);
    // Runs in both transactions and throws when the token does not hold. The second run catches a
    // token that a parallel reset has used up while this one was hashing.
    const auto valid = [&](StoreTransaction& tx) {
        const auto token = tx.ResetTokenByHash(tokenHash);
        if (body.resetToken.empty() || !token || now >= token->expiresAt) {
            throw ApiError(400, BadResetToken);
        }
        return *token;
    };
    // A made-up token is refused before the costly hash; the writing transaction checks again.
    _context.store.Read([&](StoreTransaction& tx) { valid(tx); });
    const std::string hash = HashPassword(body.newPassword, _context.passwordCost);
    const std::string accountId = _context.store.Writing([&](StoreTransaction& tx) {
        const ResetTokenRecord token = valid(tx);
        tx.SetPasswordHash(token.accountId, hash);
        // A reset signs out every device and voids the other reset tokens and the pending code, so
        // whoever knew the old password keeps no way in. Clearing the failures lets the owner sign
        // in at once, as far as the account's own lockout goes.
        tx.DeleteTokensOf(token.accountId);
        tx.DeleteResetTokensOf(token.accountId);
        tx.DeleteResetCode(token.accountId);
        tx.ClearSignInFailures(AccountScope(token.accountId));
        return token.accountId;
    });
    if (_tokens) {
        // Must follow the commit: dropped earlier, an entry could be read from the store again by
        // a parallel request and cached once more.
        _tokens->ForgetAccount(accountId);
    }
}

std::string Accounts::Authenticate(const std::string& authorization) {
    const std::string token = BearerToken(authorization);
    if (token.empty()) {
        throw ApiError(401, Texts::NotSignedIn);
    }
    const int64_t now = _context.clock.NowSeconds();
    // Read before the store is asked, so a revocation committed meanwhile keeps the answer out of
    // the cache.
    const uint64_t generation = _tokens ? _tokens->Generation() : 0;
    std::optional<TokenCache::Entry> entry = _tokens ? FoundForLimit(token, generation) : std::nullopt;
    if (_tokens && !entry) {
        entry = _tokens->Find(token);
    }
    const bool cached = entry.has_value();
    if (!cached) {
        const std::string hash = TokenHash(authorization);
        const auto record = _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.TokenByHash(hash); });
        if (!record) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        entry =
            TokenCache::Entry{hash, _context.hasher.Hash("limit", authorization), record->accountId, record->lastUsed};
    }
    if (now - entry->lastUsed >= TokenLifetimeSeconds) {
        throw ApiError(401, Texts::NotSignedIn);
    }
    // Last use is kept to the hour: a 30-day lifetime needs no finer mark, and most requests stay
    // read-only.
    const bool touched = now - entry->lastUsed >= 3600;
    if (touched) {
        _context.store.Write([&](StoreTransaction& tx) { tx.TouchToken(entry->tokenHash, now); });
        entry->lastUsed = now;
    }
    if (_tokens && (!cached || touched)) {
        _tokens->Put(token, *entry, generation);
    }
    return entry->accountId;
}

namespace {

// The cache entry the rate limit found for the request this thread handles, so that the route's
// sign-in check on the same thread need not look it up again. It is taken only by the same cache,
// for the same token, at the same generation: a revocation in between sends the check to the cache.
struct FoundEntry {
    const TokenCache* cache = nullptr;
    std::string token;
    uint64_t generation = 0;
    std::optional<TokenCache::Entry> entry;
};
thread_local FoundEntry Found;

} // namespace

std::string Accounts::LimitKey(const std::string& authorization) {
    Found = {};
    if (!_tokens) {
        return _context.hasher.Hash("limit", authorization);
    }
    const std::string token = BearerToken(authorization);
    const uint64_t generation = _tokens->Generation();
    auto entry = _tokens->Find(token);
    if (!entry) {
        return _context.hasher.Hash("limit", authorization);
    }
    std::string key = entry->limitKey;
    Found = {_tokens.get(), token, generation, std::move(entry)};
    return key;
}

std::optional<TokenCache::Entry> Accounts::FoundForLimit(const std::string& token, uint64_t generation) {
    std::optional<TokenCache::Entry> entry;
    if (Found.cache == _tokens.get() && Found.generation == generation && Found.token == token) {
        entry = std::move(Found.entry);
    }
    Found.entry.reset();
    Found.cache = nullptr;
    return entry;
}

void Accounts::SetDisplayName(const std::string& accountId, const NameBody& body) {
    if (!IsValidDisplayName(body.displayName)) {
        throw ApiError(400, BadDisplayName);
    }
    const std::string name = Foundation::TrimUnicode(body.displayName);
    WriteOnce(_context, [&](StoreTransaction& tx) { tx.SetDisplayName(accountId, name); });
}

void Accounts::SetEmail(const std::string& accountId, const EmailBody& body, const SignedRequest& caller) {
    const std::string email = Foundation::TrimUnicode(body.email);
    if (!IsValidEmail(email)) {
        throw ApiError(400, BadEmail);
    }
    const std::string key = CaseFoldKey(email);
    // A repeat is answered before it counts as an attempt or costs a hash.
    ThrowIfAnswered(_context.store);
    const int64_t now = _context.clock.NowSeconds();
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const auto verified = VerifyCurrentPassword(accountId, body.currentPassword, caller, now);
    const AccountRecord& previous = verified.first;
    const std::vector<std::string>& scopes = verified.second;
    WriteOnce(_context, [&](StoreTransaction& tx) {
        tx.LockSignInFailures();
        ReleaseAttempt(tx, scopes, now);
        const auto owner = tx.AccountByEmailKey(key);
        const auto nameOwner = tx.AccountByUserNameKey(key);
        if ((owner && owner->id != accountId) || (nameOwner && nameOwner->id != accountId)) {
            throw ApiError(409, EmailTaken);
        }
        tx.SetEmail(accountId, email, key);
        // Whoever else is signed in (a thief among them) is signed out; this device stays.
        tx.DeleteTokensOfExcept(accountId, TokenHash(caller.authorization));
    });
    if (_tokens) {
        _tokens->ForgetAccount(accountId);
    }
    // Reset codes now go to the new address; the previous one hears of it.
    if (!previous.email.empty() && CaseFoldKey(previous.email) != key) {
        Deliver({_context.mailFrom, previous.email, EmailChangedSubject,
                 "Merhaba " + previous.displayName +
                     ",\n\nQuorvane hesabının e-posta adresi değiştirildi. Şifre sıfırlama kodları artık yeni "
                     "adrese gidecek.\n\nBu değişikliği sen yapmadıysan hemen şifreni değiştir.\n"});
    }
}

void Accounts::SetPhone(const std::string& accountId, const PhoneBody& body) {
    const std::string phone = Foundation::TrimUnicode(body.phone);
    if (!IsValidPhone(phone)) {
        throw ApiError(400, BadPhone);
    }
    WriteOnce(_context, [&](StoreTransaction& tx) { tx.SetPhone(accountId, phone); });
}

std::pair<AccountRecord, std::vector<std::string>> Accounts::VerifyCurrentPassword(const std::string& accountId,
                                                                                   const std::string& password,
                                                                                   const SignedRequest& caller,
                                                                                   int64_t now) {
    // A wrong current password counts toward the sign-in lockout: a stolen token must not become
    // a way to guess the password without limit.
    std::vector<std::string> scopes;
    const auto account = _context.store.Writing([&](StoreTransaction& tx) {
        tx.LockSignInFailures();
        auto found = tx.AccountById(accountId);
        scopes = AttemptScopes(caller.address, found);
        ReserveAttempt(tx, scopes, now);
        return found;
    });
    if (!account || !VerifyPassword(account->passwordHash, password)) {
        throw ApiError(401, WrongCurrentPassword);
    }
    return {*account, std::move(scopes)};
}

void Accounts::ChangePassword(const std::string& accountId, const PasswordBody& body, const SignedRequest& caller) {
    RequirePassword(body.newPassword);
    // A repeat is answered before it counts as an attempt or costs a hash.
    ThrowIfAnswered(_context.store);
    const int64_t now = _context.clock.NowSeconds();
    const auto scopes = VerifyCurrentPassword(accountId, body.currentPassword, caller, now).second;
    const std::string hash = HashPassword(body.newPassword, _context.passwordCost);
    WriteOnce(_context, [&](StoreTransaction& tx) {
        tx.LockSignInFailures();
        ReleaseAttempt(tx, scopes, now);
        tx.SetPasswordHash(accountId, hash);
        // Whoever else holds a token of the account is signed out; the device that made the
        // change stays signed in.
        tx.DeleteTokensOfExcept(accountId, TokenHash(caller.authorization));
    });
    if (_tokens) {
        _tokens->ForgetAccount(accountId);
    }
}

void Accounts::SignOut(const std::string& authorization) {
    const std::string hash = TokenHash(authorization);
    // The store comes first here too, so the token cannot return to the cache from a row that
    // still exists.
    _context.store.Write([&](StoreTransaction& tx) { tx.DeleteToken(hash); });
    if (_tokens) {
        _tokens->ForgetToken(BearerToken(authorization));
    }
}

std::string Accounts::TokenHash(const std::string& authorization) const {
    return _context.hasher.Hash("token", BearerToken(authorization));
}

void Accounts::EnsurePlayerCode(const std::string& accountId) {
    WriteOnce(_context, [&](StoreTransaction& tx) {
        const auto account = tx.AccountById(accountId);
        if (!account || !account->playerCode.empty()) {
            return;
        }
        std::string code;
        do {
            code = RandomFromAlphabet(PlayerCodeAlphabet, PlayerCodeLength);
        } while (tx.PlayerCodeTaken(code));
        tx.SetPlayerCode(accountId, code);
    });
}

} // namespace Quorvane::GameServer
