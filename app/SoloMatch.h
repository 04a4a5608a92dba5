#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "core/BattleCommand.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

class MatchStage;
class ResultPanel;

// The solo match against the computer, from the roster's button to the result: the search with a
// bot opponent, the server's setup of the match when signed in, the battle scene, the report of
// the finished battle and the result panel.
class SoloMatch : public ShellPart {
public:
    SoloMatch(ScreenServices& services, MatchStage& stage, ResultPanel& result);

    // The roster's bot-match button.
    void StartBattle();
    // The fall-back of a player search that found nobody: the bot shows at once, the battle
    // follows after the rest of the search.
    void BotaDus();
    // Frame step: on the matchmaking screen of a solo search, the battle starts once the search
    // time has passed and no setup request is under way.
    void Step() override;

private:
    void MatchmakingStep();
    bool PrepareSoloMatch();
    void SoloKurulumuIste(bool ranked);
    void BattleyiKur();
    void MaciBildir(const std::vector<Core::BattleCommand>& transcript, bool surrendered);

    ScreenServices& _services;
    MatchStage& _stage;
    ResultPanel& _result;
    bool _soloKurulumBekleniyor = false;
    // Counts the solo setup requests: an answer to an earlier one (a match the player cancelled)
    // must not change the match that followed it.
    int32_t _soloKurulumNo = 0;
};

} // namespace Quorvane::App
