// The operations: their paths and bodies, what makes an answer usable, the caches they fill and
// the profile fetches that follow the economy and account operations.

#include "tests/gameclient/ServerTestSupport.h"

namespace Quorvane::Server::Testing {
namespace {

using Call = std::function<void(GameServer&, Done)>;

// Value-returning operations seen as plain completions, for tables.
template <class T>
ValueDone<T> Flag(Done done) {
    // Reduces the optional result to success or failure: a value becomes true, no value becomes
    // false, and the error text passes through unchanged. The value itself is dropped, so
    // operations that return one fit the same Call table as the plain ones.
    return
        [done = std::move(done)](std::optional<T> value, const std::string& error) { done(value.has_value(), error); };
}

// Gives a test a signed-in client and scripted answers for the two fetches that follow changes, so
// it has to script only the change itself. Scripting the same method and path again replaces the
// earlier answer, which is how a test makes a follow-up fail.
class OperationTest : public GameServerTest {
protected:
    void SetUp() override {
        SignIn();
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, ProfileAnswer});
        server.Reply("GET", "/api/player/rewards", ScriptedReply{200, R"([{"grantId":"g2","kind":"Box"}])"});
    }

    // The callback writes into the local outcome, so the wait has to finish before the return. The
    // outcome is handed back unchecked.
    Outcome Run(const Call& call) {
        Outcome outcome;
        call(*client, outcome.Capture());
        Wait(outcome);
        return outcome;
    }

    // Puts a solo setup in the client's cache, because ReportSoloMatch takes no setup id from its
    // caller and sends the cached one. The outcome is dropped, so a caller that passes its own
    // answer has to look at Setup() to see whether it was accepted.
    void StartSolo(const char* answer = R"({"setupId":"s1","arenaId":"a"})") {
        server.Reply("POST", "/api/match/solo/start", ScriptedReply{200, answer});
        Run([](GameServer& s, Done d) { s.StartSoloMatch(std::move(d), true); });
    }
};

// Runs each change in a fresh session and compares the exact list of requests that follow it. The
// order counts: after a claim the reward list is read first and the profile last.
TEST_F(OperationTest, ChangesOfHoldingsAndAccountReReadTheProfileBeforeReporting) {
    struct Case {
        const char* name;
        Call call;
        std::vector<std::string> requests; // after the primary request
        bool rewards;
    };
    const std::vector<std::string> profile = {"GET /api/player/profile"};
    const std::vector<std::string> rewardsThenProfile = {"GET /api/player/rewards", "GET /api/player/profile"};
    const std::vector<Case> cases = {
        {"claim", [](GameServer& s, Done d) { s.ClaimReward("g1", std::move(d)); }, rewardsThenProfile, true},
        {"daily", [](GameServer& s, Done d) { s.ClaimDaily(std::move(d)); }, rewardsThenProfile, true},
        {"buy", [](GameServer& s, Done d) { s.Buy("izotop_50", std::move(d), 2); }, profile, false},
        {"synthesize",
         [](GameServer& s, Done d) {
             s.Synthesize("w_plazma", "0123456789abcdef0123456789abcdef", Flag<ForgeResult>(d));
         },
         profile, false},
        {"report", [](GameServer& s, Done d) { s.ReportSoloMatch({}, std::move(d), true); }, profile, false},
        {"name", [](GameServer& s, Done d) { s.SetDisplayName("Yeni Ad", std::move(d)); }, profile, false},
        {"email", [](GameServer& s, Done d) { s.SetEmail("a@b.com", "secret1", std::move(d)); }, profile, false},
        {"phone", [](GameServer& s, Done d) { s.SetPhone("+90 555", std::move(d)); }, profile, false},
        {"password", [](GameServer& s, Done d) { s.ChangePassword("eski", "yeni", std::move(d)); }, profile, false},
        {"code", [](GameServer& s, Done d) { s.EnsurePlayerCode(std::move(d)); }, profile, false},
    };
    server.Reply("POST", "/api/player/rewards/g1/claim", ScriptedReply{200, R"({"grantId":"g1","opened":"w_neon"})"});
    server.Reply("POST", "/api/player/daily", ScriptedReply{200, R"({"granted":true,"streak":2})"});
    server.Reply("POST", "/api/shop/buy/izotop_50", ScriptedReply{200, ""});
    server.Reply("POST", "/api/forge/synthesize", ScriptedReply{200, R"({"outcome":"Success"})"});
    server.Reply("POST", "/api/match/solo/report", ScriptedReply{200, R"({"won":false,"surrendered":true})"});
    for (const char* account : {"display-name", "email", "phone", "password", "code"}) {
        server.Reply("POST", std::string("/api/account/") + account, ScriptedReply{200, ""});
    }
    // ReportSoloMatch needs a cached setup. It is fetched once here, so the report case depends on
    // the setup outliving the sign-outs in the loop.
    StartSolo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session drops the profile that the previous case loaded, so finding one in the
        // callback shows that this case fetched it. It also restarts the list that
        // PathsSinceSignIn returns.
        client->SignOut();
        SignIn();
        Outcome outcome;
        size_t seenAtCallback = 0;
        c.call(*client, [&](bool ok, const std::string& error) {
            outcome.Capture()(ok, error);
            // Counted inside the callback: a follow-up sent after the report would make the later
            // total larger than this number and fail the comparison below.
            seenAtCallback = PathsSinceSignIn().size();
            EXPECT_TRUE(client->Player()) << "the refreshed profile is in place when the operation reports";
        });
        Wait(outcome);
        EXPECT_TRUE(outcome.ok) << outcome.error;
        const auto paths = PathsSinceSignIn();
        // One is added for the change itself: a claim makes 1 + 2 = 3 requests, a purchase 1 + 1 =
        // 2. This must be an ASSERT, because the range below starts at begin() + 1 and would be
        // invalid on an empty list.
        ASSERT_EQ(paths.size(), c.requests.size() + 1);
        EXPECT_EQ(std::vector<std::string>(paths.begin() + 1, paths.end()), c.requests);
        EXPECT_EQ(seenAtCallback, paths.size()) << "the callback comes after the last follow-up";
        if (c.rewards) {
            // The claim was for g1 and its answer names g1, so finding g2 shows that the list
            // comes from the follow-up fetch.
            EXPECT_EQ(client->Rewards().at(0).grantId, "g2");
        }
    }
}

// A refused change stops after its own request, while a change that went through stays a success
// even when the profile can't be re-read, since the server has already accepted it.
TEST_F(OperationTest, AFailedChangeFetchesNothingAndAFailedFollowUpStillReportsSuccess) {
    server.Reply("POST", "/api/shop/buy/char%3AVoltEdge", ScriptedReply{400, R"({"error":"Yetersiz elmas."})"});
    const Outcome refused = Run([](GameServer& s, Done d) { s.Buy("char:VoltEdge", std::move(d), 1); });
    EXPECT_EQ(refused.error, "Yetersiz elmas.");
    EXPECT_EQ(PathsSinceSignIn(), (std::vector<std::string>{"POST /api/shop/buy/char%3AVoltEdge"}));

    server.Reply("POST", "/api/shop/buy/char%3AVoltEdge", ScriptedReply{200, ""});
    server.Reply("GET", "/api/player/profile", ScriptedReply{500, ""});
    const Outcome bought = Run([](GameServer& s, Done d) { s.Buy("char:VoltEdge", std::move(d), 1); });
    EXPECT_TRUE(bought.ok);
    EXPECT_EQ(PathsSinceSignIn().back(), "GET /api/player/profile");
}

// Ids and names from the server or the player are single encoded path segments.
TEST_F(OperationTest, PlaceholdersCannotChangeThePathOrTheQuery) {
    // Holds a parent-folder step, slashes, and the characters that start or split a query and
    // start a fragment. Left as they are, they would send the request to another path or add a
    // second since.
    const std::string hostile = "../admin/x?since=99&a=b#frag";
    // Letters and digits stay as they are and the other characters here become a percent sign with
    // two hex digits. The dots are encoded as well, so ../ turns into %2E%2E%2F.
    const std::string hostileEncoded = "%2E%2E%2Fadmin%2Fx%3Fsince%3D99%26a%3Db%23frag";
    struct Case {
        Call call;
        std::string target;
    };
    // The question marks in the expected targets come from the client alone: PollMatch adds
    // since=4 and Buy adds count=3 after the encoded id. SendMatchCommands has no query, since its
    // counter travels in the body. The last row pins that an empty id leaves a double slash and is
    // still sent.
    const std::vector<Case> cases = {
        {[&](GameServer& s, Done d) { s.FetchMatchSetup(hostile, std::move(d)); },
         "/api/match/" + hostileEncoded + "/setup"},
        {[&](GameServer& s, Done d) { s.PollMatch(hostile, 4, std::move(d)); },
         "/api/match/" + hostileEncoded + "?since=4"},
        {[&](GameServer& s, Done d) { s.SendMatchCommands(hostile, 0, {}, std::move(d)); },
         "/api/match/" + hostileEncoded + "/commands"},
        {[&](GameServer& s, Done d) { s.SurrenderMatch(hostile, std::move(d)); },
         "/api/match/" + hostileEncoded + "/surrender"},
        {[&](GameServer& s, Done d) { s.ClaimReward(hostile, std::move(d)); },
         "/api/player/rewards/" + hostileEncoded + "/claim"},
        {[&](GameServer& s, Done d) { s.Buy(hostile, std::move(d), 3); },
         "/api/shop/buy/" + hostileEncoded + "?count=3"},
        {[&](GameServer& s, Done d) { s.AcceptFriend(hostile, std::move(d)); },
         "/api/friends/" + hostileEncoded + "/accept"},
        {[&](GameServer& s, Done d) { s.RemoveFriend(hostile, std::move(d)); }, "/api/friends/" + hostileEncoded},
        {[&](GameServer& s, Done d) { s.SendChallenge(hostile, std::move(d)); },
         "/api/friends/" + hostileEncoded + "/challenge"},
        {[&](GameServer& s, Done d) { s.AcceptChallenge(hostile, Flag<std::string>(std::move(d))); },
         "/api/friends/challenges/" + hostileEncoded + "/accept"},
        {[&](GameServer& s, Done d) { s.CancelChallenge(hostile, std::move(d)); },
         "/api/friends/challenges/" + hostileEncoded},
        {[&](GameServer& s, Done d) { s.FetchMatchSetup("", std::move(d)); }, "/api/match//setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The position of the operation's own request. Reading this index and not the last entry
        // keeps the check right whatever is sent after it.
        const size_t before = server.Requests().size();
        Run(c.call);
        const auto requests = server.Requests();
        ASSERT_GT(requests.size(), before);
        EXPECT_EQ(requests[before].target, c.target);
    }
}

// Compares whole body strings, so a changed field order, added whitespace or a left-out default
// breaks a row. Parsing the bodies first would hide such differences.
TEST_F(OperationTest, RequestBodiesAreCompactRecordsInFieldOrder) {
    struct Case {
        const char* method;
        const char* path;
        Call call;
        std::string body;
    };
    // The initialiser order is kind, unitId, x, y, targetId, the same as in the expected JSON.
    // Fields that a command has no use for are still sent, such as x and y as 0 for the wait.
    const CommandDto wait{2, "p0_NeonRay", 0, 0, ""};
    const CommandDto attack{1, "p1_ByteHex", 0, 0, "e0_IronBulk"};
    const CommandDto move{0, "p0_NeonRay", 3, 4, ""};
    const std::vector<Case> cases = {
        {"POST", "/api/player/setup",
         [](GameServer& s, Done d) { s.SaveSetup({}, {"NeonRay=w_plazma@2,a_karbon"}, std::move(d)); },
         R"({"team":[],"loadoutLines":["NeonRay=w_plazma@2,a_karbon"]})"},
        {"POST", "/api/match/m1/commands",
         [&](GameServer& s, Done d) {
             s.SendMatchCommands("m1", 3, {wait, attack}, std::move(d));
         },
         R"({"since":3,"commands":[{"kind":2,"unitId":"p0_NeonRay","x":0,"y":0,"targetId":""},)"
         R"({"kind":1,"unitId":"p1_ByteHex","x":0,"y":0,"targetId":"e0_IronBulk"}]})"},
        {"POST", "/api/match/queue",
         [](GameServer& s, Done d) {
             s.QueueForMatch({"NeonRay", "IronBulk", "ByteHex"}, std::move(d));
         },
         R"({"characters":["NeonRay","IronBulk","ByteHex"]})"},
        {"POST", "/api/match/solo/report",
         [&](GameServer& s, Done d) { s.ReportSoloMatch({move}, std::move(d), false); },
         R"({"setupId":"s1","commands":[{"kind":0,"unitId":"p0_NeonRay","x":3,"y":4,"targetId":""}],"surrendered":false})"},
        {"POST", "/api/forge/synthesize",
         [](GameServer& s, Done d) { s.Synthesize("t_neon@1", "ab12", Flag<ForgeResult>(std::move(d))); },
         R"({"itemKey":"t_neon@1","token":"ab12"})"},
        {"POST", "/api/auth/register",
         [](GameServer& s, Done d) { s.Register("Işıl", "i@b.com", "a\\b\"c\td\x01", std::move(d)); },
         R"({"userName":"Işıl","email":"i@b.com","password":"a\\b\"c\td\u0001"})"},
        {"POST", "/api/auth/login", [](GameServer& s, Done d) { s.SignIn("deniz", "gizli/şifre", std::move(d)); },
         R"({"userName":"deniz","password":"gizli/şifre"})"},
        {"POST", "/api/auth/forgot", [](GameServer& s, Done d) { s.RequestPasswordCode("a@b.com", std::move(d)); },
         R"({"account":"a@b.com"})"},
        {"POST", "/api/auth/verify-code",
         [](GameServer& s, Done d) { s.VerifyPasswordCode("deniz", "123456", Flag<std::string>(std::move(d))); },
         R"({"account":"deniz","code":"123456"})"},
        {"POST", "/api/auth/reset-password",
         [](GameServer& s, Done d) { s.ResetPassword("rt", "yeni\"şifre", std::move(d)); },
         R"({"resetToken":"rt","newPassword":"yeni\"şifre"})"},
        {"POST", "/api/account/password", [](GameServer& s, Done d) { s.ChangePassword("a", "b", std::move(d)); },
         R"({"currentPassword":"a","newPassword":"b"})"},
        {"POST", "/api/account/display-name", [](GameServer& s, Done d) { s.SetDisplayName("Işıl", std::move(d)); },
         R"({"displayName":"Işıl"})"},
        {"POST", "/api/friends/request", [](GameServer& s, Done d) { s.SendFriendRequest(" ali", std::move(d)); },
         R"({"userName":" ali"})"},
        {"POST", "/api/match/solo/start", [](GameServer& s, Done d) { s.StartSoloMatch(std::move(d), false); }, "{}"},
        {"POST", "/api/match/m1/surrender", [](GameServer& s, Done d) { s.SurrenderMatch("m1", std::move(d)); }, "{}"},
        {"POST", "/api/friends/f1/accept", [](GameServer& s, Done d) { s.AcceptFriend("f1", std::move(d)); }, "{}"},
        {"POST", "/api/friends/f1/challenge", [](GameServer& s, Done d) { s.SendChallenge("f1", std::move(d)); }, ""},
        {"POST", "/api/shop/buy/gem", [](GameServer& s, Done d) { s.Buy("gem", std::move(d), 5); }, ""},
        {"POST", "/api/account/code", [](GameServer& s, Done d) { s.EnsurePlayerCode(std::move(d)); }, ""},
    };
    // The report row expects setupId s1, which comes from this start's answer. It has to run
    // before the loop so that its own request is not taken for a row's.
    StartSolo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t before = server.Requests().size();
        Run(c.call);
        // at() throws when the operation sent nothing, which fails the test instead of reading
        // past the end. Whether the operation succeeded is not checked here.
        const auto request = server.Requests().at(before);
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.body, c.body);
    }
}

// Walks one client through its solo states in order: no usable setup, a usable one, a report whose
// answer can't be read, and a report that works. Later steps build on the caches that earlier ones
// leave.
TEST_F(OperationTest, SoloMatchesNeedASetupWithAnId) {
    // The answer has other fields but no setupId. Without it a report could not name its setup, so
    // nothing is cached even though the status is 200.
    StartSolo(R"({"arenaId":"a","playerTeam":["NeonRay"]})");
    EXPECT_FALSE(client->Setup());
    const Outcome report = Run([](GameServer& s, Done d) { s.ReportSoloMatch({}, std::move(d), false); });
    EXPECT_EQ(report.error, "Kurulum yok.");

    StartSolo(R"({"setupId":"s9","arenaId":"kule","playerTeam":["NeonRay"],"enemyLoadoutLines":["VoltEdge="],)"
              R"("opponentName":"Bot","opponentRating":1010})");
    ASSERT_TRUE(client->Setup());
    EXPECT_EQ(client->Setup()->arenaId, "kule");
    EXPECT_EQ(client->Setup()->enemyLoadoutLines, (std::vector<std::string>{"VoltEdge="}));
    // won is a string here where a boolean is needed. One field of the wrong type makes the report
    // unreadable as a whole, so no result is stored.
    server.Reply("POST", "/api/match/solo/report", ScriptedReply{200, R"({"won":"yes"})"});
    const Outcome unreadable = Run([](GameServer& s, Done d) { s.ReportSoloMatch({}, std::move(d), false); });
    EXPECT_EQ(unreadable.error, "Sunucudan beklenmeyen cevap geldi.");
    EXPECT_FALSE(client->LastResult());
    server.Reply(
        "POST", "/api/match/solo/report",
        ScriptedReply{200,
                      R"({"won":true,"credits":-5,"ratingBefore":1000,"ratingAfter":1016,"dailyCapReached":true})"});
    EXPECT_TRUE(Run([](GameServer& s, Done d) { s.ReportSoloMatch({}, std::move(d), false); }).ok);
    ASSERT_TRUE(client->LastResult());
    EXPECT_EQ(client->LastResult()->credits, -5);
    EXPECT_TRUE(client->LastResult()->dailyCapReached);
    EXPECT_TRUE(client->Setup()) << "a report keeps the setup";
}

// What makes each fetched answer usable and what it leaves in the caches.
TEST_F(OperationTest, AnswersAreUsableOnlyWithWhatTheirScreensNeed) {
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        const char* answer;
        Call call;
        bool ok;
        std::function<void(const GameServer&)> check;
    };
    const char* unexpected = "Sunucudan beklenmeyen cevap geldi.";
    // Row order matters, since caches carry over. Catalog, history, replay and friends are first
    // filled by a good answer and then expected empty or unset after a bad one, which shows that a
    // bad answer clears the old data. For the active match an answer without matchId is a success,
    // as having no match is a normal state. An unreadable claim answer also reports success but
    // leaves no claimed reward.
    const std::vector<Case> cases = {
        {"setup without units", "GET", "/api/match/m1/setup", R"({"matchId":"m1","width":8,"blockedTiles":[1,2,3]})",
         [](GameServer& s, Done d) { s.FetchMatchSetup("m1", std::move(d)); }, false,
         [](const GameServer& s) {
             // The setup is cached although the call reports failure for want of units, and the
             // dereference relies on that.
             EXPECT_EQ(s.Setup2()->blockedTiles, (std::vector<int32_t>{1, 2, 3}));
         }},
        {"setup with units", "GET", "/api/match/m1/setup",
         R"({"width":8,"height":6,"units":[{"id":"p0_NeonRay","team":0,"x":1,"y":0,"speed":5}],"yourTeam":1,"yourName":"Deniz"})",
         [](GameServer& s, Done d) { s.FetchMatchSetup("m1", std::move(d)); }, true,
         [](const GameServer& s) {
             EXPECT_EQ(s.Setup2()->units->at(0).speed, 5);
             EXPECT_EQ(s.Setup2()->yourTeam, 1);
         }},
        {"poll without snapshot", "GET", "/api/match/m1", R"({"turnSecondsLeft":30,"commands":[]})",
         [](GameServer& s, Done d) { s.PollMatch("m1", 2, std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_EQ(s.State()->turnSecondsLeft, 30); }},
        {"poll with snapshot", "GET", "/api/match/m1",
         R"({"snapshot":{"outcome":1,"commandCount":5,"fingerprint":"ab"},"commands":[{"kind":7,"unitId":"e0_X"}],"over":true,"youWon":true,"creditDelta":-10})",
         [](GameServer& s, Done d) { s.PollMatch("m1", 2, std::move(d)); }, true,
         [](const GameServer& s) {
             EXPECT_EQ(s.State()->snapshot->commandCount, 5);
             EXPECT_EQ(s.State()->commands.at(0).kind, 7);
             EXPECT_EQ(s.State()->creditDelta, -10);
         }},
        {"commands without snapshot", "POST", "/api/match/m1/commands", "{}",
         [](GameServer& s, Done d) { s.SendMatchCommands("m1", 0, {}, std::move(d)); }, false, nullptr},
        {"surrender without snapshot", "POST", "/api/match/m1/surrender", R"({"over":true})",
         [](GameServer& s, Done d) { s.SurrenderMatch("m1", std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_TRUE(s.State()->over); }},
        {"no active match", "GET", "/api/match/active", "{}",
         [](GameServer& s, Done d) { s.FetchActiveMatch(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_FALSE(s.ActiveMatchId()); }},
        {"active match", "GET", "/api/match/active", R"({"matchId":"m7"})",
         [](GameServer& s, Done d) { s.FetchActiveMatch(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_EQ(s.ActiveMatchId(), "m7"); }},
        {"empty rewards", "GET", "/api/player/rewards", "[]",
         [](GameServer& s, Done d) { s.FetchRewards(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_TRUE(s.Rewards().empty()); }},
        {"rewards object", "GET", "/api/player/rewards", "{}",
         [](GameServer& s, Done d) { s.FetchRewards(std::move(d)); }, false, nullptr},
        {"claim unreadable", "POST", "/api/player/rewards/g1/claim", "<html>",
         [](GameServer& s, Done d) { s.ClaimReward("g1", std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_FALSE(s.LastClaimed()); }},
        {"catalog", "GET", "/api/shop/catalog", R"({"entries":[{"sku":"char:VoltEdge","credits":1200}]})",
         [](GameServer& s, Done d) { s.FetchCatalog(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_EQ(s.Catalog().at(0).credits, 1200); }},
        {"catalog without entries", "GET", "/api/shop/catalog", "{}",
         [](GameServer& s, Done d) { s.FetchCatalog(std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_TRUE(s.Catalog().empty()); }},
        {"recipes without list", "GET", "/api/forge/recipes", R"({"maxLevel":4})",
         [](GameServer& s, Done d) { s.FetchRecipes(std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_EQ(s.Recipes()->maxLevel, 4); }},
        {"recipes", "GET", "/api/forge/recipes", R"({"maxLevel":4,"recipes":[{"fromLevel":0,"items":2,"izotop":10}]})",
         [](GameServer& s, Done d) { s.FetchRecipes(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_EQ(s.Recipes()->recipes->at(0).izotop, 10); }},
        {"history", "GET", "/api/history", R"({"matches":[{"endedAt":"2026-03-05T14:03:09Z","won":true}]})",
         [](GameServer& s, Done d) { s.FetchHistory(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_EQ(s.History()->at(0).endedAt, "2026-03-05T14:03:09Z"); }},
        {"history without matches", "GET", "/api/history", "{}",
         [](GameServer& s, Done d) { s.FetchHistory(std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_FALSE(s.History()); }},
        {"replay", "GET", "/api/matches/m%2F9/replay",
         R"({"matchId":"m/9","kind":"solo","setup":{"units":[{"id":"p0_NeonRay"}]},"commands":[{"kind":2}]})",
         [](GameServer& s, Done d) { s.FetchReplay("m/9", std::move(d)); }, true,
         [](const GameServer& s) {
             // The id m/9 is scripted as m%2F9, so the slash does not split the path. A unit with
             // nothing but an id is enough for a usable replay.
             EXPECT_EQ(s.Replay()->setup.units->at(0).id, "p0_NeonRay");
             EXPECT_EQ(s.Replay()->commands.at(0).kind, 2);
         }},
        {"replay with commands not a list", "GET", "/api/matches/m1/replay", R"({"commands":{"kind":2}})",
         [](GameServer& s, Done d) { s.FetchReplay("m1", std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_FALSE(s.Replay()); }},
        {"friends", "GET", "/api/friends", R"({"friends":[{"displayName":"Ali","online":true}],"incoming":[]})",
         [](GameServer& s, Done d) { s.FetchFriends(std::move(d)); }, true,
         [](const GameServer& s) { EXPECT_TRUE(s.Friends()->friends.at(0).online); }},
        {"friends unreadable", "GET", "/api/friends", R"({"friends":{}})",
         [](GameServer& s, Done d) { s.FetchFriends(std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_FALSE(s.Friends()); }},
        {"profile of the wrong shape", "GET", "/api/player/profile", R"({"credits":"500"})",
         [](GameServer& s, Done d) { s.FetchProfile(std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_FALSE(s.Player()); }},
        {"daily unreadable", "POST", "/api/player/daily", "[]",
         [](GameServer& s, Done d) { s.ClaimDaily(std::move(d)); }, false,
         [](const GameServer& s) { EXPECT_FALSE(s.Daily()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers stay scripted after their row. The claim row's follow-up fetch of the rewards
        // therefore gets the {} from the row before it, which fails without changing the claim's
        // success.
        server.Reply(c.method, c.path, ScriptedReply{200, c.answer});
        const Outcome outcome = Run(c.call);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.error, c.ok ? "" : unexpected);
        // Calling an empty std::function throws, and some rows pass nullptr.
        if (c.check) {
            c.check(*client);
        }
    }
}

// The callback gets either a value or the error text. Presence of the field is not enough: an
// empty string in the answer counts as missing.
TEST_F(OperationTest, ValueOperationsHandBackTheirValueOnlyWhenItIsThere) {
    struct Case {
        const char* path;
        const char* answer;
        std::function<void(GameServer&, std::function<void(std::optional<std::string>, const std::string&)>)> call;
        std::optional<std::string> value;
    };
    const auto verify = [](GameServer& s, auto done) { s.VerifyPasswordCode("deniz", "123456", done); };
    const auto accept = [](GameServer& s, auto done) { s.AcceptChallenge("c1", done); };
    // Joins outcome and producedKey with a colon, so that a ForgeResult fits the optional string
    // the other two operations return: Success and w_plazma@1 are compared as Success:w_plazma@1.
    // Without a result it passes nullopt on and does not touch the fields.
    const auto forge = [](GameServer& s, auto done) {
        s.Synthesize("w_plazma", "t", [done](std::optional<ForgeResult> result, const std::string& error) {
            done(result ? std::optional(result->outcome + ":" + result->producedKey) : std::nullopt, error);
        });
    };
    // The cases come in pairs, a good answer and then one or more without a usable value. In the
    // last one producedKey is filled, yet the empty outcome alone makes the result count as
    // missing.
    for (const Case& c : {
             Case{"/api/auth/verify-code", R"({"resetToken":"rt-1"})", verify, "rt-1"},
             Case{"/api/auth/verify-code", "{}", verify, std::nullopt},
             Case{"/api/friends/challenges/c1/accept", R"({"matchId":"m5"})", accept, "m5"},
             Case{"/api/friends/challenges/c1/accept", R"({"matchId":""})", accept, std::nullopt},
             Case{"/api/forge/synthesize", R"({"outcome":"Success","producedKey":"w_plazma@1"})", forge,
                  "Success:w_plazma@1"},
             Case{"/api/forge/synthesize", R"({"outcome":"","producedKey":"w_plazma@1"})", forge, std::nullopt},
         }) {
        SCOPED_TRACE(std::string(c.path) + " " + c.answer);
        server.Reply("POST", c.path, ScriptedReply{200, c.answer});
        int calls = 0;
        std::optional<std::string> value;
        std::string error;
        c.call(*client, [&](std::optional<std::string> v, const std::string& e) {
            ++calls;
            value = std::move(v);
            error = e;
        });
        // First waits for the callback, then for the http client to go idle. The lambda refers to
        // locals of this iteration, so it must not run after the iteration ends, and no request
        // may spill over into the next case.
        ASSERT_TRUE(PumpUntil(http, [&] { return calls > 0; }));
        ASSERT_TRUE(PumpUntilIdle(http));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(error, c.value ? "" : "Sunucudan beklenmeyen cevap geldi.");
    }
}

// Goes through three states of the profile queries: a full profile, profiles with nothing but
// fragmentLines, and no profile at all. Missing data is answered with defaults, not errors.
TEST_F(OperationTest, ProfileQueriesReadTheLoadedProfile) {
    EXPECT_TRUE(Run([](GameServer& s, Done d) { s.FetchProfile(std::move(d)); }).ok);
    EXPECT_TRUE(client->OwnsItem("w_plazma"));
    // The part after @ belongs to the key, so owning the plain item does not imply owning this
    // one.
    EXPECT_FALSE(client->OwnsItem("w_plazma@1"));
    EXPECT_EQ(client->ItemAdedi("w_plazma"), 2);
    EXPECT_EQ(client->ItemAdedi("t_neon"), 0);
    EXPECT_TRUE(client->IsUnlocked("NeonRay"));
    EXPECT_FALSE(client->IsUnlocked("VoltEdge"));
    EXPECT_EQ(client->FragmentsOf("ByteHex"), 3);
    EXPECT_EQ(client->FragmentsNeeded(), 10);
    EXPECT_EQ(client->Player()->credits, 500);

    struct Case {
        std::vector<std::string> lines;
        int32_t fragments;
    };
    // The first line whose name matches in full decides: 3 wins over the later 5, and an
    // unreadable x gives 0 without trying the second line. Neon=1 does not match NeonRay, and a
    // leading plus is accepted, so +7 reads as 7. A line with no equals sign gives 0, as does
    // 99999999999, which is above the int32_t limit of 2147483647, and 2=3, which is not a number
    // as a whole.
    for (const Case& c : {Case{{"NeonRay=3", "NeonRay=5"}, 3}, Case{{"NeonRay=x", "NeonRay=5"}, 0},
                          Case{{"", "=4", "Neon=1", "NeonRay=+7"}, 7}, Case{{"NeonRay"}, 0},
                          Case{{"NeonRay=99999999999"}, 0}, Case{{"NeonRay=2=3"}, 0}}) {
        nlohmann::json profile = {{"fragmentLines", c.lines}};
        server.Reply("GET", "/api/player/profile", ScriptedReply{200, profile.dump()});
        Run([](GameServer& s, Done d) { s.FetchProfile(std::move(d)); });
        EXPECT_EQ(client->FragmentsOf("NeonRay"), c.fragments) << profile.dump();
        // The full profile gave 10 before, so 4 shows that a new profile replaces the old one and
        // isn't merged into it.
        EXPECT_EQ(client->FragmentsNeeded(), 4) << "missing fragmentsNeeded";
        EXPECT_TRUE(client->OwnsItem("anything")) << "no ownedItems list";
        EXPECT_TRUE(client->IsUnlocked("anyone")) << "no unlockedCharacters list";
    }

    // Without a profile the queries stay lenient about ownership but count nothing: OwnsItem says
    // yes while ItemAdedi says 0. A caller must not derive one from the other.
    client->SignOut();
    EXPECT_FALSE(client->Player());
    EXPECT_TRUE(client->IsUnlocked("VoltEdge"));
    EXPECT_TRUE(client->OwnsItem("w_plazma@4"));
    EXPECT_EQ(client->ItemAdedi("w_plazma"), 0);
    EXPECT_EQ(client->FragmentsOf("ByteHex"), 0);
    EXPECT_EQ(client->FragmentsNeeded(), 4);
}

// Logout is called directly and not through Run, because the checks between the call and the wait
// are about the state before the answer arrives.
TEST_F(OperationTest, LogoutRevokesTheTokenOnTheServerAndSignsOutAtOnce) {
    server.Reply("POST", "/api/auth/logout", ScriptedReply{200, R"({"ok":true})"});
    Outcome outcome;
    client->Logout(outcome.Capture());
    EXPECT_FALSE(client->IsSignedIn()) << "signed out before the answer comes";
    EXPECT_FALSE(client->Player());
    EXPECT_FALSE(client->Busy()) << "the next sign-in does not wait for the revocation";
    Wait(outcome);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(PathsSinceSignIn(), std::vector<std::string>{"POST /api/auth/logout"});
    // The request carries the token although the client is already signed out, so Logout has to
    // take the token for the header before it clears the session.
    EXPECT_EQ(LastRequest().Header("Authorization"), "Bearer tok-1");

    const Outcome again = Run([](GameServer& s, Done d) { s.Logout(std::move(d)); });
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, GameServer::NotSignedInText);
    EXPECT_EQ(PathsSinceSignIn().size(), 1u) << "nothing to revoke, nothing sent";
}

TEST_F(OperationTest, LogoutOfflineStillSignsOut) {
    // Signed in against a server that then goes away (no keep-alive, so it stops at once).
    auto doomed = std::make_unique<LoopbackServer>(4, false);
    // A second client on the fixture's http, signed in by hand because Run works on the fixture's
    // own client.
    GameServer offline(http, doomed->Origin(), TestTimeoutSeconds);
    doomed->Reply("POST", "/api/auth/login", ScriptedReply{200, AuthAnswer});
    Outcome signIn;
    offline.SignIn("deniz", "secret", signIn.Capture());
    ASSERT_TRUE(PumpUntil(http, [&] { return signIn.calls > 0; }));
    // Lets the sign-in finish completely before the server is destroyed, so that the failure
    // further down belongs to the logout alone.
    ASSERT_TRUE(PumpUntilIdle(http));
    ASSERT_TRUE(offline.IsSignedIn());
    doomed.reset();

    Outcome outcome;
    offline.Logout(outcome.Capture());
    EXPECT_FALSE(offline.IsSignedIn());
    ASSERT_TRUE(PumpUntil(http, [&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, GameServer::PostUnreachableText);
    // Checked again after the failure has been reported: it must not bring the session back.
    EXPECT_FALSE(offline.IsSignedIn());
}

} // namespace
} // namespace Quorvane::Server::Testing
