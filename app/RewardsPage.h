#pragma once

#include "app/RevealCelebration.h"
#include "app/ScreenServices.h"
#include "gameclient/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

// The menu's rewards ("oduller"): the daily login with its streak and claim button, the list of
// waiting grants, each claimable, and the reveal card over the whole menu that names what a claim
// brought. The grants live in the server client; the page holds its request flag, the reveal and
// what it has revealed already, so the same grant never comes up twice. Its message line is
// `ScreenNotices::RewardMessage`.
class RewardsPage {
public:
    static constexpr size_t RewardRowCount = 30;

    explicit RewardsPage(ScreenServices& services);

    // The list and the daily panel, in the menu `panel`.
    void Build(Element& panel);
    // The reveal card; built last, so it lies over every page.
    void BuildReveal(Element& panel);
    void Show(bool shown);
    // Every frame while the page shows: asks for the grants when needed, the daily panel, what a
    // claim brought, the count into the menu's `body` line and the rows.
    void RefreshRewards(Host::Ui::TextLabel& body);
    // Every frame while the menu shows, on any page: the reveal card and its cue.
    void RefreshReveal();
    // Lets the grants be fetched again when the page next shows (its tab pressed, a match over).
    void ForgetRewards() { _rewardsRequested = false; }
    // On sign-out and on every new sign-in: the page forgets the player before, and what the
    // client still holds of that player is taken as already revealed.
    void Reset();
    // Claims the first waiting grant as its row would, asking the server for the list first.
    void ClaimFirstReward();

    const std::optional<std::string>& SonOdul() const { return _sonOdul; }

private:
    struct RewardWidget {
        std::string GrantId;
        int32_t Fragments = -1;
        Element* Root = nullptr;
        Host::Ui::Image* Icon = nullptr;
        Host::Ui::TextLabel* Title = nullptr;
        Host::Ui::TextLabel* Sub = nullptr;
        Host::Ui::TextLabel* ClaimLabel = nullptr;
    };

    void BuildDaily(Element& panel);
    void BuildRewardRow(Element& list, size_t index);
    void RequestRewards();
    Server::Done FailureToMessage();
    void RefreshDaily();
    void RevealWhatCameOut();
    void OdulSatiriniDoldur(RewardWidget& widget, const Server::Reward& reward);
    void ClaimDaily();
    void ClaimRow(size_t index);
    void Claim(const Server::Reward& reward, std::optional<std::string> icon);
    // What the reveal shows for a claim: the picture's path, its colour (the rarity's, for an
    // item) and how grand its celebration is.
    struct RevealLook {
        std::string Picture;
        Color Colour;
        RevealTier Tier = RevealTier::Small;
    };
    static RevealLook LookOf(const Server::Reward& claimed);
    void SetReveal(std::string text, std::string title, const RevealLook& look);
    void CloseReveal();
    static std::string IconPath(const Server::Reward& reward);

    ScreenServices& _services;
    // Counts sign-outs and sign-ins: an answer to a request of an earlier session is dropped.
    uint32_t _oturum = 0;
    bool _rewardsRequested = false;
    std::optional<std::string> _sonOdul;
    std::optional<std::string> _sonOdulIkon;
    std::string _sonOdulBaslik = "KAZANDIN";
    std::optional<std::string> _gosterilenOdul;
    bool _gunlukGosterildi = false;
    bool _odulSesiCalindi = false;

    Element* _rewardScrollRoot = nullptr;
    Element* _rewardList = nullptr;
    std::vector<RewardWidget> _rewardWidgets;
    Element* _dailyPanel = nullptr;
    Host::Ui::Image* _dailyFill = nullptr;
    Host::Ui::TextLabel* _dailyTitle = nullptr;
    Host::Ui::TextLabel* _dailySub = nullptr;
    Host::Ui::Button* _dailyButton = nullptr;
    Host::Ui::TextLabel* _dailyLabel = nullptr;
    Element* _revealPanel = nullptr;
    Host::Ui::Image* _revealIcon = nullptr;
    RevealCelebration* _revealCelebration = nullptr;
    Host::Ui::Image* _revealBorder = nullptr;
    Host::Ui::TextLabel* _revealTitle = nullptr;
    Host::Ui::TextLabel* _revealText = nullptr;
};

} // namespace Quorvane::App
