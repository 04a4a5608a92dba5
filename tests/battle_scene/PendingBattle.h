#pragma once

// A battle on the headless host, on the player's turn with a target chosen and awaiting
// confirmation: the busiest steady frame a battle has (every overlay panel shown). Shared by the
// battle frame's benchmark and the test that a steady frame allocates nothing.

#include "battle_scene/BattleView.h"
#include "host/headless/HeadlessHost.h"
#include "host/ui_layer/UiLayer.h"
#include "tests/battle_scene/ScriptedPlayer.h"

namespace Quorvane::BattleScene::Testing {

struct PendingBattle {
    static constexpr float Frame = 1.0f / 60.0f;

    Host::HeadlessHost host{1280, 720};
    BattleView* view = nullptr;

    PendingBattle() {
        view = &host.Add<BattleView>(host.Add<Host::UiLayer>(host.Assets()), nullptr);
        host.Step(Frame);
        ScriptedPlayer script(*view, host, [this](glm::vec2 pixel) { Tap(pixel); });
        for (int turn = 0; turn < 100; ++turn) {
            while (!view->Model()->IsPlayerTurn) {
                host.Step(0.05f);
            }
            if (script.ChooseTarget()) {
                break;
            }
            script.PlayTurn();
        }
        host.StepFor(1.0f, Frame); // the figures arrive, the numbers fade
    }

    void Tap(glm::vec2 pixel) {
        host.Input().Tap(pixel.x, pixel.y);
        host.Step(Frame);
        host.Step(Frame);
    }
};

} // namespace Quorvane::BattleScene::Testing
