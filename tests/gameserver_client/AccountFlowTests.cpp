/*
 * Drives registration, sign-in, sign-out, password reset and account edits through the client
 * against a running server. Each operation goes through `Run` or `RunForValue`, which hands it a
 * completion, steps the network until that has run and returns what it reported. Assertions then
 * read the client's state or, for a revoked token, ask the server over raw HTTP. Steps within a
 * test build on one another: the passwords, codes and addresses set early are the ones later
 * sign-ins use, so their order matters.
 */
#include "tests/gameserver_client/ClientFixture.h"

#include <regex>

namespace Quorvane::GameServer::Testing {
namespace {

class AccountFlowTest : public ClientFixture {
protected:
    // The six-digit code of the newest reset e-mail.
    std::string CodeFromOutbox() {
        const auto mails = Outbox();
        if (mails.empty()) {
            // ADD_FAILURE records the failure and carries on, since the ASSERT macros return
            // without a value and cannot be used in a function that returns a string.
            ADD_FAILURE() << "no e-mail in the outbox";
            return "";
        }
        std::smatch match;
        const std::regex code("kodun: ([0-9]{6})");
        // The match holds iterators into the searched string. `mails` is a named local, so that
        // string lives until `match[1]`, the six digits without the word before them, has been
        // copied into the result.
        if (!std::regex_search(mails.back(), match, code)) {
            ADD_FAILURE() << "no code in " << mails.back();
            return "";
        }
        return match[1];
    }
    Outcome SignIn(const std::string& account, const std::string& password) {
        return Run([&](auto done) { _game->SignIn(account, password, done); });
    }
};

TEST_F(AccountFlowTest, RegisterSignOutAndSignInWithNameOrEmail) {
    const Outcome registered =
        Run([&](auto done) { _game->Register("Deniz_42", "deniz@example.com", "secret1", done); });
    ASSERT_TRUE(registered.ok) << registered.error;
    ASSERT_TRUE(_game->IsSignedIn());
    const std::string playerId = _game->PlayerId().value_or("");
    EXPECT_FALSE(playerId.empty());
    EXPECT_EQ(_game->DisplayName(), "Deniz_42");

    // The same name in another case and without an e-mail, so the refusal can only come from the
    // name, which has to be compared without regard to case.
    const Outcome taken = Run([&](auto done) { _game->Register("deniz_42", "", "secret1", done); });
    EXPECT_FALSE(taken.ok);
    EXPECT_FALSE(taken.error.empty());
    EXPECT_EQ(taken.error.find("Sunucu hatasi"), std::string::npos) << "the server's own words: " << taken.error;
    EXPECT_EQ(_game->PlayerId(), playerId) << "a failed registration keeps the sign-in";

    // Both spellings differ in case from what was registered. Signing out first makes the player
    // id checked below the result of this sign-in and not of the one before.
    for (const char* account : {"deniz_42", "DENIZ@example.com"}) {
        _game->SignOut();
        const Outcome signedIn = SignIn(account, "secret1");
        ASSERT_TRUE(signedIn.ok) << account << ": " << signedIn.error;
        EXPECT_EQ(_game->PlayerId(), playerId);
    }
    _game->SignOut();
    const Outcome wrong = SignIn("deniz_42", "wrong-password");
    EXPECT_FALSE(wrong.ok);
    EXPECT_FALSE(_game->IsSignedIn());
}

TEST_F(AccountFlowTest, LogoutRevokesTheTokenOnTheServer) {
    ASSERT_TRUE(Run([&](auto done) { _game->Register("cikan", "", "secret1", done); }).ok);
    // Kept in a local so that the very token the logout revokes can be sent again afterwards. The
    // 200 before the logout shows that it worked until then, which gives the later 401 its
    // meaning.
    const std::string token = _game->Token().value_or("");
    ASSERT_EQ(Get("/api/player/profile", token).status, 200);
    const Outcome out = Run([&](auto done) { _game->Logout(done); });
    EXPECT_TRUE(out.ok) << out.error;
    EXPECT_FALSE(_game->IsSignedIn());
    EXPECT_EQ(Get("/api/player/profile", token).status, 401) << "the token no longer signs anyone in";
    EXPECT_TRUE(SignIn("cikan", "secret1").ok);
}

TEST_F(AccountFlowTest, ResetWithTheMailedCodeWhileSignedOut) {
    ASSERT_TRUE(Run([&](auto done) { _game->Register("unutkan", "unutkan@example.com", "secret1", done); }).ok);
    _game->SignOut();

    const Outcome requested = Run([&](auto done) { _game->RequestPasswordCode("unutkan@example.com", done); });
    ASSERT_TRUE(requested.ok) << requested.error;
    const std::string code = CodeFromOutbox();

    // The guess is picked to differ from the mailed code: if that happens to be 000000, 111111 is
    // sent. One wrong guess must leave the real code usable, as the next call verifies it.
    const auto wrongCode = RunForValue<std::string>(
        [&](auto done) { _game->VerifyPasswordCode("unutkan", code == "000000" ? "111111" : "000000", done); });
    EXPECT_FALSE(wrongCode.value.has_value());
    EXPECT_FALSE(wrongCode.error.empty());

    const auto verified =
        RunForValue<std::string>([&](auto done) { _game->VerifyPasswordCode("unutkan", code, done); });
    ASSERT_TRUE(verified.value.has_value()) << verified.error;
    EXPECT_FALSE(verified.value->empty());

    const Outcome reset = Run([&](auto done) { _game->ResetPassword(*verified.value, "yeni-sifre", done); });
    ASSERT_TRUE(reset.ok) << reset.error;
    // A third password is used here: if this second reset took effect after all, the sign-in with
    // `yeni-sifre` below would fail too.
    const Outcome again = Run([&](auto done) { _game->ResetPassword(*verified.value, "ucuncu-sifre", done); });
    EXPECT_FALSE(again.ok) << "a reset token is single-use";

    EXPECT_FALSE(SignIn("unutkan", "secret1").ok);
    const Outcome signedIn = SignIn("unutkan", "yeni-sifre");
    EXPECT_TRUE(signedIn.ok) << signedIn.error;
}

TEST_F(AccountFlowTest, AccountChangesShowInTheReReadProfile) {
    RegisterAndLoad("degisken", "eski@example.com");
    // The rows run in order against one account. The e-mail change needs the current password, so
    // it stands before the row that replaces `secret1` with `parola-2`.
    const struct {
        const char* what;
        std::function<void(Server::Done)> start;
    } changes[] = {
        {"display name", [&](auto done) { _game->SetDisplayName("Gece Kuşu", done); }},
        {"e-mail", [&](auto done) { _game->SetEmail("yeni@example.com", "secret1", done); }},
        {"phone", [&](auto done) { _game->SetPhone("+90 555 123 4567", done); }},
        {"password", [&](auto done) { _game->ChangePassword("secret1", "parola-2", done); }},
        {"player code", [&](auto done) { _game->EnsurePlayerCode(done); }},
    };
    for (const auto& change : changes) {
        const Outcome outcome = Run(change.start);
        EXPECT_TRUE(outcome.ok) << change.what << ": " << outcome.error;
    }
    const Server::Profile& player = *_game->Player();
    EXPECT_EQ(player.displayName, "Gece Kuşu");
    EXPECT_EQ(player.userName, "degisken");
    EXPECT_EQ(player.email, "yeni@example.com");
    EXPECT_FALSE(player.emailVerified);
    EXPECT_EQ(player.phone, "+90 555 123 4567");
    EXPECT_EQ(player.playerCode.size(), 8u);

    // Copied, because the next call re-reads the profile and the comparison needs the code as it
    // was before.
    const std::string code = player.playerCode;
    ASSERT_TRUE(Run([&](auto done) { _game->EnsurePlayerCode(done); }).ok);
    EXPECT_EQ(_game->Player()->playerCode, code) << "the code is issued once";

    const Outcome wrongCurrent = Run([&](auto done) { _game->ChangePassword("secret1", "parola-3", done); });
    EXPECT_FALSE(wrongCurrent.ok);
    EXPECT_FALSE(wrongCurrent.error.empty());
    const Outcome badPhone = Run([&](auto done) { _game->SetPhone("12ab", done); });
    EXPECT_FALSE(badPhone.ok);

    _game->SignOut();
    // Signs in with the new address and the new password, which also shows that the refused change
    // to `parola-3` left `parola-2` in force.
    EXPECT_TRUE(SignIn("yeni@example.com", "parola-2").ok);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
