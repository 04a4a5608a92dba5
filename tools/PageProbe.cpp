/*
 * Lets the web page that hosts the game ask what is on screen and where to tap. The page calls the
 * exported function with a question; it goes to the live probe, whose answer comes back as JSON
 * text, or "null" when there is nothing to tell. Positions are converted from game pixels to the
 * page's CSS pixels. Update has to run once per frame, because the ready flag and the battle
 * averages come from what it adds up.
 */
#include "tools/PageProbe.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include "app/AppView.h"
#include "app/ShellParts.h"
#include "battle_scene/BattleView.h"
#include "host/app/SdlHost.h"
#include "host/gfx/GlRenderer.h"
#include "tests/battle_scene/ScriptedPlayer.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::Tools {

namespace {

PageProbe* g_probe = nullptr;

// The title takes touches once it has faded in after the splash.
constexpr float ReadyAfterSplashSeconds = 0.4f;

// Indexed by the numeric value of the current screen, so the order has to follow that enum; State
// answers "?" outside 0 to 4.
constexpr const char* ScreenNames[] = {"Title", "Roster", "Loadout", "Matchmaking", "Battle"};

} // namespace

PageProbe::PageProbe(App::AppView& view, Host::SdlHost& host) : _view(view), _host(host) { g_probe = this; }

PageProbe::~PageProbe() { g_probe = nullptr; }

void PageProbe::Update() {
    ++_frame;
    if (_view.Parts().Splash.SplashTime() >= App::SplashScreen::SplashSeconds) {
        _afterSplashSeconds += GetHost().Clock().DeltaTime();
    }
    // The host's figures are for the last frame, so the first update adds none. The sums run on
    // over later battles, and State divides them by the count.
    if (_view.Flow().Screen() == Presentation::AppScreen::Battle && _frame > 1) {
        ++_battleFrames;
        _battleWorkMs += _host.LastFrameWorkMs();
        _battleIntervalMs += _host.LastFrameIntervalMs();
    }
}

std::string PageProbe::Answer(std::string_view question) {
    const size_t space = question.find(' ');
    // Only the first space splits the question, so a path or caption may hold spaces. Without one,
    // the whole question is the verb.
    const std::string_view verb = question.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : question.substr(space + 1);
    if (verb == "state") {
        return State();
    }
    if (verb == "element") {
        return Element(rest);
    }
    if (verb == "button") {
        return Button(rest);
    }
    return "null";
}

namespace {

// A game pixel (lower-left origin, drawable pixels) in the page's CSS pixels.
nlohmann::json PagePoint(Host::Host& host, glm::vec2 pixel) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double width = std::max(host.App().ScreenWidth(), 1), height = std::max(host.App().ScreenHeight(), 1);
    // Game y counts up from the bottom and page y down from the top: with 1080 drawable and 540
    // CSS pixels of height, y 270 becomes (1080 - 270) * 540 / 1080 = 405.
    return {{"x", pixel.x * cssWidth / width}, {"y", (height - pixel.y) * cssHeight / height}};
}

} // namespace

std::string PageProbe::State() {
    const auto screen = int32_t(_view.Flow().Screen());
    nlohmann::json state = {{"frame", _frame},
                            {"screen", screen >= 0 && screen < 5 ? ScreenNames[screen] : "?"},
                            {"ready", _afterSplashSeconds > ReadyAfterSplashSeconds},
                            {"context", _host.HasContext()},
                            {"drawCalls", _host.HasContext() ? _host.Renderer().LastFrameDrawCalls() : 0},
                            {"team", _view.Flow().Team()}};
    // Parsed again so that the battle nests as an object, or a JSON null, instead of a quoted
    // string.
    state["battle"] = nlohmann::json::parse(BattleState());
    const double frames = double(std::max<int64_t>(_battleFrames, 1));
    state["battleFrames"] = {
        {"count", _battleFrames}, {"workMs", _battleWorkMs / frames}, {"intervalMs", _battleIntervalMs / frames}};
    return state.dump();
}

std::string PageProbe::BattleState() {
    const BattleScene::BattleView* battle = _view.Parts().Stage.Battle();
    if (battle == nullptr || battle->GetBattle() == nullptr || !battle->Model()) {
        return "null";
    }
    const bool toAct = BattleScene::Testing::LocalSideToAct(*battle);
    nlohmann::json answer = {{"over", battle->FinishReported()}, {"toAct", toAct}, {"tap", nullptr}};
    if (toAct) {
        const Presentation::BattleViewModel& model = *battle->Model();
        const Presentation::TargetPreview* best = nullptr;
        // Lethal comes before damage: a lethal 3 wins over a non-lethal 9. On a full tie the
        // earlier preview stays, and with no previews the tap falls to the pass button, if it is
        // found.
        for (const auto& preview : model.Previews) {
            if (best == nullptr ||
                std::pair(preview.IsLethal, preview.Damage) > std::pair(best->IsLethal, best->Damage)) {
                best = &preview;
            }
        }
        if (best != nullptr) {
            const Core::GridPosition tile = battle->GetBattle()->UnitById(best->TargetId)->Position();
            answer["tap"] = PagePoint(_host, BattleScene::Testing::PixelOfTile(_host, tile));
        } else if (const auto pass = BattleScene::Testing::ButtonPixel(*battle, _host, "Bekle\n(turu geç)")) {
            answer["tap"] = PagePoint(_host, *pass);
        }
    }
    return answer.dump();
}

std::string PageProbe::Element(std::string_view path) {
    const Host::Ui::Element* element = Host::Testing::FindElement(_view.Interface(), path);
    if (element == nullptr) {
        return "null";
    }
    return PagePoint(_host, Host::Testing::ScreenCentre(_view.Interface(), *element)).dump();
}

std::string PageProbe::Button(std::string_view text) {
    const BattleScene::BattleView* battle = _view.Parts().Stage.Battle();
    if (battle == nullptr) {
        return "null";
    }
    const auto pixel = BattleScene::Testing::ButtonPixel(*battle, _host, std::string(text));
    return pixel ? PagePoint(_host, *pixel).dump() : "null";
}

} // namespace Quorvane::Tools

extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvane_probe(const char* question) {
    // Static, because the returned pointer must outlive the call. The next question overwrites the
    // text, so the caller has to copy it first.
    static std::string answer;
    answer = Quorvane::Tools::g_probe != nullptr ? Quorvane::Tools::g_probe->Answer(question) : "null";
    return answer.c_str();
}
