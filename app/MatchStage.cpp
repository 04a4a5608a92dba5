/*
 * Owns the pointer to the current battle scene and ties its life to the flow's screen. OpenBattle
 * adds the scene to the host, and Step removes it on the first frame step that finds the flow on
 * another screen, then runs the registered steps. Between the two, leaving and result text go
 * through that pointer, which is null when no board exists.
 */
#include "app/MatchStage.h"

#include "app/ConfirmPanel.h"
#include "app/SettingsPanel.h"
#include "battle_scene/BattleView.h"
#include "host/app/Host.h"

namespace Quorvane::App {

namespace {

constexpr const char* SurrenderTitle = "TESLİM OL";
constexpr const char* SurrenderQuestion = "Teslim olmak istiyor musun? Maç mağlubiyet sayılır.";

} // namespace

MatchStage::MatchStage(ScreenServices& services) : _services(services) {}

BattleScene::BattleView& MatchStage::OpenBattle() {
    BattleScene::BattleView& battle = _services.Host.Add<BattleScene::BattleView>(_services.Ui, &_services.Sound);
    battle.reducedMotion = SettingsPanel::ReducedMotion(_services.Preferences);
    _battle = &battle;
    return battle;
}

void MatchStage::Step() {
    if (_battle == nullptr || _services.Flow.Screen() == Presentation::AppScreen::Battle) {
        return;
    }
    _services.Host.Remove(*_battle);
    // Cleared before the steps run, so they already see Battle() as null, and the next Step
    // returns early instead of running them twice for one board.
    _battle = nullptr;
    for (const std::function<void()>& step : _boardGoneSteps) {
        step();
    }
}

bool MatchStage::Back() {
    if (_services.Flow.Screen() != Presentation::AppScreen::Battle) {
        return false;
    }
    AskToLeaveBattle();
    return true;
}

void MatchStage::AskToLeaveBattle() {
    // Without a scene there is nothing to surrender, so the flow goes back directly.
    if (_battle == nullptr) {
        _services.Flow.Back();
        return;
    }
    if (!_battle->IsOngoing()) {
        _battle->Leave();
        return;
    }
    _services.Confirm.OnayIste(
        SurrenderTitle, SurrenderQuestion,
        [this] {
            // The answer comes later, when Step may already have removed the scene.
            if (_battle != nullptr) {
                _battle->Leave(); // surrenders, unless the battle ended meanwhile
            }
        },
        SurrenderTitle);
}

void MatchStage::SonucuGoster(const std::optional<std::string>& message) {
    // Kept even without a scene; nullopt blanks the scene's text.
    _sonucMesaji = message;
    if (_battle != nullptr) {
        _battle->SetResultText(message.value_or(std::string()));
    }
}

int32_t MatchStage::PlayerRating() const {
    const auto& profile = _services.Server.Player();
    return profile ? profile->rating : 0;
}

std::vector<Server::CommandDto> ToWire(std::span<const Core::BattleCommand> commands) {
    std::vector<Server::CommandDto> wire;
    wire.reserve(commands.size());
    for (const Core::BattleCommand& command : commands) {
        // Order is kept; a command without a target carries an empty string.
        wire.push_back(
            {int32_t(command.Kind), command.UnitId, command.X, command.Y, command.TargetId.value_or(std::string())});
    }
    return wire;
}

} // namespace Quorvane::App
