/*
 * Carries one match against another player from the queue to the result, through server requests
 * that Step starts frame by frame. A queued search, an accepted challenge and a running match
 * found from the roster all meet in PvpMaciniKur, which sets the announcement time after which
 * PvpSearchStep opens the board. From then on, sent commands and polls both bring back a server
 * state that PvpDurumuUygula applies. A set _pvpMatchId is what allows sending and polling, so
 * clearing it ends the match here. Answers can arrive after the player has moved on, so callbacks
 * that change the screen check the flow again first.
 */
#include "app/PvpMatch.h"

#include "app/MatchStage.h"
#include "app/ResultPanel.h"
#include "app/SoloMatch.h"
#include "battle_scene/BattleView.h"
#include "host/app/Host.h"

namespace Quorvane::App {

using Presentation::AppScreen;

namespace {

constexpr const char* DefaultPlayerName = "Senin takımın";
constexpr const char* WonTitle = "KAZANDIN";
constexpr const char* LostTitle = "KAYBETTİN";
constexpr const char* WonDetail = "Rakibini yendin.";
constexpr const char* LostDetail = "Bu sefer olmadı.";
// A challenge between friends changes no rating and pays nothing; the panel says so.
constexpr const char* FriendlyWonDetail = "Dostluk maçı: sıralamaya sayılmaz, ödül yok. Rakibini yendin.";
constexpr const char* FriendlyLostDetail = "Dostluk maçı: sıralamaya sayılmaz, ödül yok.";
constexpr const char* NotFoundText = "Maç sunucuda bulunamadı — sonucu geçmişten görebilirsin.";
constexpr const char* DriftText = "Sunucuyla ayrışma oluştu — maç bırakıldı.";
constexpr const char* SurrenderText = "Teslim oldun — mağlubiyet kaydedildi, ödül yok.";
constexpr const char* TeamFirstText = "Önce takımını kur.";
constexpr int64_t NotFoundStatus = 404;

std::vector<Core::BattleCommand> FromWire(const std::vector<Server::CommandDto>& commands) {
    std::vector<Core::BattleCommand> converted;
    converted.reserve(commands.size());
    for (const Server::CommandDto& c : commands) {
        converted.push_back(Core::BattleCommand::FromWire(c.kind, c.unitId, c.x, c.y, c.targetId));
    }
    return converted;
}

} // namespace

// Both callbacks capture this object, so it has to live for as long as the stage and the result
// panel may call them.
PvpMatch::PvpMatch(ScreenServices& services, MatchStage& stage, ResultPanel& result, SoloMatch& solo)
    : _services(services), _stage(stage), _result(result), _solo(solo) {
    // Leaving a match by any way forgets it, so its poll stops; so does any removal of its board,
    // or the next bot battle would poll it and take its commands.
    _result.OnLeaveBattle([this] { PvpBitir(); });
    _stage.OnBoardGone([this] { PvpBitir(); });
}

// --- The search ----------------------------------------------------------------------------------

void PvpMatch::StartPvpSearch() {
    if (!_services.Server.IsSignedIn() || !_services.Flow.IsTeamReady()) {
        return;
    }
    _services.Notices.RosterNotice.reset();
    // No match id is known yet, which is what lets PvpSearchStep poll for one and fall back to a
    // bot. The matchmaking screen opens later, once the server has accepted the queue request.
    BeginSearch(std::nullopt);
    _services.Server.QueueForMatch(_services.Flow.Team(), [this](bool ok, const std::string& error) {
        if (!ok) {
            if (_services.Flow.Screen() == AppScreen::Roster) {
                ShowRosterError(_services, error);
            }
            return;
        }
        if (_services.Flow.Screen() != AppScreen::Roster || !_services.Flow.StartPvpSearch()) {
            // The player left the roster (or the team) meanwhile: nobody is there to be matched.
            _services.Server.LeaveQueue(nullptr);
        }
    });
}

// With an id the opponent is already settled, so the bot fall-back stays off; with nullopt the
// search is open. It has to run before PvpMaciniKur, which reads the id stored here.
void PvpMatch::BeginSearch(std::optional<std::string> matchId) {
    _pvpMatchId = std::move(matchId);
    _pvpRakipAdi.reset();
    _pvpSince = 0;
    _pvpTanitimBitis = 0;
    _stage.StartSearchClock(0);
}

void PvpMatch::LeaveSearch() {
    _services.Server.LeaveQueue(nullptr);
    _pvpMatchId.reset();
    _pvpTanitimBitis = 0;
    // The step back is taken only from the matchmaking screen; elsewhere it would leave a screen
    // that has nothing to do with the search.
    if (_services.Flow.Screen() == AppScreen::Matchmaking) {
        _services.Flow.Back();
    }
}

void PvpMatch::PvpSearchStep() {
    const float dt = _services.Host.Clock().DeltaTime();
    _stage.AdvanceSearchClock(dt);
    // While an opponent is announced, neither the bot fall-back nor the poll may run, hence the
    // return even before the time is up.
    if (_pvpTanitimBitis > 0) {
        if (_services.Host.Clock().Time() >= _pvpTanitimBitis) {
            PvpSavasiBaslat();
        }
        return;
    }
    // A request still under way at 12 seconds delays the fall-back until its answer is in: if that
    // answer names a match, the id is set and the bot match never starts.
    if (_stage.SearchElapsed() >= PvpBotaDusmeSaniyesi && !_pvpBusy && !_pvpMatchId) {
        _solo.BotaDus();
        return;
    }
    if (_pvpBusy || !PvpPollDue(dt)) {
        return;
    }
    _pvpBusy = true;
    _services.Server.FetchActiveMatch([this](bool ok, const std::string&) {
        _pvpBusy = false;
        const auto& matchId = _services.Server.ActiveMatchId();
        // The id is checked again because a match may have been set while the answer was on its
        // way; setting up a second one would replace it.
        if (ok && matchId && !matchId->empty() && _services.Flow.Screen() == AppScreen::Matchmaking && !_pvpMatchId) {
            _pvpMatchId = *matchId;
            PvpMaciniKur();
        }
    });
}

// The shared poll clock of the search and the battle: true once a second has gathered.
bool PvpMatch::PvpPollDue(float dt) {
    // The timer restarts from zero and drops the excess: steps of 0.4 s give 0.4, 0.8, then 1.2,
    // which is due, and the extra 0.2 is lost. Callers ask only when no request is running, so
    // time spent waiting for an answer does not count.
    _pvpTimer += dt;
    if (_pvpTimer < PvpPollSeconds) {
        return false;
    }
    _pvpTimer = 0;
    return true;
}

// Needs _pvpMatchId to be set, as it is dereferenced unchecked; each caller stores the id just
// before.
void PvpMatch::PvpMaciniKur() {
    _pvpBusy = true;
    _services.Server.FetchMatchSetup(*_pvpMatchId, [this](bool ok, const std::string& error) {
        _pvpBusy = false;
        if (_services.Flow.Screen() != AppScreen::Matchmaking) {
            return; // the player cancelled the search meanwhile: the answer has nowhere to go
        }
        if (!ok) {
            LeaveSearch();
            ShowRosterError(_services, error);
            return;
        }
        _pvpRakipAdi = _services.Server.Setup2()->opponentName;
        // An opponent found at clock time 50.0 is shown until 51.4. The sum is above zero, so it
        // cannot be mistaken for the 0 that means no announcement.
        _pvpTanitimBitis = _services.Host.Clock().Time() + PvpTanitimSaniyesi;
    });
}

void PvpMatch::DostlukMaciniBaslat(const std::string& matchId) {
    if (matchId.empty()) {
        return;
    }
    BeginSearch(matchId);
    // If the matchmaking screen is already open, the flow is not asked to start a search again.
    if (_services.Flow.Screen() == AppScreen::Matchmaking || _services.Flow.StartPvpSearch()) {
        PvpMaciniKur();
        return;
    }
    _services.Notices.ArkadasMesaji = TeamFirstText;
    _pvpMatchId.reset();
}

// --- The battle ----------------------------------------------------------------------------------

void PvpMatch::PvpSavasiBaslat() {
    _result.SonucEkraniniGizle();
    // Cleared before the checks below, so a start that is refused is not tried again on every
    // frame.
    _pvpTanitimBitis = 0;
    if (!_services.Server.Setup2() || !_services.Flow.BeginBattle()) {
        return;
    }
    const Server::MatchSetup& setup = *_services.Server.Setup2();
    BattleScene::BattleView& battle = _stage.OpenBattle();
    battle.ConfigurePvp(setup, [this](std::span<const Core::BattleCommand> commands) { PvpHamleGonder(commands); });
    battle.SetOpponentName(setup.opponentName.empty() ? std::string(Presentation::AppFlow::DefaultOpponentName)
                                                      : setup.opponentName);
    battle.SetPlayerName(setup.yourName.empty() ? std::string(DefaultPlayerName) : setup.yourName);
    battle.SetOnSurrender([this](const std::vector<Core::BattleCommand>&) { PvpTeslimBildir(); });
    battle.SetOnLeave([this] { _result.SavastanCik(); });
    // Counting from zero makes the first request cover the match from its beginning, which a board
    // opened for a resumed match needs to catch up.
    _pvpSince = 0;
}

void PvpMatch::PvpHamleGonder(std::span<const Core::BattleCommand> commands) {
    if (!_pvpMatchId || _pvpBusy) {
        return; // not executed locally: the player simply acts again
    }
    _pvpBusy = true;
    _services.Server.SendMatchCommands(*_pvpMatchId, _pvpSince, ToWire(commands),
                                       [this](bool ok, const std::string& error) {
                                           _pvpBusy = false;
                                           if (ok) {
                                               PvpDurumuUygula();
                                           } else {
                                               // _pvpSince stays where it was after a failed send,
                                               // so the next request continues from the last state
                                               // applied.
                                               _stage.SonucuGoster(error);
                                           }
                                       });
}

void PvpMatch::PvpMaciniIlerlet() {
    // PvpPollDue stands last on purpose: it advances the timer, which must gather only while a
    // poll could really be sent.
    if (_services.Flow.Screen() != AppScreen::Battle || !_pvpMatchId || _stage.Battle() == nullptr || _pvpBusy ||
        !PvpPollDue(_services.Host.Clock().DeltaTime())) {
        return;
    }
    _pvpBusy = true;
    _services.Server.PollMatch(*_pvpMatchId, _pvpSince, [this](bool ok, const std::string&) {
        _pvpBusy = false;
        if (ok) {
            PvpDurumuUygula();
        } else if (_services.Server.LastStatus() == NotFoundStatus && _pvpMatchId) {
            _stage.SonucuGoster(NotFoundText);
            // The board goes with the step back; the roster tells it.
            _services.Notices.RosterNotice = Notice{NotFoundText};
            PvpBitir();
            if (_services.Flow.Screen() == AppScreen::Battle) {
                _services.Flow.Back();
            }
        } // any other failure: the next poll tries again
    });
}

void PvpMatch::PvpDurumuUygula() {
    const auto& state = _services.Server.State();
    if (!state || !state->snapshot || _stage.Battle() == nullptr) {
        return;
    }
    // A finished match goes straight to the result, without playing the state's remaining commands
    // on the board. The rating is passed as a difference: 1200 before and 1185 after gives -15.
    if (state->over && _pvpMatchId) {
        _stage.SonucuGoster(state->youWon ? WonTitle : LostTitle);
        _stage.Battle()->SetGuiVisible(false);
        const char* detail = state->friendly ? (state->youWon ? FriendlyWonDetail : FriendlyLostDetail)
                                             : (state->youWon ? WonDetail : LostDetail);
        _result.SonucEkraniniAc(state->youWon, state->creditDelta, detail, state->ratingAfter - state->ratingBefore,
                                state->boxDropped, state->izotopDelta);
        ProfiliTazele(_services.Server);
        PvpBitir();
        return;
    }
    if (!state->commands.empty()) {
        _stage.Battle()->ApplyRemoteCommands(FromWire(state->commands));
    }
    const Server::MatchSnapshot& snapshot = *state->snapshot;
    // The snapshot's count becomes the starting point of the next request, so commands applied
    // above are not asked for again.
    _pvpSince = snapshot.commandCount;
    _stage.Battle()->SetTurnSecondsLeft(float(state->turnSecondsLeft));
    // Compared only after the new commands are applied, since the fingerprint describes the board
    // that includes them.
    if (!_stage.Battle()->FingerprintMatches(snapshot.fingerprint)) {
        _stage.SonucuGoster(DriftText);
        PvpBitir();
    } else if (snapshot.outcome != 0) {
        PvpBitir(); // decided, but not scored yet: the result comes through the history
    }
}

void PvpMatch::PvpTeslimBildir() {
    if (!_pvpMatchId) {
        return;
    }
    // The id is kept, so while the board stays open the poll goes on and can still bring the final
    // state.
    _services.Server.SurrenderMatch(*_pvpMatchId, nullptr);
    _stage.SonucuGoster(SurrenderText);
}

void PvpMatch::PvpBitir() {
    _pvpMatchId.reset();
    _pvpSince = 0;
}

void PvpMatch::Step() {
    // The search step may open the battle, in which case the battle's poll below can already count
    // this frame.
    if (_services.Flow.Screen() == Presentation::AppScreen::Matchmaking && _services.Flow.IsPvpSearch()) {
        PvpSearchStep();
    }
    PvpMaciniIlerlet();
    SurenMacaDon();
}

void PvpMatch::LookForRunningMatchAgain() {
    _pvpResumeChecked = false;
    _pvpMatchId.reset();
}

// --- Back into a running match -------------------------------------------------------------------

void PvpMatch::SurenMacaDon() {
    if (_services.Flow.Screen() != AppScreen::Roster || !_services.Server.IsSignedIn() || _pvpResumeChecked ||
        _pvpBusy) {
        return;
    }
    _pvpBusy = true;
    // Marked before the answer is known, so a failed request is not repeated each frame;
    // LookForRunningMatchAgain allows the next check.
    _pvpResumeChecked = true;
    _services.Server.FetchActiveMatch([this](bool ok, const std::string&) {
        _pvpBusy = false;
        const auto& matchId = _services.Server.ActiveMatchId();
        if (!ok || !matchId || matchId->empty() || _services.Flow.Screen() != AppScreen::Roster) {
            return;
        }
        BeginSearch(*matchId);
        if (_services.Flow.StartPvpSearch()) {
            PvpMaciniKur();
        } else {
            _pvpMatchId.reset(); // without a full team there is no matchmaking screen to set up on
        }
    });
}

} // namespace Quorvane::App
