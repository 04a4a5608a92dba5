// The menu's profile page on the headless host against the scripted server: the identity card,
// each account change answered in its card (success, refusal, a dropped connection), the offline
// page, the keyboard, and a sign-out followed by another player's sign-in.
#include "app/AccountPage.h"
#include "tests/app/MenuFixture.h"
#include "tests/app/Relay.h"
#include "ui/UiTheme.h"

#include <array>
#include <functional>
#include <nlohmann/json.hpp>

namespace Quorvane::App::Testing {
namespace {

using Presentation::AppScreen;
namespace UiTheme = Ui::UiTheme;

constexpr const char* Unreachable = "Sunucuya ulasilamadi. Baglantini kontrol et.";

// Signs in through a relay in front of the scripted server, so a test can cut the connection while
// the server stays up and its request list can still be read. The helpers address a card by its
// title, as in "MenuPanel/Card_E-POSTA/Save".
class AccountTest : public MenuTest {
protected:
    AccountTest() : relay(uint16_t(server.Port())) {}

    // Signed in through the relay, on the profile page.
    void OpenProfile(const std::string& profile = AccountProfile) {
        SignIn(profile, relay.Origin());
        OpenMenu("profil");
    }
    std::string Card(std::string_view title, std::string_view part) {
        return "MenuPanel/Card_" + std::string(title) + "/" + std::string(part);
    }
    // Scrolls the card into view as the page does for a focused field (the session card, which has
    // none, lies at the end of the list), so its button can be tapped.
    void Press(std::string_view title) {
        Element& card = Active("MenuPanel/Card_" + std::string(title));
        if (Element* field = FirstField(card)) {
            view->Canvas().Focus(field);
        } else {
            // Here the card's parent is the list's content; moving it by its own full height is
            // enough to reach the last card.
            Element& content = *card.Parent();
            content.SetAnchoredPosition({0, content.Rect().Size().y});
        }
        // The list gets some frames to move before the tap looks for the button.
        host.StepFor(0.2f, Frame);
        Tap(Card(title, "Save"));
    }
    // Searches depth first, the element before its children, so a card with several fields yields
    // the first in child order. Null means that the subtree has none, which Press takes as the
    // sign to scroll by hand.
    static Element* FirstField(Element& element) {
        if (element.Get<Host::Ui::InputField>() != nullptr) {
            return &element;
        }
        for (size_t i = 0; i < element.ChildCount(); ++i) {
            if (Element* found = FirstField(element.Child(i))) {
                return found;
            }
        }
        return nullptr;
    }
    int Confirms() const { return Plays("confirm"); }
    bool Answered(std::string_view title) { return Shows(Card(title, "Answer")); }
    bool ButtonEnabled(std::string_view title) { return Part<Host::Ui::Button>(Card(title, "Save")).Interactable; }
    // The body of the last request to `path` that reached the server.
    nlohmann::json LastBody(const std::string& path) {
        // Stays a JSON null when no request matches, which equals none of the expected objects.
        // Each match overwrites the one before, and the method is not looked at, so use it for
        // paths whose requests all carry a JSON body.
        nlohmann::json body;
        for (const auto& request : server.Requests()) {
            if (request.path == path) {
                body = nlohmann::json::parse(request.body);
            }
        }
        return body;
    }
    // Every text of the menu: its labels and what its fields hold.
    std::vector<std::string> MenuTexts() {
        std::vector<std::string> texts;
        // A std::function and not `auto`, since the lambda has to call itself by name.
        const std::function<void(Element&)> walk = [&](Element& element) {
            if (const auto* label = element.Get<Host::Ui::TextLabel>()) {
                texts.push_back(label->Text);
            }
            if (const auto* field = element.Get<Host::Ui::InputField>()) {
                texts.push_back(field->Text);
            }
            for (size_t i = 0; i < element.ChildCount(); ++i) {
                walk(element.Child(i));
            }
        };
        // The menu must have been built before this is called: the search result is dereferenced
        // unchecked.
        walk(*view->Canvas().Root().FindInSubtree("MenuPanel"));
        return texts;
    }

    Relay relay;
};

// --- Each change, each outcome -----------------------------------------------------------------

enum class Outcome { Success, Refusal, Dropped };

struct Change {
    const char* Card;
    const char* Path;
    const char* Done;
    // What is typed into which field, and the JSON the server should get.
    std::vector<std::pair<const char*, const char*>> Typed;
    // Nested braces holding pairs that start with a string become a JSON object: {{"phone",
    // "5550001122"}} is {"phone":"5550001122"}. Key order does not matter when it is compared.
    nlohmann::json Sent;
};

// The suite's index values and the names in CaseName follow the order of these rows, so a row
// added or moved here must be matched in both. The list is a static built once, which lets a test
// tell rows apart by their address.
const std::vector<Change>& Changes() {
    static const std::vector<Change> changes{
        {"GÖRÜNEN AD",
         "/api/account/display-name",
         "Görünen adın değişti.",
         {{"DisplayName", "Yıldız"}},
         {{"displayName", "Yıldız"}}},
        {"E-POSTA",
         "/api/account/email",
         "E-postan değişti — yeniden doğrulanması gerekiyor.",
         {{"Email", "yeni@example.com"}, {"EmailPassword", "gizli123"}},
         {{"email", "yeni@example.com"}, {"currentPassword", "gizli123"}}},
        {"TELEFON",
         "/api/account/phone",
         "Telefonun kaydedildi.",
         {{"Phone", "5550001122"}},
         {{"phone", "5550001122"}}},
        {"ŞİFRE",
         "/api/account/password",
         "Şifren değişti.",
         {{"Current", "gizli123"}, {"New", "yenisifre9"}},
         {{"currentPassword", "gizli123"}, {"newPassword", "yenisifre9"}}},
    };
    return changes;
}

// The parameter is a row index into Changes() and the outcome to stage for that row.
class AccountChangeTest : public AccountTest, public ::testing::WithParamInterface<std::tuple<size_t, Outcome>> {};

// Fills one card, stages the outcome, presses the button, then checks what the player sees and
// hears against what the server received.
TEST_P(AccountChangeTest, AnswersInItsCard) {
    const Change& change = Changes()[std::get<0>(GetParam())];
    const Outcome outcome = std::get<1>(GetParam());
    OpenProfile();
    for (const auto& [field, text] : change.Typed) {
        // Written straight into the field, so the outcome does not depend on focus or key
        // handling, which have a test of their own.
        FieldAt(std::string("MenuPanel/") + field).Text = text;
    }
    switch (outcome) {
    case Outcome::Success: server.Reply("POST", change.Path, ScriptedReply{200, "{}"}); break;
    case Outcome::Refusal:
        server.Reply("POST", change.Path, ScriptedReply{400, R"({"error":"Bu değer kabul edilmedi."})"});
        break;
    case Outcome::Dropped:
        relay.SetCut(true);
        // Waiting until the relay has no open connection keeps the request from slipping through
        // on one left over from the sign-in.
        ASSERT_TRUE(StepUntil([this] { return relay.Open() == 0; }));
        break;
    }
    // Taken just before the press, because opening the page may already have played sounds; the
    // checks below look at the difference.
    const int confirms = Confirms(), errors = Plays("error");
    Press(change.Card);
    ASSERT_TRUE(StepUntil([&] { return Answered(change.Card); }));

    const Host::Ui::TextLabel& answer = LabelAt(Card(change.Card, "Answer"));
    // Path is a plain C string, so one side is made a std::string to compare the characters and
    // not the pointers.
    const bool password = change.Path == std::string("/api/account/password");
    if (outcome == Outcome::Success) {
        EXPECT_EQ(answer.Text, change.Done);
        EXPECT_EQ(answer.Tint, UiTheme::Good);
        EXPECT_EQ(Confirms(), confirms + 1);
        EXPECT_EQ(Plays("error"), errors);
    } else {
        // A refusal shows the server's own "error" text word for word; a dropped connection has no
        // reply to quote, so the game supplies the sentence.
        EXPECT_EQ(answer.Text, outcome == Outcome::Refusal ? "Bu değer kabul edilmedi." : Unreachable);
        EXPECT_EQ(answer.Tint, UiTheme::Bad);
        EXPECT_EQ(Plays("error"), errors + 1);
        EXPECT_EQ(Confirms(), confirms);
    }
    if (outcome == Outcome::Dropped) {
        // Counted at the server, behind the relay: zero shows that the cut really kept the request
        // from arriving.
        EXPECT_EQ(Requests(std::string("POST ") + change.Path), 0);
    } else {
        EXPECT_EQ(Requests(std::string("POST ") + change.Path), 1);
        EXPECT_EQ(LastBody(change.Path), change.Sent);
    }
    if (password) {
        // After a refusal or a lost connection the typed passwords stay, so the player can try
        // again without retyping them.
        const bool emptied = outcome == Outcome::Success;
        EXPECT_EQ(FieldAt("MenuPanel/Current").Text.empty(), emptied) << "emptied only on success";
        EXPECT_EQ(FieldAt("MenuPanel/New").Text.empty(), emptied);
    }
    EXPECT_TRUE(ButtonEnabled(change.Card));
    // The answer lengthens its card; the list keeps the card's button in view.
    host.StepFor(0.1f, Frame);
    const Host::Ui::UiRect list = Active("MenuPanel/AccountScroll").Rect();
    const Host::Ui::UiRect button = Active(Card(change.Card, "Save")).Rect();
    // y grows upwards here, so a lower Min.y means the button slid out at the bottom. The half
    // unit allows for rounding in the layout.
    EXPECT_GE(button.Min.y, list.Min.y - 0.5f) << "the button went below the list";
    EXPECT_LE(button.Max.y, list.Max.y + 0.5f);
    for (const Change& other : Changes()) {
        // Compares addresses: true is expected for the pressed row alone, false for the other
        // three.
        EXPECT_EQ(Answered(other.Card), &other == &change) << other.Card << ": only the card pressed answers";
    }
}

// Test names may hold only ASCII letters, digits and underscores, which rules out titles such as
// "E-POSTA". Both arrays follow the order of Changes() and of Outcome, so (1, Outcome::Dropped)
// becomes "EmailDropped".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, Outcome>>& info) {
    constexpr std::array<const char*, 4> cards{"Name", "Email", "Phone", "Password"};
    constexpr std::array<const char*, 3> outcomes{"Success", "Refusal", "Dropped"};
    return std::string(cards[std::get<0>(info.param)]) + outcomes[size_t(std::get<1>(info.param))];
}

// Four cards times three outcomes give twelve cases.
INSTANTIATE_TEST_SUITE_P(Cards, AccountChangeTest,
                         ::testing::Combine(::testing::Values(size_t(0), size_t(1), size_t(2), size_t(3)),
                                            ::testing::Values(Outcome::Success, Outcome::Refusal, Outcome::Dropped)),
                         CaseName);

TEST_F(AccountTest, AButtonWaitsForItsAnswerAndASuccessShowsOnTheRoster) {
    OpenProfile();
    server.Reply("POST", "/api/account/display-name", ScriptedReply{200, "{}"});
    // Holding the reply keeps the request pending for as long as the test needs to look at the
    // waiting button.
    server.Hold("POST", "/api/account/display-name");
    FieldAt("MenuPanel/DisplayName").Text = "Yıldız";
    Press("GÖRÜNEN AD");
    // Without this wait the checks could run before the request has reached the server.
    ASSERT_TRUE(UntilHeld(1));
    EXPECT_FALSE(ButtonEnabled("GÖRÜNEN AD")) << "disabled while the server holds the answer";
    EXPECT_TRUE(ButtonEnabled("E-POSTA"));
    // Pressed again while the first request is pending; had this one gone out, the request count
    // below would be 2.
    Press("GÖRÜNEN AD");
    server.Open("POST", "/api/account/display-name");
    // Scripted before the next frame, so a profile read after the change already carries the new
    // name.
    server.Reply("GET", "/api/player/profile",
                 ScriptedReply{200, R"({"playerId":"p1","displayName":"Yıldız","userName":"deniz"})"});
    ASSERT_TRUE(StepUntil([&] { return Answered("GÖRÜNEN AD"); }));
    EXPECT_TRUE(ButtonEnabled("GÖRÜNEN AD"));
    EXPECT_EQ(Requests("POST /api/account/display-name"), 1) << "a disabled button sends nothing";
    // Waited for separately, as the name may change some frames after the card has answered.
    ASSERT_TRUE(StepUntil([&] { return TextAt("MenuPanel/Identity/Name") == "Yıldız"; }));
    view->Parts().Menu.Close();
    host.Step(Frame);
    EXPECT_EQ(TextAt("TopBar/Name"), "Yıldız");
}

// --- The identity card -------------------------------------------------------------------------

TEST_F(AccountTest, TheIdentityCardShowsTheProfileAndTheFieldsAreFilledOnce) {
    OpenProfile();
    EXPECT_EQ(TextAt("MenuPanel/Identity/Name"), "Deniz");
    EXPECT_EQ(TextAt("MenuPanel/Identity/League"), "Gümüş Lig  ·  1432 sinyal");
    EXPECT_EQ(TextAt("MenuPanel/Identity/Code"), "QV-4821");
    // The 1 and the 7 explain the rate next to them: 1 / 8 is 12.5 %, and the half goes to the
    // even number, 12.
    const std::vector<std::string> stats{"3", "1", "7", "%12", "3 / 16"};
    for (size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(TextAt("MenuPanel/Identity/Stat" + std::to_string(i) + "/Value"), stats[i]) << i;
    }
    EXPECT_EQ(TextAt("MenuPanel/UserName"), "deniz");
    EXPECT_EQ(TextAt("MenuPanel/State"), "doğrulandı");
    EXPECT_EQ(LabelAt("MenuPanel/State").Tint, UiTheme::Good);
    EXPECT_EQ(FieldAt("MenuPanel/DisplayName").Text, "Deniz");
    EXPECT_EQ(FieldAt("MenuPanel/Email").Text, "deniz@example.com");
    EXPECT_EQ(FieldAt("MenuPanel/Phone").Text, "5321112233");
    EXPECT_EQ(Requests("POST /api/account/code"), 0) << "the player has a code";

    // A later profile does not overwrite what the player is typing.
    FieldAt("MenuPanel/Email").Text = "yaziyor@";
    // This profile brings another e-mail address, so overwriting the field would show, and it
    // leaves out the user name and the match counts, which must then turn into dashes.
    server.Reply("GET", "/api/player/profile",
                 ScriptedReply{200, R"({"playerId":"p1","displayName":"Deniz","email":"eski@example.com",)"
                                    R"("league":"Altın Lig","rating":1500})"});
    ProfiliTazele(*view->GameServer());
    // The new league proves that the second profile has reached the page; only after that does the
    // untouched e-mail field mean anything.
    ASSERT_TRUE(StepUntil([&] { return TextAt("MenuPanel/Identity/League") == "Altın Lig  ·  1500 sinyal"; }));
    EXPECT_EQ(FieldAt("MenuPanel/Email").Text, "yaziyor@");
    EXPECT_EQ(TextAt("MenuPanel/Identity/Stat3/Value"), "—") << "no match played";
    EXPECT_EQ(TextAt("MenuPanel/State"), "doğrulanmadı — pazar ve reaktör ileride doğrulama isteyecek");
    EXPECT_EQ(LabelAt("MenuPanel/State").Tint, UiTheme::Gold);
    EXPECT_EQ(TextAt("MenuPanel/UserName"), "—");
}

TEST_F(AccountTest, APlayerWithoutACodeAsksForOneOnce) {
    server.Reply("POST", "/api/account/code", ScriptedReply{200, "{}"});
    OpenProfile(R"({"playerId":"p1","displayName":"Deniz","userName":"deniz"})");
    EXPECT_EQ(TextAt("MenuPanel/Identity/Code"), "…");
    ASSERT_TRUE(StepUntil([&] { return Requests("POST /api/account/code") == 1; }));
    // Going idle and then running another half second gives a repeated request the chance to
    // appear before it is counted.
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(0.5f, Frame);
    EXPECT_EQ(Requests("POST /api/account/code"), 1) << "a profile still without a code asks no more";
}

TEST(WinRate, RoundsToTheNearestWithHalvesToEven) {
    struct Case {
        int64_t Wins, Losses;
        const char* Shown;
    };
    // The two halves tell this rounding from the usual one: 1 of 8 is 12.5 and goes down to 12,
    // while 3 of 8 is 37.5 and goes up to 38. The rest round to the nearest, as 1 of 16 (6.25) to
    // 6 and 2 of 3 (66.7) to 67. A negative total gets the dash, just as no matches do.
    for (const Case& c : {Case{0, 0, "—"}, Case{1, 7, "%12"}, Case{1, 15, "%6"}, Case{3, 5, "%38"}, Case{1, 1, "%50"},
                          Case{2, 1, "%67"}, Case{0, 4, "%0"}, Case{5, 0, "%100"}, Case{-1, 0, "—"}}) {
        EXPECT_EQ(AccountPage::WinRate(c.Wins, c.Losses), c.Shown) << c.Wins << "/" << c.Losses;
    }
}

// --- Offline -------------------------------------------------------------------------------------

TEST_F(AccountTest, OfflineTheCardsSayTheyCannotChangeAndSendNothing) {
    EnterAsGuest();
    OpenMenu("profil");
    EXPECT_EQ(TextAt("MenuPanel/Identity/Name"), "Misafir");
    EXPECT_EQ(TextAt("MenuPanel/Identity/League"), "çevrimdışı");
    EXPECT_EQ(TextAt("MenuPanel/Identity/Code"), "—");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TextAt("MenuPanel/Identity/Stat" + std::to_string(i) + "/Value"), "—");
    }
    // The one figure that is not a dash without a server.
    EXPECT_EQ(TextAt("MenuPanel/Identity/Stat4/Value"), "16 / 16");
    // Typed before the presses, so the check after the loop can show that a change that was not
    // sent leaves the password in place.
    FieldAt("MenuPanel/Current").Text = "gizli123";
    for (const Change& change : Changes()) {
        // Names the card in a failure message, since the same checks run for all four.
        SCOPED_TRACE(change.Card);
        Press(change.Card);
        // Read right after the press with no StepUntil: offline, the answer needs no round trip.
        EXPECT_EQ(TextAt(Card(change.Card, "Answer")), AccountPage::OfflineText);
        EXPECT_EQ(LabelAt(Card(change.Card, "Answer")).Tint, UiTheme::Bad);
    }
    EXPECT_EQ(FieldAt("MenuPanel/Current").Text, "gizli123");
    // Gives a stray request time to arrive before the server's list is expected to be empty.
    host.StepFor(0.5f, Frame);
    EXPECT_TRUE(server.Requests().empty());

    // A guest can still leave.
    Press("OTURUM");
    EXPECT_EQ(view->Flow().Screen(), AppScreen::Title);
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
}

// --- The keyboard ----------------------------------------------------------------------------------

TEST_F(AccountTest, TabWalksTheFieldsThePhoneTakesDigitsAndEnterSendsTheFocusedCard) {
    OpenProfile();
    server.Reply("POST", "/api/account/phone", ScriptedReply{200, "{}"});
    // Returns a readable word and not an empty name when nothing has focus, so a failed comparison
    // explains itself.
    const auto focused = [this] {
        const Element* field = view->Canvas().FocusedField();
        return field != nullptr ? field->Name() : std::string("(none)");
    };
    // The first Tab enters the page at its first field; the seventh comes after the last of the
    // six and wraps round to it.
    for (const char* name : {"DisplayName", "Email", "EmailPassword", "Phone", "Current", "New", "DisplayName"}) {
        Key(Host::Key::Tab);
        EXPECT_EQ(focused(), name);
    }
    // From DisplayName, three more steps pass Email and EmailPassword and end on Phone.
    Key(Host::Key::Tab);
    Key(Host::Key::Tab);
    Key(Host::Key::Tab);
    ASSERT_EQ(focused(), "Phone");
    Host::Ui::InputField& phone = FieldAt("MenuPanel/Phone");
    // The profile had filled in a number. The caret goes back to 0 along with the text, as it must
    // not point past the end of an empty field.
    phone.Text.clear();
    phone.Caret = 0;
    host.Input().Type("0532 abc-11");
    host.Step(Frame);
    // Of "0532 abc-11" the space, the letters and the dash are dropped, leaving 0532 and 11.
    EXPECT_EQ(phone.Text, "053211");
    host.App().SetClipboardText("+90 (555) 12");
    Key(Host::Key::Paste, Host::Modifiers{.Ctrl = true});
    // The clipboard's digits, 9055512, are inserted at the caret behind 053211; the plus sign,
    // brackets and spaces are gone.
    EXPECT_EQ(phone.Text, "0532119055512") << "pasted text keeps its digits only";

    Key(Host::Key::Enter);
    ASSERT_TRUE(StepUntil([&] { return Answered("TELEFON"); }));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(LastBody("/api/account/phone"), (nlohmann::json{{"phone", "0532119055512"}}));
    EXPECT_EQ(Requests("POST /api/account/display-name"), 0) << "only the focused card is sent";
    // Sending also gives up the focus, so the Escape below is pressed with no field active.
    EXPECT_EQ(focused(), "(none)");
    Key(Host::Key::Escape);
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
}

// --- Another player --------------------------------------------------------------------------------

TEST_F(AccountTest, AfterSigningOutAndInAsAnotherPlayerNothingOfTheFirstShows) {
    OpenProfile();
    // The first player leaves three kinds of traces: a refusal shown on a card, a half-typed
    // password and a request still waiting for its answer.
    server.Reply("POST", "/api/account/email", ScriptedReply{400, R"({"error":"Bu e-posta kullanımda."})"});
    Press("E-POSTA");
    ASSERT_TRUE(StepUntil([&] { return Answered("E-POSTA"); }));
    FieldAt("MenuPanel/Current").Text = "eskisifre1";
    // An answer still held by the server when the player leaves.
    server.Reply("POST", "/api/account/display-name", ScriptedReply{200, "{}"});
    server.Hold("POST", "/api/account/display-name");
    FieldAt("MenuPanel/DisplayName").Text = "Denizci";
    Press("GÖRÜNEN AD");
    // The request has to be at the server before the sign-out, or there would be no late answer to
    // test.
    ASSERT_TRUE(UntilHeld(1));
    Press("OTURUM");
    ASSERT_EQ(view->Flow().Screen(), AppScreen::Title);
    EXPECT_FALSE(view->Parts().Navigation.MenuOpen());
    // The late answer comes in after the sign-out.
    server.Open("POST", "/api/account/display-name");
    // Lets the late answer be dealt with before the second player's replies are scripted, so the
    // two cannot mix.
    ASSERT_TRUE(StepUntilIdle());

    server.Reply("POST", "/api/auth/login",
                 ScriptedReply{200, R"({"token":"tok-2","playerId":"p2","displayName":"Ayşe"})"});
    // Has no e-mail, phone or code, so whatever stands in those places later can only come from
    // the first player.
    server.Reply("GET", "/api/player/profile",
                 ScriptedReply{200, R"({"playerId":"p2","displayName":"Ayşe","userName":"ayse",)"
                                    R"("league":"Bronz Lig","rating":1000})"});
    server.Reply("POST", "/api/account/code", ScriptedReply{200, "{}"});
    SignInAgain("ayse");
    // Opens the menu by its button without choosing a page, since the next check is about which
    // page it comes back to.
    Tap("TopBar/Menu");
    Settle();
    ASSERT_EQ(view->Parts().Navigation.MenuPage(), "profil") << "the page is kept, the player's values are not";
    // Still the first player's single request: signing in as someone else has not sent the change
    // again.
    ASSERT_EQ(Requests("POST /api/account/display-name"), 1);
    ASSERT_TRUE(StepUntil([&] { return Requests("POST /api/account/code") == 1; }));
    ASSERT_TRUE(StepUntilIdle());
    host.StepFor(0.2f, Frame);

    for (const std::string& text : MenuTexts()) {
        // The search is case-sensitive, hence both spellings: "Deniz" also catches the typed
        // "Denizci", and "deniz" the user name as well as the e-mail address.
        for (const char* first : {"Deniz", "deniz", "5321112233", "QV-4821", "eskisifre1", "Gümüş",
                                  "Görünen adın değişti.", "Bu e-posta kullanımda."}) {
            EXPECT_EQ(text.find(first), std::string::npos) << "\"" << text << "\" shows " << first;
        }
    }
    EXPECT_EQ(FieldAt("MenuPanel/DisplayName").Text, "Ayşe");
    EXPECT_EQ(FieldAt("MenuPanel/Email").Text, "");
    EXPECT_EQ(TextAt("MenuPanel/UserName"), "ayse");
    EXPECT_TRUE(ButtonEnabled("GÖRÜNEN AD")) << "the first player's request no longer holds the button";
    EXPECT_EQ(Requests("POST /api/account/code"), 1) << "the second player has no code yet and asks for one";
}

} // namespace
} // namespace Quorvane::App::Testing
