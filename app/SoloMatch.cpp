/*
 * Takes a solo match from search to result: a start prepares the flow and asks the server for a
 * setup, the frame step waits for the clock and the answer, then the battle is built and its end
 * reported. Signed out, or after a failed request, the match goes on with the locally drawn bot. A
 * request counter and a waiting flag tie the asynchronous answers to the current search. The stage
 * holds the clock, the message line and the battle, and the result panel is opened from the answer
 * to the report.
 */
#include "app/SoloMatch.h"

#include "app/MatchStage.h"
#include "app/ResultPanel.h"
#include "battle_scene/BattleView.h"
#include "host/app/Host.h"

namespace Quorvane::App {

using Presentation::AppScreen;

namespace {

constexpr const char* OfflineNotice = "Çevrimdışı maç — ödül verilmeyecek.";
constexpr const char* OfflineResult = "Çevrimdışı maç — ödül verilmedi.";
constexpr const char* SendingResult = "Sonuç sunucuya gönderiliyor…";
constexpr const char* SurrenderedResult = "Teslim oldun — mağlubiyet kaydedildi.";
constexpr const char* DailyCapResult = "Günlük sınır doldu — maç kaydedildi, elmas değişmedi.";
constexpr const char* WonResult = "Rakibini yendin.";
constexpr const char* LostResult = "Bu sefer olmadı.";
constexpr const char* ReportFailed = "Maç sunucuya işlenemedi.";
constexpr const char* DefaultPlayerName = "Senin takımın";
// The fall-back from a player search announces the bot at once: this share of the search has
// passed, and the battle follows after the rest.
constexpr float FallbackShare = 0.65f;

// The message of a reported match, in order of precedence.
const char* ResultMessage(const Server::SoloResult& result) {
    // Several of these can hold at once, so the order decides: a win with the daily cap reached
    // shows the cap message, not the win.
    if (result.surrendered) {
        return SurrenderedResult;
    }
    if (result.dailyCapReached) {
        return DailyCapResult;
    }
    return result.won ? WonResult : LostResult;
}

} // namespace

SoloMatch::SoloMatch(ScreenServices& services, MatchStage& stage, ResultPanel& result)
    : _services(services), _stage(stage), _result(result) {}

// --- Starting ------------------------------------------------------------------------------------

// Draws the bot opponent, the search time and the arena; false (nothing changed) without a full team.
bool SoloMatch::PrepareSoloMatch() { return _services.Flow.StartBattle(&_services.Random, _stage.PlayerRating()); }

void SoloMatch::StartBattle() {
    if (!PrepareSoloMatch()) {
        return;
    }
    _stage.StartSearchClock(0);
    _stage.SonucuGoster(std::nullopt);
    _services.Notices.RosterNotice.reset();
    // The answer to an abandoned request returns before it clears this flag, so it is cleared
    // here; left set, it would hold back a signed-out search for good.
    _soloKurulumBekleniyor = false;
    SoloKurulumuIste(true);
}

void SoloMatch::BotaDus() {
    _services.Server.LeaveQueue(nullptr);
    if (!PrepareSoloMatch()) {
        return;
    }
    // The search time is read after the preparation, which draws it anew. With a search of 10
    // seconds the clock starts at 6.5, and the battle is due 3.5 seconds later.
    _stage.StartSearchClock(_services.Flow.SearchSeconds() * FallbackShare);
    _stage.SonucuGoster(std::nullopt);
    _soloKurulumBekleniyor = false;
    SoloKurulumuIste(false);
}

void SoloMatch::SoloKurulumuIste(bool ranked) {
    const int32_t request = ++_soloKurulumNo; // an earlier search's answer no longer counts
    if (!_services.Server.IsSignedIn()) {
        return; // offline: the local bot of the flow plays
    }
    // Holds the battle back until the answer, even when the search time runs out first. Set before
    // the call, so an answer that arrives during it can still clear the flag.
    _soloKurulumBekleniyor = true;
    _services.Server.StartSoloMatch(
        [this, request](bool ok, const std::string&) {
            if (request != _soloKurulumNo) {
                return; // the answer for a search the player cancelled
            }
            _soloKurulumBekleniyor = false;
            // The flag is already cleared, so after a failure the search goes on with the bot
            // drawn by the preparation.
            if (!ok) {
                _stage.SonucuGoster(OfflineNotice);
                return;
            }
            // Outside matchmaking the search is over, and applying the setup would change the
            // flow's match behind another screen.
            if (_services.Flow.Screen() != AppScreen::Matchmaking) {
                return;
            }
            const Server::SoloSetup& setup = *_services.Server.Setup();
            _services.Flow.ApplyServerSetup(setup.arenaId, setup.playerTeam, setup.enemyTeam, setup.opponentName,
                                            setup.opponentRating);
        },
        ranked);
}

void SoloMatch::Step() {
    if (_services.Flow.Screen() == Presentation::AppScreen::Matchmaking && !_services.Flow.IsPvpSearch()) {
        MatchmakingStep();
    }
}

void SoloMatch::MatchmakingStep() {
    _stage.AdvanceSearchClock(_services.Host.Clock().DeltaTime());
    // The order matters: the flow is asked to begin only once the request and the clock allow it.
    // If it refuses, the next frame asks again.
    if (!_soloKurulumBekleniyor && _stage.SearchElapsed() >= _services.Flow.SearchSeconds() &&
        _services.Flow.BeginBattle()) {
        BattleyiKur();
    }
}

// --- The battle ----------------------------------------------------------------------------------

void SoloMatch::BattleyiKur() {
    _result.SonucEkraniniGizle();
    BattleScene::BattleView& battle = _stage.OpenBattle();

    const std::vector<std::string> player = _services.Flow.TeamForBattle();
    const std::vector<std::string> enemy = _services.Flow.EnemyForBattle();
    // An offline match (no setup from the server for this sign-in) is fought without gear.
    const Server::SoloSetup* setup =
        _services.Server.IsSignedIn() && _services.Server.Setup() ? &*_services.Server.Setup() : nullptr;
    battle.Configure(player, enemy, Core::ArenaCatalog::ById(_services.Flow.Arena().Id()),
                     setup ? setup->playerLoadoutLines : std::vector<std::string>{},
                     setup ? setup->enemyLoadoutLines : std::vector<std::string>{});

    const auto& opponent = _services.Flow.Opponent();
    battle.SetOpponentName(opponent ? opponent->Name() : std::string(Presentation::AppFlow::DefaultOpponentName));
    const auto& profile = _services.Server.Player();
    // An empty display name counts as none: the flow's user name comes next, then the default.
    battle.SetPlayerName(profile && !profile->displayName.empty()
                             ? profile->displayName
                             : _services.Flow.UserName().value_or(DefaultPlayerName));

    battle.SetOnLeave([this] { _result.SavastanCik(); });
    battle.SetOnFinished([this](const std::vector<Core::BattleCommand>& transcript) { MaciBildir(transcript, false); });
    battle.SetOnSurrender([this](const std::vector<Core::BattleCommand>& transcript) { MaciBildir(transcript, true); });
}

void SoloMatch::MaciBildir(const std::vector<Core::BattleCommand>& transcript, bool surrendered) {
    // Without a sign-in or a setup nothing is reported: only the message changes, and no result
    // panel is opened from here.
    if (!_services.Server.IsSignedIn() || !_services.Server.Setup()) {
        _stage.SonucuGoster(OfflineResult);
        return;
    }
    _stage.SonucuGoster(SendingResult);
    _services.Server.ReportSoloMatch(
        ToWire(transcript),
        [this](bool ok, const std::string& error) {
            const auto& result = _services.Server.LastResult();
            // A success without a result leaves nothing to show, so the sending message is cleared
            // and the result panel stays unopened.
            if (ok && !result) {
                _stage.SonucuGoster(std::nullopt);
                return;
            }
            if (_stage.Battle() != nullptr) {
                _stage.Battle()->SetGuiVisible(false);
            }
            if (!ok) {
                _stage.SonucuGoster(error);
                _result.SonucEkraniniAc(false, 0, error.empty() ? std::string(ReportFailed) : error);
                return;
            }
            const std::string message = ResultMessage(*result);
            _stage.SonucuGoster(message);
            // The rating is passed as a change: 1200 before and 1185 after gives -15.
            _result.SonucEkraniniAc(result->won, result->credits, message, result->ratingAfter - result->ratingBefore,
                                    result->boxDropped, result->izotop);
            ProfiliTazele(_services.Server);
        },
        surrendered);
}

} // namespace Quorvane::App
