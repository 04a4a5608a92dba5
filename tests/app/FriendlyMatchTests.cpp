// Two players, each with the whole shell on a headless host of its own, against the reference game
// server in this process: one sends the other a friend request, the other accepts, the first
// invites the second to a duel from the friends page, the second accepts, and both play the same
// friendly match by taps, board for board, which then stands in both histories.
#include "app/FriendsPage.h"
#include "tests/app/ReferenceServer.h"
#include "tests/app/TwoPlayers.h"

namespace Quorvane::App::Testing {
namespace {

constexpr const char* Message = "MenuPanel/FriendsPanel/Add/FriendMessage";

std::string Row(const std::string& part) { return "MenuPanel/FriendList/Friend0/" + part; }

class FriendlyMatchTest : public TwoPlayers {
protected:
    void SetUp() override {
        Register(reference.Origin(), "alper");
        Register(reference.Origin(), "bora");
        a = std::make_unique<Device>(reference.Origin());
        b = std::make_unique<Device>(reference.Origin());
        SignIn(*a, "alper");
        SignIn(*b, "bora");
    }
    static void OpenMenuOn(Device& device, const std::string& page) {
        if (!device.view->Parts().Navigation.MenuOpen()) {
            device.Tap("TopBar/Menu", Device::FadeSeconds);
        }
        device.Tap("MenuPanel/Tab_" + page, Device::FadeSeconds);
    }
    bool Until(Device& device, const std::string& path, const std::string& text) {
        const bool shown = StepBoth([&] { return device.TextAt(path) == text; });
        EXPECT_TRUE(shown) << path << " reads \"" << device.TextAt(path) << "\", not \"" << text << "\"";
        return shown;
    }

    ReferenceServer reference;
};

TEST_F(FriendlyMatchTest, ARequestAcceptedThenADuelAcceptedPutsBothInTheSameMatchAndBothHistories) {
    OpenMenuOn(*a, "arkadas");
    a->view->Canvas().Root().FindInSubtree("FriendName")->Get<Host::Ui::InputField>()->Text = "bora";
    a->Tap("MenuPanel/FriendsPanel/Add/Send", Device::FadeSeconds);
    ASSERT_TRUE(Until(*a, Message, "İstek gönderildi."));
    ASSERT_TRUE(Until(*a, Row("State"), "istek gönderildi, cevap bekliyor"));

    OpenMenuOn(*b, "arkadas");
    ASSERT_TRUE(Until(*b, Row("Name"), "alper"));
    ASSERT_EQ(b->TextAt(Row("Primary/Label")), "KABUL ET");
    b->Tap(Row("Primary"), Device::FadeSeconds);
    ASSERT_TRUE(Until(*b, Message, "Arkadaş eklendi."));

    // The inviting side sees it at its next invitations poll, whose stamp says the friends changed,
    // long before the friends poll comes round.
    const float asked = a->host.Clock().UnscaledTime();
    ASSERT_TRUE(Until(*a, Row("State"), "çevrimiçi"));
    EXPECT_LE(a->host.Clock().UnscaledTime() - asked, FriendsPage::ChallengePollSeconds + 1.0f);
    ASSERT_EQ(a->TextAt(Row("Duel/Label")), "DÜELLO");
    a->Tap(Row("Duel"), Device::FadeSeconds);
    ASSERT_TRUE(Until(*a, Message, "Düello daveti gitti — 60 saniye içinde kabul edilmeli."));
    ASSERT_TRUE(Until(*a, Row("Duel/Label"), "DAVET GİTTİ"));

    ASSERT_TRUE(StepBoth([&] { return b->TextAt(Row("State")).starts_with("DÜELLO daveti"); }));
    ASSERT_EQ(b->TextAt(Row("Primary/Label")), "SAVAŞ");
    b->Tap(Row("Primary"), Device::FadeSeconds);
    // The menu closes when the server's answer has come.
    ASSERT_TRUE(StepBoth([&] { return !b->view->Parts().Navigation.MenuOpen(); })) << "accepting closes the menu";
    ASSERT_TRUE(StepBoth([&] {
        return a->view->Flow().Screen() == AppScreen::Battle && b->view->Flow().Screen() == AppScreen::Battle &&
               a->Battle() != nullptr && a->Battle()->Model() && b->Battle() != nullptr && b->Battle()->Model();
    })) << "alper "
        << int(a->view->Flow().Screen()) << ", bora " << int(b->view->Flow().Screen());
    ASSERT_TRUE(a->view->Parts().Pvp.PvpMatchId());
    EXPECT_EQ(a->view->Parts().Pvp.PvpMatchId(), b->view->Parts().Pvp.PvpMatchId()) << "one friendly match";
    EXPECT_NE(a->Battle()->GetPresenter()->MyTeam(), b->Battle()->GetPresenter()->MyTeam());

    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    ExpectSameBoards();
    ExpectOwnResult(*a);
    ExpectOwnResult(*b);
    const bool alperWon = a->view->GameServer()->State()->youWon;
    EXPECT_NE(alperWon, b->view->GameServer()->State()->youWon);

    struct Side {
        Device& Player;
        const char* Opponent;
        bool Won;
    };
    for (const Side& side : {Side{*a, "bora", alperWon}, Side{*b, "alper", !alperWon}}) {
        SCOPED_TRACE(side.Opponent);
        side.Player.Tap("ResultScreen/Ok", Device::FadeSeconds);
        ASSERT_EQ(side.Player.view->Flow().Screen(), AppScreen::Roster);
        OpenMenuOn(side.Player, "savaslar");
        ASSERT_TRUE(Until(side.Player, "MenuPanel/HistoryList/Match0/Opponent", side.Opponent));
        EXPECT_EQ(side.Player.TextAt("MenuPanel/HistoryList/Match0/Outcome"), side.Won ? "GALİBİYET" : "MAĞLUBİYET");
    }
}

} // namespace
} // namespace Quorvane::App::Testing
