/*
 * Walks AppFlow through sign-in, roster, loadout, matchmaking and battle, reading back after its
 * calls the screen, error, team and opponent they leave. Several refusals are checked for leaving
 * earlier state alone as well as for their return value. A match can only start with a full team,
 * so the tests that reach matchmaking fill it first. Where exact results matter, the match is
 * drawn from a seeded generator.
 */
#include "core/Roster.h"
#include "presentation/AppFlow.h"

#include <gtest/gtest.h>

using namespace Quorvane;
using namespace Quorvane::Presentation;
using Quorvane::Core::Opponent;
using Quorvane::Core::OpponentFactory;

namespace {

using Names = std::vector<std::string>;

// LastError is compared with these texts in full, so rewording a message in the flow means
// changing it here too.
const std::string UserNameMessage = "Kullanıcı adı en az 3 karakter olmalı.";
const std::string PasswordMessage = "Şifre en az 6 karakter olmalı.";
const std::string EmailMessage = "Geçerli bir e-posta gir.";
const std::string MismatchMessage = "Şifreler aynı değil.";

// Guest sign-in needs no credentials, so it is the short way to the Roster screen. RestoreTeam
// filters its input: an unknown or repeated name would leave a shorter team, and match starts
// would then be refused.
AppFlow WithTeam(const Names& team) {
    AppFlow flow;
    flow.SignIn(SignInMethod::Guest);
    flow.RestoreTeam(team);
    return flow;
}

// The order counts: Team() is compared with this list as it stands, and the fallback enemy team is
// made of the roster characters that come after these.
const Names FirstThree{"NeonRay", "VoltEdge", "LyraStormblade"};

} // namespace

TEST(AppFlow, StartsSignedOutOnTheTitle) {
    const AppFlow flow;
    EXPECT_EQ(flow.Screen(), AppScreen::Title);
    EXPECT_EQ(flow.SignedInWith(), SignInMethod::None);
    EXPECT_TRUE(flow.Team().empty());
    EXPECT_FALSE(flow.IsTeamReady());
    EXPECT_EQ(flow.Arena().Id(), "acik_saha");
    EXPECT_FALSE(flow.Opponent());
    EXPECT_FALSE(flow.LastError());
    EXPECT_EQ(flow.SearchSeconds(), 0.0f);
}

// Both limits count code points, not bytes. Trimmed, "ığ" is two letters in four bytes and misses
// the minimum of three, which a byte count would let through. Likewise "şifre" is five letters in
// six bytes and misses the password minimum of six.
TEST(AppFlow, CredentialSignInCountsCodePointsAndTrimsUnicodeSpace) {
    struct Case {
        const char* userName;
        const char* password;
        const std::string* error; // nullptr: signs in
        // Null on the refused rows, so it may be read only in the branch where sign-in succeeded.
        const char* storedName;
    } cases[] = {
        {"  ab  ", "sifre1", &UserNameMessage, nullptr}, // trimmed length 2
        {"  abc  ", "sifre1", nullptr, "abc"},
        {"\u00A0ığş\u00A0\u00A0", "şifre1", nullptr, "ığş"}, // three Turkish letters, non-breaking spaces
        {"\u00A0ığ\u00A0", "şifre1", &UserNameMessage, nullptr},
        {"", "sifre1", &UserNameMessage, nullptr},
        {"\u3000\t ", "sifre1", &UserNameMessage, nullptr},
        {"abc", "şifre", &PasswordMessage, nullptr}, // five characters, six bytes
        {"abc", "", &PasswordMessage, nullptr},
        {"abc", "      ", nullptr, "abc"},     // passwords are not trimmed
        {"ab", "", &UserNameMessage, nullptr}, // the user name is checked first
    };
    for (const Case& c : cases) {
        AppFlow flow;
        flow.SignIn("x", "y"); // leaves an earlier error behind
        const bool ok = flow.SignIn(c.userName, c.password);
        EXPECT_EQ(ok, c.error == nullptr) << c.userName << " / " << c.password;
        if (c.error) {
            EXPECT_EQ(flow.LastError(), *c.error) << c.userName;
            EXPECT_EQ(flow.Screen(), AppScreen::Title);
            EXPECT_EQ(flow.SignedInWith(), SignInMethod::None);
            EXPECT_FALSE(flow.UserName());
        } else {
            EXPECT_FALSE(flow.LastError());
            EXPECT_EQ(flow.Screen(), AppScreen::Roster);
            EXPECT_EQ(flow.SignedInWith(), SignInMethod::Credentials);
            EXPECT_EQ(flow.UserName(), c.storedName);
        }
    }
}

// "  a@b  " has seven characters but three after trimming, so it is refused, while "ab.cde" is
// long enough and fails for the missing at sign. "kısa" equals its repeat and so gets as far as
// the password rule, where four letters are too few.
TEST(AppFlow, RegisterChecksEmailThenPasswordsThenSignsIn) {
    struct Case {
        const char* email;
        const char* password;
        const char* again;
        const std::string* error;
    } cases[] = {
        {"a@b", "sifre1", "sifre1", &EmailMessage},     // three characters with the at sign
        {"a@b.c", "sifre1", "sifre1", nullptr},         // five characters
        {"  a@b  ", "sifre1", "sifre1", &EmailMessage}, // trimmed before counting
        {"ab.cde", "sifre1", "sifre1", &EmailMessage},  // no at sign
        {"", "sifre1", "sifre1", &EmailMessage},        {"a@b.c", "sifre1", "sifre2", &MismatchMessage},
        {"a@b.c", "kısa", "kısa", &PasswordMessage}, // then the sign-in rules
    };
    for (const Case& c : cases) {
        AppFlow flow;
        const bool ok = flow.Register("oyuncu", c.email, c.password, c.again);
        EXPECT_EQ(ok, c.error == nullptr) << c.email;
        if (c.error) {
            EXPECT_EQ(flow.LastError(), *c.error) << c.email;
        } else {
            EXPECT_EQ(flow.UserName(), "oyuncu");
            EXPECT_EQ(flow.Screen(), AppScreen::Roster);
        }
    }
}

TEST(AppFlow, MethodSignInClearsTheErrorAndRecordsNoName) {
    AppFlow flow;
    flow.SignIn("a", "b");
    // None is ignored as a method: the flow stays on the title and keeps the error of the failed
    // attempt.
    flow.SignIn(SignInMethod::None);
    EXPECT_EQ(flow.Screen(), AppScreen::Title);
    EXPECT_TRUE(flow.LastError());
    flow.SignIn(SignInMethod::Guest);
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    EXPECT_EQ(flow.SignedInWith(), SignInMethod::Guest);
    EXPECT_FALSE(flow.LastError());
    EXPECT_FALSE(flow.UserName());
}

// The return value tells whether the team changed. Names must match exactly, case included. A
// fourth name is refused, while a name already in the team is taken out.
TEST(AppFlow, ToggleTeamMemberKeepsAtMostThreeKnownNames) {
    AppFlow flow;
    EXPECT_FALSE(flow.ToggleTeamMember("Nobody"));
    EXPECT_FALSE(flow.ToggleTeamMember("neonray"));
    for (const std::string& name : FirstThree) {
        EXPECT_TRUE(flow.ToggleTeamMember(name));
    }
    EXPECT_TRUE(flow.IsTeamReady());
    EXPECT_FALSE(flow.ToggleTeamMember("IronBulk"));
    EXPECT_EQ(flow.Team(), FirstThree);
    EXPECT_TRUE(flow.ToggleTeamMember("VoltEdge")); // removal works on a full team
    EXPECT_EQ(flow.Team(), (Names{"NeonRay", "LyraStormblade"}));
    EXPECT_FALSE(flow.IsInTeam("VoltEdge"));
    // The new member goes to the end and not into the gap VoltEdge left, so TeamForBattle follows
    // the order of choosing.
    EXPECT_TRUE(flow.ToggleTeamMember("IronBulk"));
    EXPECT_EQ(flow.TeamForBattle(), (Names{"NeonRay", "LyraStormblade", "IronBulk"}));
}

TEST(AppFlow, RestoreTeamKeepsKnownDistinctNamesUpToThree) {
    AppFlow flow;
    // Entries are taken in order until three are kept: "Nobody" and the empty name are unknown,
    // the second NeonRay is a repeat, and ByteHex comes when the team is already full.
    flow.RestoreTeam(Names{"Nobody", "NeonRay", "NeonRay", "", "IronBulk", "VoltEdge", "ByteHex"});
    EXPECT_EQ(flow.Team(), (Names{"NeonRay", "IronBulk", "VoltEdge"}));
    flow.RestoreTeam({});
    EXPECT_TRUE(flow.Team().empty());
}

TEST(AppFlow, EnemyForBattleIsTheOpponentsTeamOrTheNextRosterCharacters) {
    AppFlow flow = WithTeam(FirstThree);
    EXPECT_EQ(flow.EnemyForBattle(), (Names{"IronBulk", "FlameNova", "ByteHex"}));
    // Once an opponent is set, its team is used as it is, even with one member; it is not filled
    // up from the roster.
    flow.SetOpponent(Opponent("Rakip", 10, {"AshVector"}));
    EXPECT_EQ(flow.EnemyForBattle(), (Names{"AshVector"}));
}

TEST(AppFlow, LoadoutScreenOpensOnlyForKnownNames) {
    AppFlow flow = WithTeam(FirstThree);
    flow.OpenLoadout("Nobody");
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    flow.OpenLoadout("IronBulk");
    EXPECT_EQ(flow.Screen(), AppScreen::Loadout);
    EXPECT_EQ(flow.Inspected(), "IronBulk");
    flow.CloseLoadout();
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    EXPECT_FALSE(flow.Inspected());
}

TEST(AppFlow, OneSeedGivesOneMatch) {
    AppFlow flow = WithTeam(FirstThree);
    flow.OpenLoadout("NeonRay");
    Foundation::SeededRandom rng(7);
    ASSERT_TRUE(flow.StartBattle(&rng, 1200));
    EXPECT_EQ(flow.Screen(), AppScreen::Matchmaking);
    EXPECT_FALSE(flow.Inspected());
    EXPECT_FALSE(flow.IsPvpSearch());
    ASSERT_TRUE(flow.Opponent());
    // These literals depend on the generator, the order of the draws and the data they pick from.
    // Changing any of these can shift the match that seed 7 gives.
    EXPECT_EQ(flow.Opponent()->Name(), "Cakalvuruş");
    EXPECT_EQ(flow.Opponent()->Rating(), 1241);
    EXPECT_EQ(flow.Opponent()->Team(), (Names{"EmberFang", "ByteHex", "MagnetOrder"}));
    EXPECT_FLOAT_EQ(flow.SearchSeconds(), 3.8885362f);
    EXPECT_EQ(flow.Arena().Id(), "dort_kule");

    // The same draws in the same order through the factory give the same match.
    Foundation::SeededRandom again(7);
    const Opponent bot = OpponentFactory::Create(1200, &again, FirstThree, 3);
    EXPECT_EQ(bot.Name(), flow.Opponent()->Name());
    // The opponent is drawn first, then the search time, then the arena, because each step
    // advances the same generator. Exact equality works here since both sides come from the same
    // calculation.
    EXPECT_EQ(OpponentFactory::SearchSeconds(&again), flow.SearchSeconds());
    EXPECT_EQ(Core::ArenaCatalog::ByIndex(again.Next(8))->Id(), flow.Arena().Id());
}

// With a null generator the flow finds its own randomness, so only bounds can be checked: a full
// enemy team and a search time from 3 up to, but not including, 15 seconds.
TEST(AppFlow, StartBattleWithoutASourceStillDrawsAMatch) {
    AppFlow flow = WithTeam(FirstThree);
    ASSERT_TRUE(flow.StartBattle(nullptr, 50));
    ASSERT_TRUE(flow.Opponent());
    EXPECT_EQ(flow.Opponent()->Team().size(), 3u);
    EXPECT_GE(flow.SearchSeconds(), 3.0f);
    EXPECT_LT(flow.SearchSeconds(), 15.0f);
}

TEST(AppFlow, MatchStartsNeedAFullTeam) {
    AppFlow flow = WithTeam({"NeonRay", "VoltEdge"});
    Foundation::SeededRandom rng(1);
    EXPECT_FALSE(flow.StartBattle(&rng, 0));
    EXPECT_FALSE(flow.StartPvpSearch());
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    EXPECT_FALSE(flow.Opponent());
}

TEST(AppFlow, BeginBattleNeedsMatchmakingAndAnOpponentOrAPvpSearch) {
    AppFlow flow = WithTeam(FirstThree);
    EXPECT_FALSE(flow.BeginBattle()); // not on the matchmaking screen
    Foundation::SeededRandom rng(3);
    flow.StartBattle(&rng, 0);
    // Taking the opponent away while staying on the matchmaking screen singles out the second
    // condition.
    flow.SetOpponent(std::nullopt);
    EXPECT_FALSE(flow.BeginBattle());
    EXPECT_EQ(flow.Screen(), AppScreen::Matchmaking);

    // A PvP search may begin from the matchmaking screen. It has no opponent yet, and BeginBattle
    // accepts it all the same.
    ASSERT_TRUE(flow.StartPvpSearch());
    EXPECT_TRUE(flow.IsPvpSearch());
    EXPECT_FALSE(flow.Opponent());
    EXPECT_TRUE(flow.BeginBattle());
    EXPECT_EQ(flow.Screen(), AppScreen::Battle);
    EXPECT_FALSE(flow.BeginBattle()); // already in battle

    flow.CancelMatchmaking(); // only acts on the matchmaking screen
    EXPECT_EQ(flow.Screen(), AppScreen::Battle);
    flow.EndBattle();
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
}

TEST(AppFlow, CancelMatchmakingReturnsToTheRoster) {
    AppFlow flow = WithTeam(FirstThree);
    Foundation::SeededRandom rng(3);
    flow.StartBattle(&rng, 0);
    flow.CancelMatchmaking();
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    EXPECT_FALSE(flow.Opponent());
}

TEST(AppFlow, ServerSetupReplacesArenaOpponentAndTeam) {
    AppFlow flow = WithTeam(FirstThree);
    Foundation::SeededRandom rng(5);
    flow.StartBattle(&rng, 0);
    const std::string arenaBefore = flow.Arena().Id();
    const std::string opponentBefore = flow.Opponent()->Name();

    const Names enemy{"AshVector", "PrismEcho", "SableRook"};
    // Each row breaks one rule: an unknown arena, an empty enemy team, an arena id in the wrong
    // case. The call also carries a different player team, so finding FirstThree unchanged shows
    // that a refused setup applies nothing in part.
    struct Refused {
        const char* arena;
        Names enemy;
    } refused[] = {{"yok_boyle_arena", enemy}, {"koridor", {}}, {"KORIDOR", enemy}};
    for (const Refused& r : refused) {
        EXPECT_FALSE(flow.ApplyServerSetup(r.arena, Names{"IronBulk"}, r.enemy, "Sunucu", 10)) << r.arena;
        EXPECT_EQ(flow.Arena().Id(), arenaBefore);
        EXPECT_EQ(flow.Opponent()->Name(), opponentBefore);
        EXPECT_EQ(flow.Team(), FirstThree);
    }

    ASSERT_TRUE(flow.ApplyServerSetup("koridor", Names{"IronBulk", "ByteHex", "NullPoint"}, enemy, std::nullopt, 777));
    EXPECT_EQ(flow.Arena().Id(), "koridor");
    EXPECT_EQ(flow.Opponent()->Name(), "Rakip");
    EXPECT_EQ(flow.Opponent()->Rating(), 777);
    EXPECT_EQ(flow.Opponent()->Team(), enemy);
    EXPECT_EQ(flow.Team(), (Names{"IronBulk", "ByteHex", "NullPoint"}));
    EXPECT_EQ(flow.Screen(), AppScreen::Matchmaking);

    ASSERT_TRUE(flow.ApplyServerSetup("zikzak", Names{}, enemy, "Usta", 5)); // no player team: kept
    EXPECT_EQ(flow.Team(), (Names{"IronBulk", "ByteHex", "NullPoint"}));
    EXPECT_EQ(flow.Opponent()->Name(), "Usta");
}

TEST(AppFlow, BackStepsOneScreenAndSignsOutFromTheRoster) {
    AppFlow flow;
    ASSERT_TRUE(flow.SignIn("oyuncu", "sifre1"));
    flow.RestoreTeam(FirstThree);
    // Equipped before the sign-out below, to show that equipment is not tied to the session as the
    // team and the name are.
    flow.Loadout().Toggle("NeonRay", "w_plazma");

    flow.OpenLoadout("NeonRay");
    flow.Back();
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    EXPECT_FALSE(flow.Inspected());

    Foundation::SeededRandom rng(9);
    flow.StartBattle(&rng, 0);
    flow.BeginBattle();
    // From battle, Back goes straight to the roster, past matchmaking, and drops the opponent.
    flow.Back();
    EXPECT_EQ(flow.Screen(), AppScreen::Roster);
    EXPECT_FALSE(flow.Opponent());

    flow.Back();
    EXPECT_EQ(flow.Screen(), AppScreen::Title);
    EXPECT_EQ(flow.SignedInWith(), SignInMethod::None);
    EXPECT_FALSE(flow.UserName());
    EXPECT_TRUE(flow.Team().empty());
    EXPECT_TRUE(flow.Loadout().IsEquipped("NeonRay", "w_plazma")); // survives the return to the title

    flow.Back();
    EXPECT_EQ(flow.Screen(), AppScreen::Title);
}
