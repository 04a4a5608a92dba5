#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "core/BattleCommand.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Quorvane::App {

class MatchStage;
class ResultPanel;
class SoloMatch;

// The match against another player through the game server: the queue and the search (with the
// fall-back to a bot), the set-up and the announcement of the opponent, the battle in which the
// local player's commands go to the server and the server's state drives both boards, the poll,
// surrender, a match the server no longer knows, the way back into a running match after a
// restart, and the friendly match entered through an accepted challenge.
class PvpMatch : public ShellPart {
public:
    // A player search with no opponent after this long becomes a bot match.
    static constexpr float PvpBotaDusmeSaniyesi = 12.0f;
    // The found opponent is shown this long before the battle starts.
    static constexpr float PvpTanitimSaniyesi = 1.4f;
    static constexpr float PvpPollSeconds = 1.0f;

    PvpMatch(ScreenServices& services, MatchStage& stage, ResultPanel& result, SoloMatch& solo);

    // The roster's "OYUNCUYA KARŞI" button.
    void StartPvpSearch();
    // A friendly match after a challenge was accepted (an empty id, or a team not yet complete,
    // starts nothing).
    void DostlukMaciniBaslat(const std::string& matchId);
    // The matchmaking screen's step while a player is searched for.
    void PvpSearchStep();
    // Frame step of the battle: the state is fetched once per second while a match is played.
    void PvpMaciniIlerlet();
    // Frame step on the roster, once after start and after every setup save: a match the server
    // still runs for this player (the game was closed mid-match) is set up again.
    void SurenMacaDon();
    // Frame step: the search on the matchmaking screen of a player search, the battle's poll and
    // the running-match check, in that order.
    void Step() override;
    // Arms the running-match check again and forgets the match id (after a setup save).
    void LookForRunningMatchAgain();
    // Every way out of a player search ("VAZGEÇ", Back, a set-up that failed): the server's queue
    // is left, the match being set up forgotten, and the flow steps back to the roster.
    void LeaveSearch();

    const std::optional<std::string>& PvpMatchId() const { return _pvpMatchId; }
    int32_t PvpSince() const { return _pvpSince; }
    bool PvpBusy() const { return _pvpBusy; }
    const std::optional<std::string>& PvpRakipAdi() const { return _pvpRakipAdi; }

private:
    // A search, a friendly match or a way back into a running one starts: nothing of an earlier
    // match (its opponent, its commands, its announcement) carries over.
    void BeginSearch(std::optional<std::string> matchId);
    bool PvpPollDue(float dt);
    void PvpMaciniKur();
    void PvpSavasiBaslat();
    void PvpHamleGonder(std::span<const Core::BattleCommand> commands);
    void PvpDurumuUygula();
    void PvpTeslimBildir();
    void PvpBitir();

    ScreenServices& _services;
    MatchStage& _stage;
    ResultPanel& _result;
    SoloMatch& _solo;
    // `_pvpBusy` keeps the requests (search poll, setup, send, battle poll, running-match check)
    // to one at a time; `_pvpTimer` is the poll clock of both the search and the battle.
    std::optional<std::string> _pvpMatchId;
    int32_t _pvpSince = 0;
    float _pvpTimer = 0;
    bool _pvpBusy = false;
    bool _pvpResumeChecked = false;
    std::optional<std::string> _pvpRakipAdi;
    // Game-clock time at which the announced match starts; 0 when none is announced.
    float _pvpTanitimBitis = 0;
};

} // namespace Quorvane::App
