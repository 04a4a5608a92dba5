#include "app/MatchStage.h"

#include "battle_scene/BattleView.h"
#include "host/app/Host.h"

namespace Quorvane::App {

MatchStage::MatchStage(ScreenServices& services) : _services(services) {}

BattleScene::BattleView& MatchStage::OpenBattle() {
    BattleScene::BattleView& battle =
        _services.Host.Add<BattleScene::BattleView>(_services.Ui, &_services.Sound);
    _battle = &battle;
    return battle;
}

void MatchStage::BattleCleanUpStep() {
    if (_battle != nullptr && _services.Flow.Screen() != Presentation::AppScreen::Battle) {
        _services.Host.Remove(*_battle);
        _battle = nullptr;
    }
}

void MatchStage::SonucuGoster(const std::optional<std::string>& message) {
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
        wire.push_back({int32_t(command.Kind), command.UnitId, command.X, command.Y,
                        command.TargetId.value_or(std::string())});
    }
    return wire;
}

} // namespace Quorvane::App
