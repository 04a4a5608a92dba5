// The solo match against the computer, from the roster's button to the result: the search with a
// bot opponent, the server's setup of the match when signed in, the battle scene, the report of
// the finished battle and the result panel. Also the delayed save of the team and the gear.
#include "app/AppView.h"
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
    if (result.surrendered) {
        return SurrenderedResult;
    }
    if (result.dailyCapReached) {
        return DailyCapResult;
    }
    return result.won ? WonResult : LostResult;
}

} // namespace

std::vector<Server::CommandDto> AppView::ToWire(std::span<const Core::BattleCommand> commands) {
    std::vector<Server::CommandDto> wire;
    wire.reserve(commands.size());
    for (const Core::BattleCommand& command : commands) {
        wire.push_back({int32_t(command.Kind), command.UnitId, command.X, command.Y,
                        command.TargetId.value_or(std::string())});
    }
    return wire;
}

// --- Starting ------------------------------------------------------------------------------------

int32_t AppView::PlayerRating() const {
    const auto& profile = _server->Player();
    return profile ? profile->rating : 0;
}

// Draws the bot opponent, the search time and the arena; false (nothing changed) without a full team.
bool AppView::SoloMaciHazirla() {
    Foundation::TimeSeededRandom random;
    return _flow.StartBattle(&random, PlayerRating());
}

void AppView::StartBattle() {
    if (!SoloMaciHazirla()) {
        return;
    }
    _searchElapsed = 0;
    _sonucMesaji.reset();
    _rosterNotice.reset();
    _soloKurulumBekleniyor = false;
    SoloKurulumuIste(true);
}

void AppView::BotaDus() {
    _server->LeaveQueue(nullptr);
    if (!SoloMaciHazirla()) {
        return;
    }
    _searchElapsed = _flow.SearchSeconds() * FallbackShare;
    _sonucMesaji.reset();
    _soloKurulumBekleniyor = false;
    SoloKurulumuIste(false);
}

void AppView::SoloKurulumuIste(bool ranked) {
    const int32_t request = ++_soloKurulumNo; // an earlier search's answer no longer counts
    if (!_server->IsSignedIn()) {
        return; // offline: the local bot of the flow plays
    }
    _soloKurulumBekleniyor = true;
    _server->StartSoloMatch(
        [this, request](bool ok, const std::string&) {
            if (request != _soloKurulumNo) {
                return; // the answer for a search the player cancelled
            }
            _soloKurulumBekleniyor = false;
            if (!ok) {
                _sonucMesaji = OfflineNotice;
                return;
            }
            if (_flow.Screen() != AppScreen::Matchmaking) {
                return;
            }
            const Server::SoloSetup& setup = *_server->Setup();
            _flow.ApplyServerSetup(setup.arenaId, setup.playerTeam, setup.enemyTeam, setup.opponentName,
                                   setup.opponentRating);
        },
        ranked);
}

void AppView::MatchmakingStep() {
    if (_flow.IsPvpSearch()) {
        PvpAramasiIlerlet();
        return;
    }
    _searchElapsed += GetHost().Clock().DeltaTime();
    if (!_soloKurulumBekleniyor && _searchElapsed >= _flow.SearchSeconds() && _flow.BeginBattle()) {
        BattleyiKur();
    }
}

// --- The battle ----------------------------------------------------------------------------------

void AppView::BattleyiKur() {
    SonucEkraniniGizle();
    BattleScene::BattleView& battle = GetHost().Add<BattleScene::BattleView>(_ui, _sound.get());
    _battle = &battle;

    const std::vector<std::string> player = _flow.TeamForBattle();
    const std::vector<std::string> enemy = _flow.EnemyForBattle();
    // An offline match (no setup from the server for this sign-in) is fought without gear.
    const Server::SoloSetup* setup = _server->IsSignedIn() && _server->Setup() ? &*_server->Setup() : nullptr;
    battle.Configure(player, enemy, Core::ArenaCatalog::ById(_flow.Arena().Id()), setup ? setup->playerLoadoutLines : std::vector<std::string>{},
                     setup ? setup->enemyLoadoutLines : std::vector<std::string>{});

    const auto& opponent = _flow.Opponent();
    battle.SetOpponentName(opponent ? opponent->Name() : std::string(Presentation::AppFlow::DefaultOpponentName));
    const auto& profile = _server->Player();
    battle.SetPlayerName(profile && !profile->displayName.empty() ? profile->displayName
                                                                  : _flow.UserName().value_or(DefaultPlayerName));

    battle.SetOnLeave([this] { SavastanCik(); });
    battle.SetOnFinished([this](const std::vector<Core::BattleCommand>& transcript) { MaciBildir(transcript, false); });
    battle.SetOnSurrender([this](const std::vector<Core::BattleCommand>& transcript) { MaciBildir(transcript, true); });
}

void AppView::MaciBildir(const std::vector<Core::BattleCommand>& transcript, bool surrendered) {
    if (!_server->IsSignedIn() || !_server->Setup()) {
        SonucuGoster(OfflineResult);
        return;
    }
    SonucuGoster(SendingResult);
    _server->ReportSoloMatch(
        ToWire(transcript),
        [this](bool ok, const std::string& error) {
            const auto& result = _server->LastResult();
            if (ok && !result) {
                SonucuGoster(std::nullopt);
                return;
            }
            if (_battle != nullptr) {
                _battle->SetGuiVisible(false);
            }
            if (!ok) {
                SonucuGoster(error);
                SonucEkraniniAc(false, 0, error.empty() ? std::string(ReportFailed) : error);
                return;
            }
            const std::string message = ResultMessage(*result);
            SonucuGoster(message);
            SonucEkraniniAc(result->won, result->credits, message, result->ratingAfter - result->ratingBefore,
                            result->boxDropped, result->izotop);
            ProfiliTazele();
        },
        surrendered);
}

void AppView::SonucuGoster(const std::optional<std::string>& message) {
    _sonucMesaji = message;
    if (_battle != nullptr) {
        _battle->SetResultText(message.value_or(std::string()));
    }
}

// The battle scene goes as soon as the flow has left the battle screen.
void AppView::BattleCleanUpStep() {
    if (_battle != nullptr && _flow.Screen() != AppScreen::Battle) {
        GetHost().Remove(*_battle);
        _battle = nullptr;
    }
}

// --- Saving the setup ----------------------------------------------------------------------------

void AppView::KurulumuIsaretle() {
    _kurulumBekleyen = 0;
    _kurulumKirli = true;
}

void AppView::KurulumuIlerlet() {
    if (!_kurulumKirli || !_server->IsSignedIn()) {
        return;
    }
    _kurulumBekleyen += GetHost().Clock().DeltaTime();
    if (_kurulumBekleyen < KurulumGecikmesi) {
        return;
    }
    _kurulumKirli = false;
    _kurulumBekleyen = 0;
    // A saved setup may belong to a match started elsewhere: look for a running one again.
    _pvpResumeChecked = false;
    _pvpMatchId.reset();
    _server->SaveSetup(_flow.Team(), _flow.Loadout().ToLines(), [this](bool ok, const std::string& error) {
        if (!ok) {
            _serverError = error;
        }
    });
}

} // namespace Quorvane::App
