#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

namespace Quorvane::App {

class MatchStage;
class PvpMatch;

// The matchmaking screen: the (partly simulated) search for an opponent, shown until the battle
// starts, with the way back to the roster.
class MatchmakingScreen : public ShellPart {
public:
    MatchmakingScreen(ScreenServices& services, const MatchStage& stage, PvpMatch& pvp);

    void Build(Element& parent) override;
    Element& Root() { return *_matchScreen; }
    // Every frame while the screen shows.
    void RefreshMatchmaking();
    void Refresh() override { RefreshMatchmaking(); }
    // "VAZGEÇ" and the shell's Back: back to the roster; a player search leaves the queue.
    void CancelSearch();
    // Back during the search cancels it.
    bool Back() override;

private:
    void FitColumn();

    ScreenServices& _services;
    const MatchStage& _stage;
    PvpMatch& _pvp;
    Element* _matchScreen = nullptr;
    Element* _column = nullptr;
    Element* _gap = nullptr;
    glm::vec2 _fittedTo{-1, -1};
    Host::Ui::TextLabel* _matchInfo = nullptr;
    Host::Ui::TextLabel* _matchFound = nullptr;
    Host::Ui::TextLabel* _matchNotice = nullptr;
};

} // namespace Quorvane::App
