#pragma once

#include "host/app/Component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvane::App {
class AppView;
}
namespace Quorvane::Host {
class SdlHost;
}

namespace Quorvane::Tools {

// What the browser tests read of the running game, as the page's `quorvaneProbe(question)`
// (exported as quorvane_probe) answers in JSON, all positions in the page's CSS pixels from the
// top-left corner:
//   "state"        {"frame", "screen", "ready" (the splash is over and the title takes touches),
//                  "context" (false while the GL context is lost), "drawCalls"
//                  (of the last frame), "team" (the chosen characters' names), "battle": null or
//                  {"over", "toAct", "tap"}, "battleFrames": {"count", "workMs", "intervalMs"}
//                  (means over the battle frames so far)} where
//                  "tap" is where a player would tap next in the battle: the best target in reach
//                  (the second tap on it confirms), else the button that passes the turn;
//   "element PATH" {"x", "y"} of the centre of the active interface element on PATH (as the
//                  interface tests name them, "Screen/Panel/Button"), or null;
//   "button TEXT"  {"x", "y"} of the battle overlay's button with that text, or null.
// Only the browser build has it; it reads and never changes the game.
class PageProbe : public Host::Component {
public:
    PageProbe(App::AppView& view, Host::SdlHost& host);
    ~PageProbe() override;

    void Update() override;
    std::string Answer(std::string_view question);

private:
    std::string State();
    std::string Element(std::string_view path);
    std::string Button(std::string_view text);
    std::string BattleState();

    App::AppView& _view;
    Host::SdlHost& _host;
    int64_t _frame = 0;
    float _afterSplashSeconds = 0; // the game's time since the splash ended
    // The battle's frames so far: how many, and their work and interval times summed (ms).
    int64_t _battleFrames = 0;
    double _battleWorkMs = 0, _battleIntervalMs = 0;
};

} // namespace Quorvane::Tools
