#pragma once

#include "app/FetchRetry.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "core/Gear.h"
#include "core/Units.h"

#include <array>
#include <string>
#include <vector>

namespace Quorvane::App {

class PvpMatch;
class SetupSave;
class SoloMatch;

// The roster: the home screen of a signed-in player or a guest. A top bar with the menu and
// settings buttons, the player's name and league, the wallet and the team counter; a scrolling
// grid of character cards to pick a team of three from; and the two match buttons.
class RosterScreen : public ShellPart {
public:
    RosterScreen(ScreenServices& services, SoloMatch& solo, PvpMatch& pvp, SetupSave& setupSave);

    void Build(Element& parent) override;
    Element& Root() { return *_rosterScreen; }
    // Every frame while the screen shows.
    void RefreshRoster();
    void Refresh() override { RefreshRoster(); }

private:
    // One character card, refilled in place by the refresh.
    struct CardWidget {
        std::string Name;
        Host::Ui::Image* Frame = nullptr;
        PortraitWidget Portrait;
        Host::Ui::TextLabel* Attack = nullptr;
        Host::Ui::TextLabel* Defense = nullptr;
        Host::Ui::TextLabel* Speed = nullptr;
        std::array<Host::Ui::Image*, Core::GearCatalog::SlotCount> GearDots{};
        Host::Ui::Button* Take = nullptr;
        Host::Ui::TextLabel* TakeLabel = nullptr;
        Element* LockBadge = nullptr;
    };

    void BuildRosterTopBar(Element& screen);
    void BuildCard(Element& parent, const Core::CharacterDefinition& character);
    void RefreshWallet();
    void FitTopBar();
    void RefreshCard(CardWidget& card);
    void TakeCard(const std::string& name);
    void OpenCardDetail(const std::string& name);
    void AskForMissingProfile();

    ScreenServices& _services;
    SoloMatch& _solo;
    PvpMatch& _pvp;
    SetupSave& _setupSave;
    Element* _rosterScreen = nullptr;
    Element* _topBar = nullptr;
    Element* _wallet = nullptr;
    Element* _hintLine = nullptr;
    Element* _gridArea = nullptr;
    Element* _nameLine = nullptr;
    Element* _metaLine = nullptr;
    Element* _teamLine = nullptr;
    glm::vec2 _barFittedTo{0, 0}; // the screen size the bar was last arranged for
    std::vector<CardWidget> _cards;
    Host::Ui::TextLabel* _barName = nullptr;
    Host::Ui::TextLabel* _barMeta = nullptr;
    Host::Ui::TextLabel* _barCredits = nullptr;
    Host::Ui::TextLabel* _barSignal = nullptr;
    Host::Ui::TextLabel* _barIzotop = nullptr;
    Host::Ui::TextLabel* _barRecord = nullptr;
    Host::Ui::TextLabel* _barTeam = nullptr;
    Host::Ui::TextLabel* _rosterHint = nullptr;
    Host::Ui::Button* _startButton = nullptr;
    Host::Ui::TextLabel* _startLabel = nullptr;
    Host::Ui::Button* _pvpButton = nullptr;
    Host::Ui::TextLabel* _pvpLabel = nullptr;
    // A signed-in player whose profile did not come owns nothing: the hint line says why, and the
    // profile is asked again (FetchRetry) until it comes.
    FetchRetry _profileRetry;
    std::string _profileError;
};

} // namespace Quorvane::App
