/*
 * Tests accounts over HTTP against a running server: sign-up, sign-in, lockout, password reset by
 * mail, tokens and profile changes. Most tests post JSON through the fixture and judge by the
 * status, the error text, the outbox and whether a token still opens the profile. They move the
 * fixture's clock by hand to cross lockouts, daily limits and expiry. The last two tests do
 * without the fixture and check the lock on the database file and the token cache directly.
 */
#include "foundation/Random.h"
#include "gameserver/Accounts.h"
#include "gameserver/App.h"
#include "gameserver/TokenCache.h"
#include "tests/gameserver/ServerFixture.h"

#include <algorithm>
#include <regex>

namespace Quorvane::GameServer::Testing {
namespace {

using nlohmann::json;

class AccountTest : public ServerFixture {
protected:
    // The userName field also takes an e-mail address. Building the body with the JSON library
    // escapes whatever a test passes in, even a NUL.
    Reply SignIn(const std::string& userName, const std::string& password) {
        return Post("/api/auth/login", json{{"userName", userName}, {"password", password}}.dump());
    }
    // The six-digit code of the newest e-mail in the outbox.
    std::string LatestCode() {
        // The copy has to stay alive until the return: the match holds iterators into the mail's
        // text, and the digits are copied out only by str().
        const auto mails = Outbox();
        if (mails.empty()) {
            return "";
        }
        std::smatch match;
        const std::regex code(": ([0-9]{6})");
        return std::regex_search(mails.back(), match, code) ? match[1].str() : "";
    }
};

TEST_F(AccountTest, RegisterAnswersTokenAndSignInAcceptsNameOrEmailInAnyCase) {
    const Reply reg =
        Post("/api/auth/register", R"({"userName":"Ayşe.K","email":"Ayse@Example.com","password":"şifre1"})");
    ASSERT_EQ(reg.status, 200) << reg.text;
    EXPECT_EQ(reg.body["token"].get<std::string>().size(), 43u);
    EXPECT_EQ(reg.body["displayName"], "Ayşe.K");
    // Position 1 is right behind the opening brace, so the token is the first key. The raw text is
    // searched because the parsed object sorts its keys and no longer shows the order sent.
    EXPECT_EQ(reg.text.find("\"token\""), 1u) << "keys in the client's order: token, playerId, displayName";

    for (const char* login : {"Ayşe.K", "AYŞE.k", "ayse@example.com"}) {
        const Reply in = SignIn(login, "şifre1");
        EXPECT_EQ(in.status, 200) << login;
        EXPECT_EQ(in.body["playerId"], reg.body["playerId"]) << login;
        // Each sign-in gets a token of its own, which lets one device be signed out without the
        // others.
        EXPECT_NE(in.body["token"], reg.body["token"]);
    }
    const Reply wrong = SignIn("Ayşe.K", "yanlis1");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.Error(), "Kullanıcı adı veya şifre hatalı.");
    // An unknown name gets the same text as a wrong password, so the answer does not tell which
    // names exist.
    EXPECT_EQ(SignIn("nobody", "secret1").Error(), "Kullanıcı adı veya şifre hatalı.");
}

// Status 400 means that a field is malformed, 409 that it is well formed but belongs to another
// account. The rows that use the name "good" are all refused, so the name stays free and no row
// fails because of an earlier one.
TEST_F(AccountTest, RegisterRefusesBadFieldsAndTakenNamesOrEmails) {
    Register("Taken", "taken@example.com");
    struct Case {
        const char* userName;
        const char* email;
        const char* password;
        int status;
    } cases[] = {
        {"ab", "", "secret1", 400},                        // name too short
        {"abcdefghijklmnopqrstuvwxy", "", "secret1", 400}, // 25 code points
        {"bad name", "", "secret1", 400},                  // space
        {"bad/name", "", "secret1", 400},
        {"good", "no-at-sign", "secret1", 400},
        {"good", "a@nodot", "secret1", 400},
        {"good", "a@b@c.com", "secret1", 400},
        {"good", "a@b.com\r\nBcc: x@y.z", "secret1", 400}, // header injection
        {"good", "", "12345", 400},                        // password too short
        {"TAKEN", "", "secret1", 409},                     // case-insensitive
        {"other", "TAKEN@example.com", "secret1", 409},
        {"taken@example.com", "", "secret1", 400}, // "@" is no user-name character
    };
    for (const Case& c : cases) {
        const Reply reply = Post("/api/auth/register",
                                 json{{"userName", c.userName}, {"email", c.email}, {"password", c.password}}.dump());
        EXPECT_EQ(reply.status, c.status) << c.userName << " / " << c.email;
        EXPECT_FALSE(reply.Error().empty());
    }
    EXPECT_EQ(Post("/api/auth/register", R"({"userName":"Şükrü_çğ","password":"secret1"})").status, 200)
        << "Turkish letters are letters; the e-mail may be left out";
}

TEST_F(AccountTest, LookAlikeNamesCannotStandBesideTheOriginal) {
    using namespace std::string_literals;
    const std::string token = Register("alice");
    // The first letter is the Cyrillic U+0430, which looks like a Latin "a"; the rest is Latin.
    // Mixing the two makes the name itself invalid, hence 400 and not 409.
    const Reply cyrillic = Post("/api/auth/register", json{{"userName", "\u0430lice"}, {"password", "secret1"}}.dump());
    EXPECT_EQ(cyrillic.status, 400) << "mixed scripts";
    // Full-width letters fold to plain "alice", a valid name that is already taken, hence 409. The
    // sign-in further down folds in the same way and so finds the account.
    const Reply fullWidth =
        Post("/api/auth/register", json{{"userName", "ＡＬＩＣＥ"}, {"password", "secret1"}}.dump());
    EXPECT_EQ(fullWidth.status, 409) << "the same name after the compatibility fold";
    // The s suffix keeps the NUL and what follows it. Without it the literal would be cut at the
    // NUL, and the test would sign in as plain "alice".
    EXPECT_EQ(SignIn("alice\0junk"s, "secret1").status, 401) << "a NUL does not cut the name short";
    EXPECT_EQ(SignIn("ＡＬＩＣＥ", "secret1").status, 200);
    // These hold characters that are invisible or change how text is laid out: a right-to-left
    // override, a zero-width space, a byte order mark, a line separator and a private-use
    // character.
    for (const char* name : {"Ali\u202Eilk", "Ali\u200B", "\uFEFFAli Veli", "Ali\u2028Veli", "Ali\uE000"}) {
        EXPECT_EQ(Post("/api/account/display-name", json{{"displayName", name}}.dump(), token).status, 400) << name;
    }
    // An ordinary space is fine in a display name, although a user name may not hold one.
    EXPECT_EQ(Post("/api/account/display-name", json{{"displayName", "Ali Veli"}}.dump(), token).status, 200);
}

TEST_F(AccountTest, FiveFailuresLockTheAccountForTenMinutes) {
    Register("locked");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SignIn("locked", "wrong-password").status, 401);
    }
    // The right password is refused as well while the lock stands, so a locked account does not
    // reveal whether a guess was correct.
    const Reply refused = SignIn("locked", "secret1");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.Error(), "Çok fazla hatalı giriş. 10 dakika sonra yeniden dene.");
    _clock.Advance(9 * 60);
    EXPECT_EQ(SignIn("locked", "secret1").status, 429);
    // 540 and 61 seconds make 601, just past the 600 of the lock.
    _clock.Advance(61);
    EXPECT_EQ(SignIn("locked", "secret1").status, 200);
}

// Attempts have to be counted before or together with the password check. If the count went up
// only afterwards, many of the 64 requests could pass the limit before the first failure was
// noted.
TEST_F(AccountTest, ConcurrentWrongSignInsCheckAtMostFivePasswords) {
    Register("target");
    const std::vector<int> statuses =
        ConcurrentPosts({_app->Port()}, 64, "/api/auth/login", R"({"userName":"target","password":"wrong-guess"})");
    // 401 is an answer after the password was checked; 429 a refusal before, and 503 one beyond the
    // few places one address and one account hold in the hashing queue.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5);
    // 5 checked and 59 turned away make up all 64 requests, so none failed in another way.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429) + std::count(statuses.begin(), statuses.end(), 503),
              59);
    EXPECT_EQ(SignIn("target", "secret1").status, 429);
}

// Sign-ups at once never fail for their contention: distinct names all succeed, and of several
// sign-ups for one name one succeeds and the rest are told it is taken. (Eight at once: one
// address's share of the hashing queue.)
TEST_F(AccountTest, ConcurrentSignUpsAreDecidedByTheirNamesNeverByAFailure) {
    constexpr int Distinct = 5;
    constexpr int SameName = 3;
    const auto statuses = ConcurrentPosts(
        {_app->Port()}, Distinct + SameName, "/api/auth/register",
        [](int i) {
            // Indexes 0 to 4 give oyuncu0 to oyuncu4. Indexes 5 to 7 all give "ayni", and with it
            // the same e-mail address.
            const std::string name = i < Distinct ? "oyuncu" + std::to_string(i) : "ayni";
            return json{{"userName", name}, {"email", name + "@example.com"}, {"password", "secret1"}}.dump();
        },
        "");
    // Five distinct names and one winner for the shared name make six successes; the other two
    // sign-ups for it get 409.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), Distinct + 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), SameName - 1);
}

// Sign-in and password change share one count of failures, so neither offers extra guesses once
// the other is locked.
TEST_F(AccountTest, AWrongCurrentPasswordCountsTowardTheLockout) {
    const std::string token = Register("changing");
    const json wrong = {{"currentPassword", "wrong-guess"}, {"newPassword", "fresh12"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Post("/api/account/password", wrong.dump(), token).status, 401);
    }
    const json right = {{"currentPassword", "secret1"}, {"newPassword", "fresh12"}};
    // The sixth try has the right password and is still refused, as is the sign-in that follows.
    EXPECT_EQ(Post("/api/account/password", right.dump(), token).status, 429);
    EXPECT_EQ(SignIn("changing", "secret1").status, 429);
    // Exactly 600 seconds pass here, so the lock must be over at the tenth minute and not only
    // after it.
    _clock.Advance(10 * 60);
    EXPECT_EQ(Post("/api/account/password", right.dump(), token).status, 200);
}

TEST_F(AccountTest, APasswordChangeSignsOutOtherDevicesAndLogoutTheCaller) {
    const std::string first = Register("devices", "devices@example.com");
    const std::string second = SignIn("devices", "secret1").body["token"];
    const std::string third = SignIn("devices", "secret1").body["token"];
    const std::string stranger = Register("stranger");
    // Every device has been signed in and active, so the server knows each token already.
    for (const std::string& token : {first, second, third, stranger}) {
        ASSERT_EQ(Get("/api/player/profile", token).status, 200);
    }
    // The server has already accepted all four tokens, so the 401 answers below show that the
    // change also reaches the sign-ins it keeps in memory, not just the stored ones.
    ASSERT_EQ(Post("/api/account/password", R"({"currentPassword":"secret1","newPassword":"fresh12"})", first).status,
              200);
    EXPECT_EQ(Get("/api/player/profile", first).status, 200) << "the device that made the change stays";
    EXPECT_EQ(Get("/api/player/profile", second).status, 401);
    EXPECT_EQ(Get("/api/player/profile", third).status, 401);
    EXPECT_EQ(Get("/api/player/profile", stranger).status, 200) << "other accounts keep their tokens";

    const std::string fourth = SignIn("devices", "fresh12").body["token"];
    ASSERT_EQ(Get("/api/player/profile", fourth).status, 200);
    const Reply out = Post("/api/auth/logout", "", first);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, json({{"ok", true}}));
    EXPECT_EQ(Get("/api/player/profile", first).status, 401);
    EXPECT_EQ(Get("/api/player/profile", fourth).status, 200) << "signing out ends one device only";
    // Logging out needs a valid sign-in itself, so repeating it with the same token gives 401,
    // just as sending no token does.
    EXPECT_EQ(Post("/api/auth/logout", "", first).status, 401) << "a revoked token is no sign-in";
    EXPECT_EQ(Post("/api/auth/logout", "").status, 401);
}

// A stolen token alone must not move the account's reset codes to the thief's address.
TEST_F(AccountTest, AnEmailChangeNeedsThePasswordTellsThePreviousAddressAndSignsOutOtherDevices) {
    const std::string token = Register("mover", "old@example.com");
    const std::string thief = SignIn("mover", "secret1").body["token"];
    const std::pair<json, int> refused[] = {
        {{{"email", "thief@example.com"}}, 401},
        {{{"email", "thief@example.com"}, {"currentPassword", ""}}, 401},
        {{{"email", "thief@example.com"}, {"currentPassword", "wrong-guess"}}, 401},
    };
    // A missing, an empty and a wrong password are all answered alike. None of them changes the
    // address or sends a mail, as the two checks after the loop show.
    for (const auto& [body, status] : refused) {
        EXPECT_EQ(Post("/api/account/email", body.dump(), thief).status, status) << body.dump();
    }
    EXPECT_EQ(Profile(token)["email"], "old@example.com");
    EXPECT_TRUE(Outbox().empty());

    const auto change = [&](const std::string& email) {
        return Post("/api/account/email", json{{"email", email}, {"currentPassword", "secret1"}}.dump(), token).status;
    };
    ASSERT_EQ(change("OLD@example.com"), 200);
    EXPECT_TRUE(Outbox().empty()) << "the same address in another case is no change";
    ASSERT_EQ(change("new@example.com"), 200);
    // The notice goes to the previous address, whose owner would otherwise not learn of the
    // change.
    ASSERT_EQ(Outbox().size(), 1u);
    const std::string notice = Outbox()[0];
    EXPECT_NE(notice.find("To: OLD@example.com\r\n"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("new@example.com"), std::string::npos) << "the notice does not tell the new address";
    EXPECT_EQ(Get("/api/player/profile", thief).status, 401) << "every other device is signed out";
    EXPECT_EQ(Get("/api/player/profile", token).status, 200) << "the one that made the change stays";

    const std::string fresh = Register("firstmail");
    ASSERT_EQ(Post("/api/account/email", R"({"email":"first@example.com","currentPassword":"secret1"})", fresh).status,
              200);
    // The count is still the one notice from before, so setting a first address has sent nothing.
    EXPECT_EQ(Outbox().size(), 1u) << "a first address has no previous one to tell";
}

TEST_F(AccountTest, AnAccountKeepsItsTenNewestSignInsAndTheOldestGo) {
    Register("devices10");
    std::vector<std::string> tokens;
    // Two sign-ins more than an account may keep, so numbers 0 and 1 fall out and the rest stay.
    // The token from Register is older still and is not looked at.
    for (int i = 0; i < Accounts::TokensPerAccount + 2; ++i) {
        _clock.Advance(1); // each sign-in used later than the one before
        tokens.push_back(SignIn("devices10", "secret1").body["token"]);
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(Get("/api/player/profile", tokens[i]).status, i < 2 ? 401 : 200) << "sign-in " << i;
    }
}

// A reset takes three steps: forgot mails a code, verify-code trades the code for a reset token,
// and reset-password trades that token for a new password. The code and the reset token each work
// once.
TEST_F(AccountTest, PasswordResetByMailedCodeRevokesEveryToken) {
    const std::string token = Register("resetme", "reset@example.com", "oldpass1");
    ASSERT_EQ(Get("/api/player/profile", token).status, 200);
    ASSERT_EQ(Post("/api/auth/forgot", R"({"account":"RESET@example.com"})").status, 200);
    ASSERT_EQ(Outbox().size(), 1u);
    EXPECT_NE(Outbox()[0].find("To: reset@example.com\r\n"), std::string::npos);
    const std::string code = LatestCode();
    ASSERT_EQ(code.size(), 6u);

    // A second request within a minute sends nothing new.
    EXPECT_EQ(Post("/api/auth/forgot", R"({"account":"resetme"})").status, 200);
    // The first request named the e-mail address and the second the user name, so the one-minute
    // wait belongs to the account and not to the text typed in.
    EXPECT_EQ(Outbox().size(), 1u);

    // The code is random, so the wrong one is chosen to differ from it whatever it turns out to
    // be.
    const std::string wrongCode = code == "000000" ? "111111" : "000000";
    const Reply bad = Post("/api/auth/verify-code", json{{"account", "resetme"}, {"code", wrongCode}}.dump());
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.Error(), "Kod hatalı ya da süresi dolmuş.");

    const Reply verified = Post("/api/auth/verify-code", json{{"account", "resetme"}, {"code", code}}.dump());
    ASSERT_EQ(verified.status, 200) << verified.text;
    const std::string resetToken = verified.body["resetToken"];
    EXPECT_EQ(Post("/api/auth/verify-code", json{{"account", "resetme"}, {"code", code}}.dump()).status, 400)
        << "a code is used once";

    // A password that is too short is refused without using up the reset token, which still works
    // in the next call.
    EXPECT_EQ(Post("/api/auth/reset-password", json{{"resetToken", resetToken}, {"newPassword", "123"}}.dump()).status,
              400);
    ASSERT_EQ(
        Post("/api/auth/reset-password", json{{"resetToken", resetToken}, {"newPassword", "newpass1"}}.dump()).status,
        200);
    EXPECT_EQ(
        Post("/api/auth/reset-password", json{{"resetToken", resetToken}, {"newPassword", "other12"}}.dump()).status,
        400)
        << "a reset token is used once";
    EXPECT_EQ(Get("/api/player/profile", token).status, 401) << "old tokens are revoked";
    EXPECT_EQ(SignIn("resetme", "oldpass1").status, 401);
    EXPECT_EQ(SignIn("resetme", "newpass1").status, 200);
}

TEST_F(AccountTest, ResetCodesExpireAndAllowFiveAttempts) {
    Register("slow", "slow@example.com");
    Post("/api/auth/forgot", R"({"account":"slow"})");
    std::string code = LatestCode();
    // A code is dead at exactly 300 seconds. The same step also gets past the one-minute wait, so
    // the next request does mail a new code.
    _clock.Advance(300);
    EXPECT_EQ(Post("/api/auth/verify-code", json{{"account", "slow"}, {"code", code}}.dump()).status, 400);

    Post("/api/auth/forgot", R"({"account":"slow"})");
    code = LatestCode();
    const std::string wrongCode = code == "999999" ? "888888" : "999999";
    // The answers to the five guesses are not looked at; only the refusal of the right code
    // afterwards matters.
    for (int i = 0; i < 5; ++i) {
        Post("/api/auth/verify-code", json{{"account", "slow"}, {"code", wrongCode}}.dump());
    }
    EXPECT_EQ(Post("/api/auth/verify-code", json{{"account", "slow"}, {"code", code}}.dump()).status, 400)
        << "the right code after five wrong ones is too late";
}

TEST_F(AccountTest, WrongCodesCountAcrossCodesAndMailedCodesAreCappedPerDay) {
    Register("sabirli", "sabirli@example.com");
    const auto verify = [&](const std::string& code) {
        return Post("/api/auth/verify-code", json{{"account", "sabirli"}, {"code", code}}.dump());
    };
    std::string code;
    for (int i = 0; i < 5; ++i) {
        // The first round needs no wait, since no code has been mailed yet.
        _clock.Advance(i == 0 ? 0 : Accounts::CodeIntervalSeconds); // a fresh code every minute
        ASSERT_EQ(Post("/api/auth/forgot", R"({"account":"sabirli"})").status, 200);
        ASSERT_EQ(Outbox().size(), size_t(i + 1));
        code = LatestCode();
        const std::string wrongCode = code == "999999" ? "888888" : "999999";
        // Two guesses stay under the five that a single code allows, so only a count kept across
        // codes can refuse the last one: five codes times two guesses make ten.
        for (int guess = 0; guess < 2; ++guess) {
            const Reply wrong = verify(wrongCode);
            EXPECT_EQ(wrong.status, 400);
            EXPECT_EQ(wrong.Error(), "Kod hatalı ya da süresi dolmuş.");
        }
    }
    // This is the newest code, correct and just mailed, so neither age nor its own two wrong
    // guesses can be the reason for the refusal.
    const Reply spent = verify(code);
    EXPECT_EQ(spent.status, 400) << "ten wrong codes today, over five codes of two guesses each";
    EXPECT_EQ(spent.Error(), "Kod hatalı ya da süresi dolmuş.") << "answered as any wrong code";

    // Waiting out the interval first makes the daily cap the only reason left for not mailing a
    // sixth code.
    _clock.Advance(Accounts::CodeIntervalSeconds);
    const Reply sixth = Post("/api/auth/forgot", R"({"account":"sabirli"})");
    EXPECT_EQ(sixth.status, 200);
    // The capped account gets the very answer an unknown one gets, so the cap is not visible from
    // outside.
    EXPECT_EQ(sixth.text, Post("/api/auth/forgot", R"({"account":"nobody"})").text);
    EXPECT_EQ(Outbox().size(), 5u) << "five codes a day at most";

    // One day renews both budgets, the mailed codes and the wrong guesses: a mail goes out and its
    // code is accepted.
    _clock.Advance(SecondsPerDay);
    ASSERT_EQ(Post("/api/auth/forgot", R"({"account":"sabirli"})").status, 200);
    ASSERT_EQ(Outbox().size(), 6u) << "a new day, a new budget";
    EXPECT_EQ(verify(LatestCode()).status, 200);
}

TEST_F(AccountTest, ForgotAnswersAlikeForUnknownAccountsAndSendsNothing) {
    Register("known", "known@example.com");
    const Reply known = Post("/api/auth/forgot", R"({"account":"known"})");
    const Reply unknown = Post("/api/auth/forgot", R"({"account":"nobody@example.com"})");
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(unknown.status, known.status);
    EXPECT_EQ(unknown.text, known.text);
    // The single mail belongs to the known account; the unknown address caused none.
    EXPECT_EQ(Outbox().size(), 1u);
}

TEST_F(AccountTest, AFailedMailDeliveryAnswersForgotAsUsual) {
    // Fails every delivery by throwing, as a mailer without a connection might. The exception must
    // not reach the answer, or a known account could be told from an unknown one by its status.
    struct BrokenMailer final : IMailer {
        void Send(const MailMessage&) override { throw std::runtime_error("no route to the mail host"); }
    };
    // This server needs a mailer of its own, so it runs beside the fixture's, with a separate data
    // folder because two servers cannot share one SQLite file. Port 0 lets the system pick a free
    // port, which Port() then reports.
    ServerSettings settings;
    settings.listenPort = 0;
    settings.dataDir = (_dataDir / "broken-mail").string();
    settings.accessLog = false;
    settings.passwordCost = PasswordHashCost::Fast();
    AppOverrides overrides;
    overrides.mailer = std::make_unique<BrokenMailer>();
    App app(settings, std::move(overrides));
    app.Start();
    httplib::Client client("127.0.0.1", app.Port());
    client.Post("/api/auth/register", R"({"userName":"mailless","email":"m@example.com","password":"secret1"})",
                "application/json");
    const auto known = client.Post("/api/auth/forgot", R"({"account":"mailless"})", "application/json");
    const auto unknown = client.Post("/api/auth/forgot", R"({"account":"nobody"})", "application/json");
    // An httplib result is empty when no answer arrived, so both are checked before they are
    // dereferenced.
    ASSERT_TRUE(known && unknown);
    EXPECT_EQ(known->status, 200);
    EXPECT_EQ(known->body, unknown->body);
}

TEST_F(AccountTest, AccountChangesShowInTheProfile) {
    const std::string token = Register("changer", "old@example.com");
    const std::string other = Register("someone", "someone@example.com");
    struct Case {
        const char* path;
        json body;
        int status;
    } cases[] = {
        {"/api/account/display-name", {{"displayName", "  Yeni Ad  "}}, 200},
        {"/api/account/display-name", {{"displayName", "ab"}}, 400},
        {"/api/account/email", {{"email", "new@example.com"}, {"currentPassword", "secret1"}}, 200},
        {"/api/account/email", {{"email", "SOMEONE@example.com"}, {"currentPassword", "secret1"}}, 409},
        {"/api/account/email", {{"email", ""}, {"currentPassword", "secret1"}}, 400},
        {"/api/account/phone", {{"phone", "+90 555 123 4567"}}, 200},
        {"/api/account/phone", {{"phone", "12+3456789"}}, 400},
        {"/api/account/phone", {{"phone", "123456"}}, 400},
        {"/api/account/password", {{"currentPassword", "wrong1"}, {"newPassword", "fresh12"}}, 401},
        {"/api/account/password", {{"currentPassword", "secret1"}, {"newPassword", "fresh12"}}, 200},
    };
    // The rows run in order on one account and build on each other. A refused row must leave the
    // value as it was: after "ab" is turned down, the display name is still "Yeni Ad", with its
    // outer spaces trimmed. The row with the wrong password comes before the right one, which
    // works only while "secret1" is still the password.
    for (const Case& c : cases) {
        EXPECT_EQ(Post(c.path, c.body.dump(), token).status, c.status) << c.path << " " << c.body.dump();
    }
    EXPECT_EQ(Post("/api/account/phone", R"({"phone":"+90 555 123 4567"})").status, 401) << "signed in only";

    const json profile = Profile(token);
    EXPECT_EQ(profile["displayName"], "Yeni Ad");
    EXPECT_EQ(profile["email"], "new@example.com");
    EXPECT_EQ(profile["emailVerified"], false);
    EXPECT_EQ(profile["phone"], "+90 555 123 4567");
    EXPECT_EQ(Post("/api/auth/login", R"({"userName":"changer","password":"fresh12"})").status, 200);
    EXPECT_EQ(Post("/api/account/phone", R"({"phone":""})", token).status, 200) << "a phone may be cleared";

    // This is the profile read before the code was issued, so the field is still empty.
    EXPECT_EQ(profile["playerCode"], "");
    ASSERT_EQ(Post("/api/account/code", "", token).status, 200);
    const std::string code = Profile(token)["playerCode"];
    // Eight characters from digits and capitals without 0, 1, I, L and O, which are easily
    // mistaken for one another when read out or copied.
    EXPECT_TRUE(std::regex_match(code, std::regex("[2-9A-HJKMNP-Z]{8}"))) << code;
    ASSERT_EQ(Post("/api/account/code", "", token).status, 200);
    EXPECT_EQ(Profile(token)["playerCode"], code) << "issued once";
    EXPECT_NE(Profile(other)["playerCode"], code);
}

TEST_F(AccountTest, TokensSurviveARestartAndLapseAfterThirtyIdleDays) {
    const std::string token = Register("keeper");
    Restart();
    EXPECT_EQ(Get("/api/player/profile", token).status, 200) << "the generated secret is kept in the data folder";
    _clock.Advance(29 * SecondsPerDay);
    EXPECT_EQ(Get("/api/player/profile", token).status, 200);
    // By now 58 days have passed since the sign-up but only 29 since the last request, and each
    // request starts the thirty days anew.
    _clock.Advance(29 * SecondsPerDay);
    EXPECT_EQ(Get("/api/player/profile", token).status, 200) << "thirty days since last use, not since sign-in";
    // Exactly thirty idle days are enough for the token to lapse.
    _clock.Advance(30 * SecondsPerDay);
    EXPECT_EQ(Get("/api/player/profile", token).status, 401);
}

// Sign-ins are answered from memory, which is exact only while one server is the SQLite file's
// only user: a second one on the same file refuses to start, and starts once the first is gone.
TEST(DatabaseLock, ASecondServerOnOneSqliteFileRefusesToStart) {
    // A random folder name keeps this run away from the leftovers of others and from tests running
    // at the same time.
    const auto dir = std::filesystem::temp_directory_path() / ("quorvane-lock-" + Foundation::NewRandomIdHex());
    ServerSettings settings;
    settings.listenPort = 0;
    settings.dataDir = dir.string();
    settings.accessLog = false;
    settings.passwordCost = PasswordHashCost::Fast();
    {
        auto first = std::make_unique<App>(settings);
        // The exception is caught by hand because its text matters too: a failure to start for
        // some other reason must not pass as the lock.
        try {
            App second(settings);
            ADD_FAILURE() << "a second server started on the same database";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("in use by another quorvane-server"), std::string::npos)
                << error.what();
        }
        // The first server has to be destroyed before the next one starts, or its lock on the file
        // would still stand.
        first.reset();
        EXPECT_NO_THROW(App again(settings));
    }
    std::filesystem::remove_all(dir);
}

// A lookup that began before a revocation committed is not kept; one that began after is.
TEST(TokenCache, KeepsNoLookupThatRacedWithARevocation) {
    TokenCache cache;
    const TokenCache::Entry alice{"hash-a", "limit-a", "alice", 100};
    // A caller notes the generation before it reads the database and hands it to Put with what it
    // found. If a revocation came in between, Put drops the entry, which might otherwise bring a
    // revoked token back.
    uint64_t before = cache.Generation();
    cache.ForgetAccount("alice");
    cache.Put("token-a", alice, before);
    EXPECT_FALSE(cache.Find("token-a")) << "read before the account's revocation";

    // Nothing is revoked between this reading and the two calls of Put, so both entries are kept.
    before = cache.Generation();
    cache.Put("token-a", alice, before);
    cache.Put("token-b", {"hash-b", "limit-b", "bob", 100}, before);
    ASSERT_TRUE(cache.Find("token-a"));
    EXPECT_EQ(cache.Find("token-a")->accountId, "alice");

    cache.ForgetAccount("alice");
    EXPECT_FALSE(cache.Find("token-a"));
    EXPECT_TRUE(cache.Find("token-b")) << "other accounts keep their sign-ins";
    // The same rule holds for forgetting a single token: the generation read before it is out of
    // date afterwards, so the late Put has no effect.
    before = cache.Generation();
    cache.ForgetToken("token-b");
    EXPECT_FALSE(cache.Find("token-b"));
    cache.Put("token-b", {"hash-b", "limit-b", "bob", 100}, before);
    EXPECT_FALSE(cache.Find("token-b")) << "read before the sign-out";
}

} // namespace
} // namespace Quorvane::GameServer::Testing
