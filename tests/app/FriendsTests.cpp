// The menu's friends page on the headless host against the scripted server: the order and cap of
// its rows, what each row shows and does, the duel invitation out, the friend request card, the
// polls that run only while the page shows, and a sign-out that forgets the lists.
#include "app/FriendsPage.h"
#include "tests/app/MenuFixture.h"
#include "ui/UiTheme.h"

#include <nlohmann/json.hpp>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
namespace UiTheme = Ui::UiTheme;

// The account profile with a full team, so an accepted duel can start its match.
const std::string TeamProfile = [] {
    // A copy, so AccountProfile itself keeps its empty team for the tests that need a player
    // without one. If the text sought were not in it, find would return npos and replace would
    // throw, so a changed profile can't slip through with the team still empty.
    std::string profile = AccountProfile;
    const std::string empty = R"("selectedTeam":[])";
    return profile.replace(profile.find(empty), empty.size(), R"("selectedTeam":["NeonRay","VoltEdge","IronBulk"])");
}();

// Builds one entry of a friends list. The friendship id is the part that matters for the buttons,
// as it ends up in their routes: "f-in" leads to /api/friends/f-in/accept. Values are inserted
// unescaped, so they must hold no quotes or backslashes.
std::string Friend(const std::string& id, const std::string& name, bool online) {
    return R"({"friendshipId":")" + id + R"(","playerId":"p-)" + id + R"(","displayName":")" + name + R"(","online":)" +
           (online ? "true" : "false") + "}";
}

// Makes a JSON array from entries that are already JSON. No entries give "[]", and the comma is
// placed before each entry but the first, so {a, b} becomes "[a,b]".
std::string Joined(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) {
        joined += (joined.empty() ? "" : ",") + item;
    }
    return "[" + joined + "]";
}

// The parameters stand in the order in which the page lists the groups, after the invitations.
std::string Friends(const std::vector<std::string>& incoming, const std::vector<std::string>& friends,
                    const std::vector<std::string>& outgoing) {
    return R"({"incoming":)" + Joined(incoming) + R"(,"friends":)" + Joined(friends) + R"(,"outgoing":)" +
           Joined(outgoing) + "}";
}

// The friendship id ties an invitation to a friend of the player, whose own row it then replaces.
// Left out, it is sent as an empty text and the invitation gets a row beside the friends.
std::string Invitation(const std::string& id, const std::string& from, int32_t seconds,
                       const std::string& friendship = {}) {
    return R"({"id":")" + id + R"(","fromName":")" + from + R"(","secondsLeft":)" + std::to_string(seconds) +
           R"(,"friendshipId":")" + friendship + R"("})";
}

// Invitations sent are given as a number, because the page's behaviour depends on whether there is
// one and not on whom it went to. Their ids are out0, out1 and so on.
std::string Challenges(const std::vector<std::string>& incoming, size_t outgoing = 0) {
    std::vector<std::string> out;
    for (size_t i = 0; i < outgoing; ++i) {
        out.push_back(R"({"id":"out)" + std::to_string(i) + R"(","secondsLeft":50})");
    }
    return R"({"incoming":)" + Joined(incoming) + R"(,"outgoing":)" + Joined(out) + "}";
}

// Two invitations (one from the friend Ece), one incoming request, two online friends and an offline
// one, one request out.
const std::string SomeFriends =
    Friends({Friend("f-in", "Cem", true)},
            {Friend("f-on", "Ece", true), Friend("f-nur", "Nur", true), Friend("f-off", "Ufuk", false)},
            {Friend("f-out", "Zeki", false)});
// Ece, a friend, has invited the player: her one row is the invitation's.
const std::string SomeChallenges = Challenges({Invitation("c1", "Ece", 42, "f-on"), Invitation("c2", "Kaan", 7)});

// Adds to the menu fixture what the friends page needs: scripted lists, paths to the parts of a
// row, and a press that waits for the lists to be fetched again.
class FriendsTest : public MenuTest {
protected:
    // The lists are scripted before the sign-in, so the page's first fetch already finds them. The
    // last step is a frame that draws the answers. A failed ASSERT here returns from this method
    // alone; the calling test goes on.
    void Open(const std::string& friends, const std::string& challenges, const std::string& profile = AccountProfile) {
        Script(friends, challenges);
        SignIn(profile);
        OpenMenu("arkadas");
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
    }
    // Changes what the server will answer from now on and starts no fetch: a page that is already
    // open shows the new lists after its next poll or a press of its tab.
    void Script(const std::string& friends, const std::string& challenges) {
        server.Reply("GET", "/api/friends", ScriptedReply{200, friends});
        server.Reply("GET", "/api/friends/challenges", ScriptedReply{200, challenges});
    }
    // At(0, "Name") gives "MenuPanel/FriendList/Friend0/Name"; without a part it is the path of
    // the row itself.
    static std::string At(size_t row, const std::string& part = {}) {
        return "MenuPanel/FriendList/Friend" + std::to_string(row) + (part.empty() ? "" : "/" + part);
    }
    // Counts from the top and stops at the first hidden row, so a gap in the list would make the
    // number too small. The limit comes first in the condition, so no row past the last is looked
    // up.
    size_t RowsShown() {
        size_t shown = 0;
        while (shown < FriendsPage::RowCount && Shows(At(shown))) {
            ++shown;
        }
        return shown;
    }
    // The one line used for hints, successes and errors alike, so each of them replaces the one
    // before.
    std::string Message() { return TextAt("MenuPanel/FriendsPanel/Add/FriendMessage"); }
    // Taps a row's button and waits for its answer, and for the lists it asks for again.
    void Press(const std::string& path) {
        // Two waits are needed. The first ends with the action's own answer; the frame in between
        // lets the page react to it and ask for its lists, and the second waits for those.
        Tap(path);
        ASSERT_TRUE(StepUntilIdle());
        host.Step(Frame);
        ASSERT_TRUE(StepUntilIdle());
    }
    // Tests compare this count with "greater than", since it is not tied to one particular button.
    int Confirms() const { return Plays("confirm"); }
};

TEST_F(FriendsTest, RowsListInvitationsThenRequestsThenFriendsThenRequestsOut) {
    // The scripts hold seven entries, but the first invitation carries the friendship id f-on and
    // so merges with that friend: 2 + 1 + 2 + 1 = 6 rows.
    Open(SomeFriends, SomeChallenges);
    ASSERT_EQ(RowsShown(), 6u) << "one row per friend: Ece's is her invitation";
    struct Case {
        const char *Name, *State;
        // The dot and the state text are coloured independently. The incoming request comes from
        // someone online, so its dot is Good while its text stays faint.
        Color Dot, StateColour;
        const char* Primary; // nullptr: not shown
        const char* Remove;
        const char* Duel; // nullptr: not shown
    };
    // In the order expected on the page, so the index is also the row number. An online friend is
    // the one kind with a duel button, and each kind has a remove button whose label depends on
    // whether it refuses or deletes.
    const Case cases[] = {
        {"Ece", "DÜELLO daveti  ·  42 sn", UiTheme::Good, UiTheme::Gold, "SAVAŞ", "REDDET", nullptr},
        {"Kaan", "DÜELLO daveti  ·  7 sn", UiTheme::Good, UiTheme::Gold, "SAVAŞ", "REDDET", nullptr},
        {"Cem", "seni arkadaş olarak eklemek istiyor", UiTheme::Good, UiTheme::InkFaint, "KABUL ET", "REDDET", nullptr},
        {"Nur", "çevrimiçi", UiTheme::Good, UiTheme::Good, nullptr, "SİL", "DÜELLO"},
        {"Ufuk", "çevrimdışı", UiTheme::InkFaint, UiTheme::InkFaint, nullptr, "SİL", nullptr},
        {"Zeki", "istek gönderildi, cevap bekliyor", UiTheme::InkFaint, UiTheme::InkFaint, nullptr, "SİL", nullptr},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        EXPECT_EQ(TextAt(At(k, "Name")), c.Name);
        EXPECT_EQ(TextAt(At(k, "State")), c.State);
        EXPECT_EQ(LabelAt(At(k, "State")).Tint, c.StateColour);
        EXPECT_EQ(Tint(At(k, "Dot")), c.Dot);
        // Whether the button shows is checked for each row, and its label only where there is one
        // to read.
        EXPECT_EQ(Shows(At(k, "Primary")), c.Primary != nullptr);
        if (c.Primary != nullptr) {
            EXPECT_EQ(TextAt(At(k, "Primary/Label")), c.Primary);
        }
        EXPECT_EQ(TextAt(At(k, "Remove/Label")), c.Remove);
        EXPECT_EQ(Shows(At(k, "Duel")), c.Duel != nullptr);
        if (c.Duel != nullptr) {
            EXPECT_EQ(TextAt(At(k, "Duel/Label")), c.Duel);
            EXPECT_TRUE(Part<Host::Ui::Button>(At(k, "Duel")).Interactable);
        }
    }
    // The line is empty because there is something to list; the hint for an empty page is tested
    // further down.
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(TextAt("MenuPanel/Body"), "");
}

// Two invitations and three requests take rows 0 to 4, which leaves 30 - 5 = 25 rows for the
// friends. The request sent out would come after them and gets no row.
TEST_F(FriendsTest, ThirtyRowsAtMostSoFriendsPastTheTwentyFifthAreNotListed) {
    std::vector<std::string> friends;
    for (int i = 0; i < 30; ++i) {
        // Online and offline friends alternate, which pins the order down as well. Kept as the
        // server sent them, the 25th is Dost25; with the 15 online ones first it would be Dost20.
        friends.push_back(Friend("f" + std::to_string(i), "Dost" + std::to_string(i + 1), i % 2 == 0));
    }
    Open(Friends({Friend("r1", "A", false), Friend("r2", "B", false), Friend("r3", "C", false)}, friends,
                 {Friend("o1", "Giden", false)}),
         Challenges({Invitation("c1", "X", 30), Invitation("c2", "Y", 30)}));
    EXPECT_EQ(RowsShown(), FriendsPage::RowCount);
    EXPECT_EQ(TextAt(At(29, "Name")), "Dost25");
}

// One invitation out blocks the duel button of each online friend, not just that of the friend
// invited, so a player can't have two of them waiting.
TEST_F(FriendsTest, WithAnInvitationOutEveryOnlineFriendReadsDavetGittiAndCannotBeInvited) {
    Open(Friends({}, {Friend("f1", "Ece", true), Friend("f2", "Ufuk", false), Friend("f3", "Naz", true)}, {}),
         Challenges({}, 1));
    ASSERT_EQ(RowsShown(), 3u);
    // Rows 0 and 2 are the online friends; the one between them is offline and is checked on its
    // own.
    for (size_t k : {0u, 2u}) {
        EXPECT_EQ(TextAt(At(k, "Duel/Label")), "DAVET GİTTİ");
        EXPECT_FALSE(Part<Host::Ui::Button>(At(k, "Duel")).Interactable);
    }
    EXPECT_FALSE(Shows(At(1, "Duel"))) << "an offline friend is never invited";
    Tap(At(0, "Duel"));
    ASSERT_TRUE(StepUntilIdle());
    // The tap went to a disabled button, so nothing may have reached the server.
    EXPECT_EQ(Requests("POST /api/friends/f1/challenge"), 0);
}

// The hint stands in the same line as the answers, so the test goes on to a refusal while the
// lists are still empty: the hint must give way to it.
TEST_F(FriendsTest, NoListsAtAllInviteThePlayerToSendARequest) {
    Open(Friends({}, {}, {}), Challenges({}));
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_EQ(Message(), "Henüz arkadaşın yok. Kullanıcı adıyla istek gönder.");
    // An answer is never hidden behind that line.
    server.Reply("POST", "/api/friends/request", ScriptedReply{404, R"({"error":"Oyuncu bulunamadı."})"});
    FieldAt("MenuPanel/FriendName").Text = "yok";
    // The lists are still empty after this, so the conditions for the hint hold and the answer has
    // to win over it.
    Press("MenuPanel/FriendsPanel/Add/Send");
    EXPECT_EQ(Message(), "Oyuncu bulunamadı.");
    EXPECT_EQ(FieldAt("MenuPanel/FriendName").Text, "yok") << "a refused name stays to be corrected";
}

// --- Actions ------------------------------------------------------------------------------------

struct ActionCase {
    const char* Name;
    // Counts rows as SomeFriends and SomeChallenges lay them out: 0 and 1 are invitations, 2 the
    // request received, 3 and 4 friends, 5 the request sent.
    size_t Row;
    // The name of the button's element under the row.
    const char* Button;
    const char* Method;
    // Together with the method this is both the key for the scripted reply and the text by which
    // the requests are counted. Its id shows that the button acts on the entry of its own row.
    const char* Route;
    // The text expected in the message line. Refusing, removing and taking back share one route
    // and therefore one text.
    const char* Success;
    // The list the action has asked for again on its answer.
    const char* Refetched;
    // The cues for a success and a failure: only the invitation plays them.
    bool Cues;
};

// GoogleTest finds this overload by the argument's type and prints the name when a case fails, in
// place of the raw bytes of the struct.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.Name; }

// Accepting an invitation isn't in this table, because it leads into a match and doesn't end in
// the message line; it has tests of its own below.
const ActionCase Actions[] = {
    {"refuse an invitation", 1, "Remove", "DELETE", "/api/friends/challenges/c2", "Davet reddedildi.",
     "GET /api/friends/challenges", false},
    {"accept a request", 2, "Primary", "POST", "/api/friends/f-in/accept", "Arkadaş eklendi.", "GET /api/friends",
     false},
    {"refuse a request", 2, "Remove", "DELETE", "/api/friends/f-in", "Kaldırıldı.", "GET /api/friends", false},
    {"remove a friend", 4, "Remove", "DELETE", "/api/friends/f-off", "Kaldırıldı.", "GET /api/friends", false},
    {"take back a request", 5, "Remove", "DELETE", "/api/friends/f-out", "Kaldırıldı.", "GET /api/friends", false},
    {"invite to a duel", 3, "Duel", "POST", "/api/friends/f-nur/challenge",
     "Düello daveti gitti — 60 saniye içinde kabul edilmeli.", "GET /api/friends/challenges", true},
};

// Takes its parameter through WithParamInterface, as FriendsTest is already a fixture.
class FriendActionTest : public FriendsTest, public ::testing::WithParamInterface<ActionCase> {};

// Presses the same button twice, once for a success and once for a refusal. That works because the
// scripted lists don't change: the fetch after the success brings back the same rows with the same
// buttons.
TEST_P(FriendActionTest, AnswersInTheMessageLineAndAsksForTheListsAgain) {
    const ActionCase& c = GetParam();
    Open(SomeFriends, SomeChallenges);
    server.Reply(c.Method, c.Route, ScriptedReply{200, "{}"});
    // Opening the page has already made requests and may have played cues, so the checks below
    // count from here.
    const int asked = Requests(c.Refetched), confirms = Confirms(), errors = Plays("error");
    Press(At(c.Row, c.Button));
    EXPECT_EQ(Requests(std::string(c.Method) + " " + c.Route), 1);
    EXPECT_EQ(Message(), c.Success);
    EXPECT_EQ(Requests(c.Refetched), asked + 1) << "asked again at once, not at the next poll";
    if (c.Cues) {
        // A lower bound is enough here: the test asks that the cue was heard, not how often.
        EXPECT_GT(Confirms(), confirms);
    }
    EXPECT_EQ(Plays("error"), errors);

    // A refusal shows the server's text as it came (a delete's failure is the client's own text).
    const bool deletes = std::string_view(c.Method) == "DELETE";
    // The tags in the text are part of the check: they must reach the message line as they are.
    server.Reply(c.Method, c.Route, ScriptedReply{409, R"({"error":"<b>Olmadı</b> bu sefer."})"});
    Press(At(c.Row, c.Button));
    // For a DELETE the server's text isn't used, so the client's fixed wording appears whatever
    // the body says.
    EXPECT_EQ(Message(), deletes ? "Kuyruktan cikilamadi." : "<b>Olmadı</b> bu sefer.");
    // The success above left the error count alone, so a rise of one can come from the refused
    // invitation alone.
    EXPECT_EQ(Plays("error"), c.Cues ? errors + 1 : errors);
}

// GoogleTest allows no spaces in a test's name, so "accept a request" becomes accept_a_request.
INSTANTIATE_TEST_SUITE_P(EveryRowAction, FriendActionTest, ::testing::ValuesIn(Actions), [](const auto& info) {
    std::string name = info.param.Name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// The match's set-up is held, which keeps the app on the matchmaking screen long enough to check
// it. The full team is needed, as the match isn't started without one.
TEST_F(FriendsTest, AcceptingAnInvitationClosesTheMenuAndStartsTheFriendlyMatch) {
    Open(SomeFriends, SomeChallenges, TeamProfile);
    server.Reply("POST", "/api/friends/challenges/c1/accept", ScriptedReply{200, R"({"matchId":"m-9"})"});
    server.Hold("GET", "/api/match/m-9/setup");
    const int confirms = Confirms();
    // A plain Tap and not Press: Press waits until no request is open, which can't happen while
    // the set-up is held.
    Tap(At(0, "Primary"));
    ASSERT_TRUE(UntilHeld(1)) << "the match's set-up is asked for";
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
    EXPECT_EQ(view->Parts().Pvp.PvpMatchId(), std::optional<std::string>("m-9"));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    EXPECT_GT(Confirms(), confirms);
    // Lets the held request finish, so it isn't left waiting when the test ends.
    server.Open("GET", "/api/match/m-9/setup");
}

// The inviting side gets no answer when the other player accepts. It concludes this from its own
// poll: an invitation that was out and is now gone makes it ask whether a match is running.
TEST_F(FriendsTest, ThePlayerWhoInvitedLooksForTheMatchOnceTheInvitationIsTaken) {
    Open(Friends({}, {Friend("f-on", "Ece", true)}, {}), Challenges({}), TeamProfile);
    // The app asks for an active match once by itself after the start. Waiting for that first
    // makes 1 the count from which the rest is measured.
    ASSERT_TRUE(StepUntil([&] { return Requests("GET /api/match/active") == 1; })) << "the check after start";
    ASSERT_TRUE(StepUntilIdle());
    server.Reply("POST", "/api/friends/f-on/challenge", ScriptedReply{200, "{}"});
    // Scripted before the press, since the page fetches the invitations again as soon as its own
    // has been sent.
    server.Reply("GET", "/api/friends/challenges", ScriptedReply{200, Challenges({}, 1)});
    Press(At(0, "Duel"));
    EXPECT_EQ(TextAt(At(0, "Duel/Label")), "DAVET GİTTİ");
    // Just over one polling interval, so a poll has seen the invitation still waiting.
    StepSettled(FriendsPage::ChallengePollSeconds + 0.2f, 0.1f);
    EXPECT_EQ(Requests("GET /api/match/active"), 1) << "nothing to look for while the invitation is out";

    // Ece accepts: the invitation is gone and the server runs the friendly match.
    server.Reply("GET", "/api/friends/challenges", ScriptedReply{200, Challenges({})});
    server.Reply("GET", "/api/match/active", ScriptedReply{200, R"({"matchId":"m-7"})"});
    // Held for the same reason as in the test before: the screen should still be matchmaking when
    // it is checked.
    server.Hold("GET", "/api/match/m-7/setup");
    StepSettled(FriendsPage::ChallengePollSeconds + 0.2f, 0.1f);
    // One more than before: the disappearance is followed by a single question, whose answer names
    // the match to enter.
    EXPECT_EQ(Requests("GET /api/match/active"), 2);
    EXPECT_EQ(view->Parts().Pvp.PvpMatchId(), std::optional<std::string>("m-7"));
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Matchmaking);
    server.Open("GET", "/api/match/m-7/setup");
}

// The invitations poll (every 4 s) carries a stamp of the friends list; when it changes (the other
// player accepted the request) the friends are fetched then, not at the next 20 s poll.
TEST_F(FriendsTest, AChangedFriendsStampFetchesTheFriendsAtOnce) {
    // The answer is left open inside the stamp's text; each use adds a stamp with the closing
    // quote and brace.
    const std::string stamped = R"({"incoming":[],"outgoing":[],"friendsStamp":")";
    Open(Friends({}, {}, {Friend("f-out", "Zeki", true)}), stamped + R"(1.0.5"})");
    ASSERT_EQ(TextAt(At(0, "State")), "istek gönderildi, cevap bekliyor");
    const int fetched = Requests("GET /api/friends");
    // 4.5 s take in one poll of the invitations, which brings the same stamp as at the opening.
    StepSettled(4.5f);
    EXPECT_EQ(Requests("GET /api/friends"), fetched) << "an unchanged stamp asks for nothing more";

    // Both answers change together, as they would when the other player accepts: the request moves
    // from the outgoing list to the friends, and the stamp differs.
    Script(Friends({}, {Friend("f-out", "Zeki", true)}, {}), stamped + R"(1.1.5"})");
    StepSettled(4.5f); // one invitations poll, far short of the friends poll's 20 s
    // About 9 s have passed since the opening, so the 20 s poll can't be the cause of this fetch.
    EXPECT_EQ(Requests("GET /api/friends"), fetched + 1);
    EXPECT_EQ(TextAt(At(0, "State")), "çevrimiçi");
    EXPECT_EQ(TextAt(At(0, "Duel/Label")), "DÜELLO");
}

// The default profile has no team selected. The server does accept the invitation and names a
// match, and the client then stops short of entering it.
TEST_F(FriendsTest, AnAcceptedInvitationWithoutAFullTeamAsksForTheTeamAndKeepsThePage) {
    Open(SomeFriends, SomeChallenges);
    server.Reply("POST", "/api/friends/challenges/c1/accept", ScriptedReply{200, R"({"matchId":"m-9"})"});
    const int errors = Plays("error");
    Press(At(0, "Primary"));
    EXPECT_EQ(Message(), "Önce takımını kur.");
    EXPECT_EQ(Plays("error"), errors + 1);
    EXPECT_TRUE(view->Parts().Navigation.MenuOpen());
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Roster);
    // No set-up was requested, so the match wasn't even begun on this side.
    EXPECT_EQ(Requests("GET /api/match/m-9/setup"), 0);
}

// Two ways of failing end alike: the server refuses with a reason, or it answers 200 with a match
// id that is empty and can't be used.
TEST_F(FriendsTest, AnInvitationThatCannotBeAcceptedSaysWhyAndKeepsTheMenu) {
    Open(SomeFriends, SomeChallenges, TeamProfile);
    struct Case {
        ScriptedReply Reply;
        const char* Shown;
    };
    // The refusal is shown in the server's words. The unusable success has none to show, so the
    // client's general text stands in.
    for (const Case& c : {Case{{410, R"({"error":"Davet süresi doldu."})"}, "Davet süresi doldu."},
                          Case{{200, R"({"matchId":""})"}, "Sunucudan beklenmeyen cevap geldi."}}) {
        server.Reply("POST", "/api/friends/challenges/c1/accept", c.Reply);
        Settle(); // past the cue's cooldown, so each refusal's error cue is heard
        const int errors = Plays("error");
        Press(At(0, "Primary"));
        EXPECT_EQ(Message(), c.Shown);
        EXPECT_EQ(Plays("error"), errors + 1);
        // The menu closes for a match that can be entered; here the player must stay on the page
        // to read the message.
        EXPECT_TRUE(view->Parts().Navigation.MenuOpen());
        EXPECT_FALSE(view->Parts().Pvp.PvpMatchId());
    }
}

TEST_F(FriendsTest, TheRequestCardSendsTheNameAsTypedAndRefusesOnlyWhiteSpace) {
    Open(Friends({}, {}, {}), Challenges({}));
    server.Reply("POST", "/api/friends/request", ScriptedReply{200, "{}"});
    // The third text is a no-break space and a tab, so the check for blanks has to know more than
    // the ordinary space.
    for (const char* blank : {"", "   ", "\u00a0\t"}) {
        FieldAt("MenuPanel/FriendName").Text = blank;
        Tap("MenuPanel/FriendsPanel/Add/Send");
        host.Step(Frame);
        EXPECT_EQ(Message(), "Kullanıcı adı yaz.");
    }
    // Counted after all three blanks: each was turned down in the client, without asking the
    // server.
    EXPECT_EQ(Requests("POST /api/friends/request"), 0);

    const int asked = Requests("GET /api/friends");
    // The leading spaces are deliberate input: a name with something in it goes out untrimmed.
    FieldAt("MenuPanel/FriendName").Text = "  bora";
    Press("MenuPanel/FriendsPanel/Add/Send");
    ASSERT_EQ(Requests("POST /api/friends/request"), 1);
    const auto requests = server.Requests();
    for (const auto& request : requests) {
        if (request.path == "/api/friends/request") {
            // Both sides are compared as parsed JSON, so spacing doesn't matter while an extra
            // field would. The count asserted above makes sure that this check runs once.
            EXPECT_EQ(nlohmann::json::parse(request.body), nlohmann::json({{"userName", "  bora"}}));
        }
    }
    EXPECT_EQ(Message(), "İstek gönderildi.");
    // Cleared after a success, whereas a refused name stays in the field.
    EXPECT_EQ(FieldAt("MenuPanel/FriendName").Text, "");
    EXPECT_EQ(Requests("GET /api/friends"), asked + 1);
}

// Row 0 shows three kinds of entry in turn: an invitation, a request received and an online
// friend. Labels, colours, hidden buttons and the ids behind the buttons must all follow the
// entry, with nothing left over from the previous one.
TEST_F(FriendsTest, ARowReusedForAnotherKindOfEntryShowsOnlyWhatThatEntryHas) {
    Open(Friends({}, {}, {}), Challenges({Invitation("c1", "Ece", 42)}));
    ASSERT_EQ(TextAt(At(0, "Primary/Label")), "SAVAŞ");
    // The invitation lapses; a friend request takes its row, then an online friend.
    Script(Friends({Friend("f-in", "Cem", false)}, {}, {}), Challenges({}));
    // Pressing the tab fetches the friends at once, but the lapsed invitation goes away only with
    // the next invitations poll, so the wait covers a full interval.
    Tap("MenuPanel/Tab_arkadas");
    StepSettled(FriendsPage::ChallengePollSeconds + 0.1f, 0.1f);
    ASSERT_EQ(RowsShown(), 1u);
    EXPECT_EQ(TextAt(At(0, "Name")), "Cem");
    EXPECT_EQ(TextAt(At(0, "Primary/Label")), "KABUL ET");
    EXPECT_EQ(TextAt(At(0, "Remove/Label")), "REDDET");
    EXPECT_EQ(TextAt(At(0, "State")), "seni arkadaş olarak eklemek istiyor");
    // The state was gold for the invitation, so a tint that wasn't set again would show here.
    EXPECT_EQ(LabelAt(At(0, "State")).Tint, UiTheme::InkFaint);
    EXPECT_EQ(Tint(At(0, "Dot")), UiTheme::InkFaint);

    Script(Friends({}, {Friend("f-on", "Naz", true)}, {}), Challenges({}));
    Tap("MenuPanel/Tab_arkadas");
    // Half a second will do this time: the friends list is what changes, and the tab has just
    // asked for it.
    StepSettled(0.5f, 0.1f);
    EXPECT_EQ(TextAt(At(0, "Name")), "Naz");
    EXPECT_FALSE(Shows(At(0, "Primary")));
    EXPECT_TRUE(Shows(At(0, "Duel")));
    EXPECT_EQ(TextAt(At(0, "Remove/Label")), "SİL");
    // Its buttons act on the entry it shows now.
    server.Reply("DELETE", "/api/friends/f-on", ScriptedReply{200, "{}"});
    Press(At(0, "Remove"));
    EXPECT_EQ(Requests("DELETE /api/friends/f-on"), 1);
    // The row's first entry was the invitation c1; a button still bound to it would have sent this
    // request.
    EXPECT_EQ(Requests("DELETE /api/friends/challenges/c1"), 0);
}

// --- Polling ------------------------------------------------------------------------------------

TEST_F(FriendsTest, ListsArePolledOnTheirClocksOnlyWhileThePageShows) {
    // Opening the page fetches each list once, and both clocks run from there.
    Open(SomeFriends, SomeChallenges);
    EXPECT_EQ(Requests("GET /api/friends"), 1);
    EXPECT_EQ(Requests("GET /api/friends/challenges"), 1);
    StepSettled(FriendsPage::ChallengePollSeconds + 0.2f, 0.1f);
    EXPECT_EQ(Requests("GET /api/friends/challenges"), 2);
    EXPECT_EQ(Requests("GET /api/friends"), 1);
    // Brings the total to 20.2 s. The friends poll has come round once, and the invitations were
    // asked for at 4, 8, 12, 16 and 20 s on top of the first time, which makes six.
    StepSettled(FriendsPage::FriendsPollSeconds - FriendsPage::ChallengePollSeconds, 0.1f);
    EXPECT_EQ(Requests("GET /api/friends"), 2);
    EXPECT_EQ(Requests("GET /api/friends/challenges"), 6);

    // Another page, and then the menu closed: nothing more is asked for.
    Tap("MenuPanel/Tab_savaslar");
    // 21 s are longer than either interval, so a poll still running would show, first with another
    // page open and then with the menu closed.
    StepSettled(FriendsPage::FriendsPollSeconds + 1, 0.1f);
    Tap("MenuPanel/Close");
    StepSettled(FriendsPage::FriendsPollSeconds + 1, 0.1f);
    EXPECT_EQ(Requests("GET /api/friends"), 2);
    EXPECT_EQ(Requests("GET /api/friends/challenges"), 6);

    // Back on the page, its tab asks for the friends at once, and again when pressed once more.
    Tap("TopBar/Menu");
    Settle();
    Tap("MenuPanel/Tab_arkadas");
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(Requests("GET /api/friends"), 3);
    Tap("MenuPanel/Tab_arkadas");
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(Requests("GET /api/friends"), 4);
}

TEST_F(FriendsTest, AGuestSeesNoListsAndAsksForNoneButARequestGetsTheServersAnswer) {
    // The server would give a guest full lists if asked, so the empty page below shows that
    // nothing was fetched.
    Script(SomeFriends, SomeChallenges);
    server.Reply("POST", "/api/friends/request", ScriptedReply{401, R"({"error":"Oturum gerekli."})"});
    EnterAsGuest();
    Tap("TopBar/Menu");
    Settle();
    Tap("MenuPanel/Tab_arkadas");
    // Longer than both polling intervals, so neither clock runs for a guest.
    StepSettled(FriendsPage::FriendsPollSeconds + 1, 0.1f);
    EXPECT_TRUE(Shows("MenuPanel/FriendsPanel"));
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_EQ(Requests("GET /api/friends") + Requests("GET /api/friends/challenges"), 0);

    FieldAt("MenuPanel/FriendName").Text = "bora";
    // Sending a request isn't blocked for a guest: it goes to the server, and the refusal that
    // comes back is shown like any other.
    Press("MenuPanel/FriendsPanel/Add/Send");
    EXPECT_EQ(Requests("POST /api/friends/request"), 1);
    EXPECT_EQ(Message(), "Oturum gerekli.");
}

TEST_F(FriendsTest, AfterSigningOutAndInNothingOfTheFirstPlayersListsShows) {
    Open(SomeFriends, SomeChallenges);
    server.Reply("POST", "/api/friends/request", ScriptedReply{200, "{}"});
    FieldAt("MenuPanel/FriendName").Text = "bora";
    Press("MenuPanel/FriendsPanel/Add/Send");
    // A name typed but not sent, so the input field also holds something that must not outlast the
    // sign-out.
    FieldAt("MenuPanel/FriendName").Text = "yarım";
    ASSERT_EQ(Message(), "İstek gönderildi.");
    view->Parts().Title.Cikis();
    host.Step(Frame);

    // The second player's lists are held: until they come the page shows nothing of the first.
    Script(Friends({}, {Friend("f9", "Naz", false)}, {}), Challenges({}));
    // Without the holds the new lists could arrive before the check and hide rows left from the
    // first player.
    server.Hold("GET", "/api/friends");
    server.Hold("GET", "/api/friends/challenges");
    SignInAgain("ayse");
    Tap("TopBar/Menu");
    Settle();
    // The menu opens on the page it last showed, so the friends page appears with no tab pressed
    // and must fetch for itself.
    ASSERT_EQ(view->Parts().Navigation.MenuPage(), "arkadas");
    // Both requests are waiting at the server, so the checks below see the page before any of the
    // second player's data.
    ASSERT_TRUE(UntilHeld(2));
    host.StepFor(0.2f, Frame);
    EXPECT_EQ(RowsShown(), 0u);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(FieldAt("MenuPanel/FriendName").Text, "");
    server.Open("GET", "/api/friends");
    server.Open("GET", "/api/friends/challenges");
    ASSERT_TRUE(StepUntilIdle());
    host.Step(Frame);
    // Just the second player's one friend is listed, with none of the six earlier rows behind it.
    ASSERT_EQ(RowsShown(), 1u);
    EXPECT_EQ(TextAt(At(0, "Name")), "Naz");
}

} // namespace
} // namespace Quorvane::App::Testing
