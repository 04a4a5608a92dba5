// The match against another player through the game server: the queue and the search (with the
// fall-back to a bot), the set-up and the announcement of the opponent, the battle in which the
// local player's commands go to the server and the server's state drives both boards, the poll,
// surrender, a match the server no longer knows, the way back into a running match after a restart,
// and the friendly match entered through an accepted challenge.
#include "app/AppView.h"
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

// --- The search ----------------------------------------------------------------------------------

void AppView::StartPvpSearch() {
    if (!_server->IsSignedIn() || !_flow.IsTeamReady()) {
        return;
    }
    _serverError.reset();
    _rosterNotice.reset();
    _pvpMatchId.reset();
    _pvpRakipAdi.reset();
    _pvpSince = 0;
    _pvpTanitimBitis = 0;
    _searchElapsed = 0;
    _server->QueueForMatch(_flow.Team(), [this](bool ok, const std::string& error) {
        if (!ok) {
            _serverError = error;
            return;
        }
        if (_flow.Screen() == AppScreen::Roster) { // the player may have left the roster meanwhile
            _flow.StartPvpSearch();
        }
    });
}

// The matchmaking screen's step while a player is searched for.
void AppView::PvpAramasiIlerlet() {
    const float dt = GetHost().Clock().DeltaTime();
    _searchElapsed += dt;
    if (_pvpTanitimBitis > 0) {
        if (GetHost().Clock().Time() >= _pvpTanitimBitis) {
            PvpSavasiBaslat();
        }
        return;
    }
    if (_searchElapsed >= PvpBotaDusmeSaniyesi && !_pvpBusy && !_pvpMatchId) {
        BotaDus();
        return;
    }
    if (_pvpBusy || !PvpZamaniGeldi(dt)) {
        return;
    }
    _pvpBusy = true;
    _server->FetchActiveMatch([this](bool ok, const std::string&) {
        _pvpBusy = false;
        const auto& matchId = _server->ActiveMatchId();
        if (ok && matchId && !matchId->empty() && _flow.Screen() == AppScreen::Matchmaking && !_pvpMatchId) {
            _pvpMatchId = *matchId;
            PvpMaciniKur();
        }
    });
}

// The shared poll clock of the search and the battle: true once a second has gathered.
bool AppView::PvpZamaniGeldi(float dt) {
    _pvpTimer += dt;
    if (_pvpTimer < PvpPollSeconds) {
        return false;
    }
    _pvpTimer = 0;
    return true;
}

void AppView::PvpMaciniKur() {
    _pvpBusy = true;
    _server->FetchMatchSetup(*_pvpMatchId, [this](bool ok, const std::string& error) {
        _pvpBusy = false;
        if (_flow.Screen() != AppScreen::Matchmaking) {
            return; // the player cancelled the search meanwhile: the answer has nowhere to go
        }
        if (!ok) {
            _serverError = error;
            _pvpMatchId.reset();
            _flow.Back();
            return;
        }
        _pvpRakipAdi = _server->Setup2()->opponentName;
        _pvpTanitimBitis = GetHost().Clock().Time() + PvpTanitimSaniyesi;
    });
}

void AppView::DostlukMaciniBaslat(const std::string& matchId) {
    if (matchId.empty()) {
        return;
    }
    _pvpMatchId = matchId;
    _searchElapsed = 0;
    if (_flow.Screen() == AppScreen::Matchmaking || _flow.StartPvpSearch()) {
        PvpMaciniKur();
        return;
    }
    _arkadasMesaji = TeamFirstText;
    _pvpMatchId.reset();
}

// --- The battle ----------------------------------------------------------------------------------

void AppView::PvpSavasiBaslat() {
    SonucEkraniniGizle();
    _pvpTanitimBitis = 0;
    if (!_server->Setup2() || !_flow.BeginBattle()) {
        return;
    }
    const Server::MatchSetup& setup = *_server->Setup2();
    BattleScene::BattleView& battle = GetHost().Add<BattleScene::BattleView>(_ui, _sound.get());
    _battle = &battle;
    battle.ConfigurePvp(setup, [this](std::span<const Core::BattleCommand> commands) { PvpHamleGonder(commands); });
    battle.SetOpponentName(setup.opponentName.empty() ? std::string(Presentation::AppFlow::DefaultOpponentName)
                                                      : setup.opponentName);
    battle.SetPlayerName(setup.yourName.empty() ? std::string(DefaultPlayerName) : setup.yourName);
    battle.SetOnSurrender([this](const std::vector<Core::BattleCommand>&) { PvpTeslimBildir(); });
    battle.SetOnLeave([this] { SavastanCik(); });
    _pvpSince = 0;
}

void AppView::PvpHamleGonder(std::span<const Core::BattleCommand> commands) {
    if (!_pvpMatchId || _pvpBusy) {
        return; // not executed locally: the player simply acts again
    }
    _pvpBusy = true;
    _server->SendMatchCommands(*_pvpMatchId, _pvpSince, ToWire(commands), [this](bool ok, const std::string& error) {
        _pvpBusy = false;
        if (ok) {
            PvpDurumuUygula();
        } else {
            SonucuGoster(error);
        }
    });
}

// Frame step of the battle: the state is fetched once per second while a match is played.
void AppView::PvpMaciniIlerlet() {
    if (_flow.Screen() != AppScreen::Battle || !_pvpMatchId || _battle == nullptr || _pvpBusy ||
        !PvpZamaniGeldi(GetHost().Clock().DeltaTime())) {
        return;
    }
    _pvpBusy = true;
    _server->PollMatch(*_pvpMatchId, _pvpSince, [this](bool ok, const std::string&) {
        _pvpBusy = false;
        if (ok) {
            PvpDurumuUygula();
        } else if (_server->LastStatus() == NotFoundStatus && _pvpMatchId) {
            SonucuGoster(NotFoundText);
            _rosterNotice = NotFoundText; // the board goes with the step back; the roster tells it
            PvpBitir();
            if (_flow.Screen() == AppScreen::Battle) {
                _flow.Back();
            }
        } // any other failure: the next poll tries again
    });
}

void AppView::PvpDurumuUygula() {
    const auto& state = _server->State();
    if (!state || !state->snapshot || _battle == nullptr) {
        return;
    }
    if (state->over && _pvpMatchId) {
        SonucuGoster(state->youWon ? WonTitle : LostTitle);
        _battle->SetGuiVisible(false);
        SonucEkraniniAc(state->youWon, state->creditDelta, state->youWon ? WonDetail : LostDetail,
                        state->ratingAfter - state->ratingBefore, state->boxDropped, state->izotopDelta);
        ProfiliTazele();
        PvpBitir();
        return;
    }
    if (!state->commands.empty()) {
        _battle->ApplyRemoteCommands(FromWire(state->commands));
    }
    const Server::MatchSnapshot& snapshot = *state->snapshot;
    _pvpSince = snapshot.commandCount;
    _battle->SetTurnSecondsLeft(float(state->turnSecondsLeft));
    if (!_battle->FingerprintMatches(snapshot.fingerprint)) {
        SonucuGoster(DriftText);
        PvpBitir();
    } else if (snapshot.outcome != 0) {
        PvpBitir(); // decided, but not scored yet: the result comes through the history
    }
}

void AppView::PvpTeslimBildir() {
    if (!_pvpMatchId) {
        return;
    }
    _server->SurrenderMatch(*_pvpMatchId, nullptr);
    SonucuGoster(SurrenderText);
}

void AppView::PvpBitir() {
    _pvpMatchId.reset();
    _pvpSince = 0;
}

// --- Back into a running match -------------------------------------------------------------------

// On the roster, once after start and after every setup save: a match the server still runs for
// this player (the game was closed mid-match) is set up again.
void AppView::SurenMacaDon() {
    if (_flow.Screen() != AppScreen::Roster || !_server->IsSignedIn() || _pvpResumeChecked || _pvpBusy) {
        return;
    }
    _pvpBusy = true;
    _pvpResumeChecked = true;
    _server->FetchActiveMatch([this](bool ok, const std::string&) {
        _pvpBusy = false;
        const auto& matchId = _server->ActiveMatchId();
        if (!ok || !matchId || matchId->empty() || _flow.Screen() != AppScreen::Roster) {
            return;
        }
        _pvpMatchId = *matchId;
        _searchElapsed = 0;
        if (_flow.StartPvpSearch()) {
            PvpMaciniKur();
        } else {
            _pvpMatchId.reset(); // without a full team there is no matchmaking screen to set up on
        }
    });
}

} // namespace Quorvane::App
