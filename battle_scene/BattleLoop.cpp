#include <algorithm>
#include <cmath>

#include "battle_scene/BattleColors.h"
#include "battle_scene/BattleTexts.h"
#include "battle_scene/BattleView.h"
#include "battle_scene/BoardGeometry.h"
#include "core/Roster.h"
#include "host/app/Host.h"

#include <glm/gtc/constants.hpp>

namespace Quorvane::BattleScene {

using Core::BattleCommand;
using Core::CommandKind;

namespace {

constexpr float HealthSpeed = 1.6f; // fraction of the bar per second
constexpr float NumberRise = 0.9f;  // scene units per second
constexpr float BeamHeight = 0.45f; // about the middle of the figures
constexpr float BeamStartWidth = 0.14f;
constexpr float BeamEndWidth = 0.05f;
constexpr float LungeReach = 0.22f; // board units toward the target at the hit
constexpr float ShakeReach = 0.07f;
constexpr float ShakeRate = 70.0f; // radians a second
constexpr float SinkDepth = 0.35f;
// A wait counts as over this close to its end, so frames whose steps add up to it (with the
// rounding of floats) end it in the frame that reaches it.
constexpr float Due = 1e-4f;

float StepToward(float from, float to, float maxStep) {
    return from < to ? std::min(to, from + maxStep) : std::max(to, from - maxStep);
}

bool IsRanged(const Core::CharacterDefinition* character) {
    return character != nullptr && Core::CombatMath::AttackRangeFor(character->Class) > 1;
}

} // namespace

void BattleView::Update() {
    if (!_battle) {
        return;
    }
    const float dt = GetHost().Clock().DeltaTime();
    if (setUpCamera &&
        (GetHost().App().ScreenWidth() != _screenWidth || GetHost().App().ScreenHeight() != _screenHeight)) {
        FitCamera();
    }
    // Runs before the outcome check, so that the last hit's beam, number and health bar still play
    // out after the battle is decided.
    AnimasyonlariIlerlet(dt);
    if (_battle->Outcome() != Core::BattleOutcome::Ongoing) {
        ReportFinish(false); // once, even if the player keeps tapping
        return;
    }
    if (_presenter->IsPlayerTurn()) {
        // Cleared during the player's turn, so the computer waits the full enemyThinkSeconds when
        // its turn comes.
        _enemyTimer = 0;
        if (!_watchOnly) {
            HandleInput();
        }
    } else if (!IsPvp()) {
        AdvanceComputerSide(dt); // the opponent of a player-versus-player battle plays on the server
    }
}

void BattleView::AnimasyonlariIlerlet(float dt) {
    // Numbers first: a hit that lands in this frame adds its number whole.
    for (size_t i = _numbers.size(); i-- > 0;) {
        FloatingNumber& number = _numbers[i];
        number.Life -= dt;
        number.World.y += NumberRise * dt;
        if (number.Life <= 0) {
            _numbers.erase(_numbers.begin() + std::ptrdiff_t(i));
        }
    }
    for (auto& [id, visual] : _unitObjects) {
        AnimateFigure(visual, dt);
    }
    for (size_t i = _beams.size(); i-- > 0;) {
        AttackBeam& beam = _beams[i];
        if (beam.Delay > 0) {
            // Hidden until the strike; it shows whole in the frame the hit lands.
            beam.Delay = beam.Delay - dt <= Due ? 0 : beam.Delay - dt;
            beam.Line->SetActive(beam.Delay == 0);
            continue;
        }
        beam.Life -= dt;
        if (beam.Life <= 0) {
            _root->RemoveChild(*beam.Line);
            _beams.erase(_beams.begin() + std::ptrdiff_t(i));
            continue;
        }
        const float share = beam.Life / BeamSeconds;
        Host::LineRenderer& line = *beam.Line->Line();
        line.Tint = beam.Color;
        line.Tint.A = share;
        line.StartWidth = BeamStartWidth * share;
    }
}

namespace {

// How far along an attack's lunge the attacker stands, from the start of the attack (in
// LungeReach, toward the target): it draws back during the anticipation, strikes forward to the
// hit at ImpactSeconds, and comes home by LungeSeconds.
float LungeReachAt(float elapsed) {
    constexpr float Back = -0.4f;
    if (elapsed < BattleView::AnticipationSeconds) {
        const float u = elapsed / BattleView::AnticipationSeconds;
        return Back * u * (2 - u); // easing out into the drawn-back pose
    }
    if (elapsed < BattleView::ImpactSeconds) {
        const float u =
            (elapsed - BattleView::AnticipationSeconds) / (BattleView::ImpactSeconds - BattleView::AnticipationSeconds);
        return Back + (1 - Back) * u;
    }
    const float u =
        std::min(1.0f, (elapsed - BattleView::ImpactSeconds) / (BattleView::LungeSeconds - BattleView::ImpactSeconds));
    return 1 - u * u * (3 - 2 * u);
}

} // namespace

glm::vec3 BattleView::GlidePlace(const UnitVisual& visual, float& shown) const {
    shown = 1;
    if (visual.MoveDone >= 1 || visual.Path.size() < 2) {
        return visual.TargetPosition;
    }
    const float t = visual.MoveDone;
    if (reducedMotion) {
        // No movement: the figure fades out where it stood and in on its new tile.
        shown = std::fabs(1 - 2 * t);
        return t < 0.5f ? visual.Path.front() : visual.TargetPosition;
    }
    // Eased over the whole way, so it starts and stops softly and keeps its pace between tiles.
    float left = t * t * (3 - 2 * t) * float(visual.Path.size() - 1);
    size_t leg = std::min(size_t(left), visual.Path.size() - 2);
    left -= float(leg);
    return visual.Path[leg] + (visual.Path[leg + 1] - visual.Path[leg]) * left;
}

// The figure's place is its glide's, with the lunge of its attack, the shake of a hit and the sink
// of a defeat on top; reduced motion fades a move instead of gliding it, keeps the fades and
// flashes, and leaves out the rest.
void BattleView::AnimateFigure(UnitVisual& visual, float dt) {
    const bool moving = visual.MoveDone < 1;
    if (moving) {
        visual.MoveDone = std::min(1.0f, visual.MoveDone + dt / visual.MoveSeconds);
    }
    float shown = 1;
    glm::vec3 place = GlidePlace(visual, shown);
    visual.Lunge = std::max(0.0f, visual.Lunge - dt);
    visual.Shake = std::max(0.0f, visual.Shake - dt);
    const bool wasDefeated = visual.Defeat > 0;
    visual.Defeat = std::max(0.0f, visual.Defeat - dt);
    if (!reducedMotion) {
        if (visual.Lunge > 0) {
            place += visual.LungeToward * (LungeReach * LungeReachAt(LungeSeconds - visual.Lunge));
        }
        if (visual.Shake > 0) {
            const float left = visual.Shake / ShakeSeconds;
            place.x += ShakeReach * left * std::sin(visual.Shake * ShakeRate);
        }
        if (visual.Defeat > 0) {
            place.y -= SinkDepth * (1 - visual.Defeat / DefeatSeconds);
        }
    }
    visual.Root->SetLocalPosition(place);
    visual.ShownHealth = StepToward(visual.ShownHealth, visual.TargetHealth, HealthSpeed * dt);
    if (visual.Flash > 0 || wasDefeated || (moving && reducedMotion)) {
        // The plate fades back from white as the flash runs out; a defeat fades the figure.
        visual.Flash = std::max(0.0f, visual.Flash - dt);
        TintPlate(visual, shown);
        if (wasDefeated && visual.Defeat <= 0) {
            visual.Root->SetActive(false);
        }
    }
    // A hit that lands in this frame shows whole in it: its flash, shake and defeat count from here.
    visual.IncomingIn = std::max(0.0f, visual.IncomingIn - dt);
    if (visual.Hit) {
        visual.Hit->In -= dt;
        if (visual.Hit->In <= Due) {
            LandHit(visual);
        }
    }
}

// The hit shows: the number rises from the figure's top, the plate flashes, the figure shakes and
// the bar drains; a fatal one starts the defeat.
void BattleView::LandHit(UnitVisual& visual) {
    const UnitVisual::PendingHit hit = *visual.Hit;
    visual.Hit.reset();
    _numbers.push_back(
        {std::to_string(hit.Damage), visual.TargetPosition + FigureTop(), NumberSeconds, BattleColors::DamageNumber});
    visual.Flash = FlashSeconds;
    visual.Shake = ShakeSeconds;
    visual.TargetHealth = hit.Health;
    if (hit.Fatal) {
        visual.Defeat = DefeatSeconds;
        if (_sound != nullptr) {
            _sound->UnitDefeat();
        }
    }
    TintPlate(visual);
}

void BattleView::HandleInput() {
    const std::optional<glm::vec2> tap = GetHost().Input().TapThisFrame();
    if (!tap) {
        return;
    }
    // A tap on a screen or panel of the interface, or on a panel or button of the overlay, is
    // theirs, not the board's.
    if (_ui.PointerOverInterface()) {
        return;
    }
    const auto tile = BoardGeometry::TryScreenToTile(GetHost().Scene().MainCamera(), *tap, _battle->Field().Width(),
                                                     _battle->Field().Height());
    if (!tile) {
        return;
    }
    const Presentation::BattlePresenter::CommandList commands = _presenter->Tap(*tile);
    // A player-versus-player tap only hands its commands to the server: they are logged and
    // voiced when the server's answer applies them, and never when it refuses them.
    if (!IsPvp()) {
        for (const BattleCommand& command : commands) {
            Kaydet(command);
        }
    }
    Refresh();
}

void BattleView::AdvanceComputerSide(float dt) {
    _enemyTimer += dt;
    if (_enemyTimer < enemyThinkSeconds) {
        return;
    }
    // Reset before the attempt, so when AdvanceEnemy returns false the next try waits the full
    // time again.
    _enemyTimer = 0;
    // The line is made from what the player was shown, before the action changes the battle.
    std::optional<std::string> line;
    // Attacker and target ids, kept as copies until AdvanceEnemy has returned true, so no beam
    // shows for an action that did not happen.
    std::optional<std::pair<std::string, std::string>> beam;
    if (_model && _model->Telegraph) {
        const Presentation::TelegraphView& intent = *_model->Telegraph;
        std::string text;
        switch (intent.Kind) {
        case Core::IntentKind::Advance:
            text = BattleTexts::Advances + BoardGeometry::Kare(intent.MoveTo.X, intent.MoveTo.Y);
            break;
        case Core::IntentKind::Attack:
            text = NameOfShort(intent.TargetId) + BattleTexts::DamageOn + std::to_string(intent.Damage) +
                   BattleTexts::DamageWord;
            if (intent.TargetId) {
                beam.emplace(intent.UnitId, *intent.TargetId);
            }
            break;
        default: text = BattleTexts::Waited; break;
        }
        line = NameOfShort(intent.UnitId) + ": " + text;
    }
    if (!_presenter->AdvanceEnemy()) {
        return;
    }
    if (line) {
        Yaz(*line);
    }
    if (beam) {
        VurusIzi(beam->first, beam->second); // the computer's hits show their beam without a sound
    }
    Refresh();
}

// Names come from the view model of the last refresh, so a target that has just fallen is still
// named.
void BattleView::Kaydet(const BattleCommand& command) {
    const std::string name = NameOfShort(command.UnitId);
    switch (command.Kind) {
    case CommandKind::Move:
        Yaz(name + BattleTexts::MoveArrow + BoardGeometry::Kare(command.X, command.Y));
        if (_sound != nullptr) {
            _sound->Step();
        }
        break;
    case CommandKind::Attack:
        Yaz(name + ": " + NameOfShort(command.TargetId) + BattleTexts::Struck);
        VurusOldu(command.UnitId, command.TargetId.value_or(std::string()));
        break;
    default: Yaz(name + ": " + BattleTexts::Waited); break;
    }
}

// New lines go in front and the oldest falls off the back past LogLimit, which is the order
// DrawLog prints them in. A line carries the round of the last refreshed model, or T0 without a
// model.
void BattleView::Yaz(const std::string& line) {
    const int32_t round = _model ? _model->Round : 0;
    _log.push_front(std::string("T").append(std::to_string(round)).append("  ").append(line));
    if (_log.size() > LogLimit) {
        _log.pop_back();
    }
}

std::string BattleView::NameOfShort(const std::optional<std::string>& unitId) const {
    if (!unitId || !_model) {
        return "?";
    }
    for (const Presentation::UnitView& unit : _model->Units) {
        if (unit.Id == *unitId) {
            return unit.Name;
        }
    }
    return *unitId;
}

void BattleView::VurusOldu(const std::string& unitId, const std::string& targetId) {
    VurusIzi(unitId, targetId);
    if (_sound != nullptr) {
        _sound->Hit(IsRanged(Core::Roster::ByName(NameOfShort(unitId))));
    }
}

void BattleView::VurusIzi(const std::string& attackerId, const std::string& targetId) {
    const auto attacker = _unitObjects.find(attackerId);
    const auto target = _unitObjects.find(targetId);
    if (attacker == _unitObjects.end() || target == _unitObjects.end()) {
        return;
    }
    const glm::vec3 lift{0.0f, BeamHeight, 0.0f};
    AttackBeam beam;
    beam.Line = &_root->AddChild("Beam");
    beam.Color = BattleColors::BeamColour(Core::Roster::ByName(NameOfShort(attackerId)));
    beam.Life = BeamSeconds;
    // The beam and the hit wait for the strike after the anticipation.
    beam.Delay = ImpactSeconds;
    beam.Line->SetActive(false);
    target->second.IncomingIn = ImpactSeconds;
    UnitVisual& striker = attacker->second;
    const glm::vec3 toward = target->second.TargetPosition - striker.TargetPosition;
    if (glm::length(toward) > 0) {
        striker.LungeToward = glm::normalize(toward);
        striker.Lunge = LungeSeconds;
    }
    Host::LineRenderer& line = beam.Line->AddLineRenderer();
    line.Start = attacker->second.Root->LocalPosition() + lift;
    line.End = target->second.Root->LocalPosition() + lift;
    line.StartWidth = BeamStartWidth;
    line.EndWidth = BeamEndWidth;
    line.Tint = beam.Color;
    _beams.push_back(beam);
}

void BattleView::ApplyRemoteCommands(std::span<const BattleCommand> commands) {
    if (!_presenter) {
        return;
    }
    for (const BattleCommand& command : commands) {
        if (_presenter->ApplyRemote(command) != Core::ActionResult::Ok) {
            continue; // refused: silent and unlogged, and the next command still applies
        }
        // Both sides' moves, as this board applies them.
        Kaydet(command);
    }
    Refresh();
}

// Reports a match when there is nothing to compare, so only a real difference between the two
// states gives false.
bool BattleView::FingerprintMatches(const std::string& serverFingerprint) const {
    return !_battle || serverFingerprint.empty() ||
           Core::BattleCommandExtensions::StateFingerprint(*_battle) == serverFingerprint;
}

void BattleView::ReportFinish(bool surrendered) {
    if (_finishReported || !_presenter) {
        return;
    }
    // Set before the callback runs, so a callback that leads back here cannot report twice. Update
    // calls this on each frame after the end, and a surrender that comes later is ignored as well.
    _finishReported = true;
    const TranscriptCallback& callback = surrendered ? _onSurrender : _onFinished;
    if (callback) {
        callback(_presenter->Transcript());
    }
}

} // namespace Quorvane::BattleScene
