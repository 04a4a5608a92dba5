#include "app/RevealCelebration.h"

#include "host/ui/Capabilities.h"
#include "host/ui/Element.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::App {

namespace {

constexpr float ScaleInSeconds = 0.3f;
constexpr float StartScale = 0.55f;

struct TierLook {
    float Overshoot;  // ease-out-back's strength: how far past full size the picture swings
    float GlowPeak;   // the glow's opacity at its flare
    float GlowRest;   // and once it has settled
    float BurstAlpha; // the rays' opacity at rest (twice this at the flare)
    float BurstScale; // the rays' final size, relative to their box
    float BurstSpin;  // degrees the rays turn over the celebration
};

constexpr TierLook Looks[] = {
    {0.8f, 0.45f, 0.18f, 0.0f, 0.7f, 0},
    {1.6f, 0.8f, 0.35f, 0.22f, 0.9f, 40},
    {2.6f, 1.0f, 0.55f, 0.4f, 1.15f, 90},
};

float EaseOutBack(float x, float overshoot) {
    const float u = x - 1;
    return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
}

float EaseOutCubic(float x) { return 1 - std::pow(1 - x, 3.0f); }

} // namespace

void RevealCelebration::Play(RevealTier tier, const Host::Color& colour) {
    _tier = tier;
    _colour = colour;
    _t = 0;
    Apply();
}

void RevealCelebration::OnShown(const Host::Ui::BehaviourFrame&) {
    _t = 0;
    Apply();
}

void RevealCelebration::Tick(const Host::Ui::BehaviourFrame& frame) {
    if (_t < Seconds) {
        _t = std::min(Seconds, _t + frame.Clock.UnscaledDeltaTime());
        Apply();
    }
}

void RevealCelebration::Apply() {
    const TierLook& look = Looks[std::clamp(int32_t(_tier), 0, 2)];
    const float scaleIn = std::min(1.0f, _t / ScaleInSeconds);
    const float scale = StartScale + (1 - StartScale) * EaseOutBack(scaleIn, look.Overshoot);
    Target().SetScale({scale, scale});

    // The flare peaks as the picture lands, then eases down to its rest over the rest of the time.
    const float settle = std::clamp((_t - ScaleInSeconds) / (Seconds - ScaleInSeconds), 0.0f, 1.0f);
    const float flare = _t < ScaleInSeconds ? EaseOutCubic(scaleIn) : 1 - EaseOutCubic(settle);
    if (_glow != nullptr) {
        const float alpha =
            _t < ScaleInSeconds ? look.GlowPeak * flare : look.GlowRest + (look.GlowPeak - look.GlowRest) * flare;
        _glow->Get<Host::Ui::Image>()->Tint = {_colour.R, _colour.G, _colour.B, alpha};
        _glow->SetScale(glm::vec2(0.6f + 0.4f * EaseOutCubic(scaleIn)));
    }
    if (_burst != nullptr) {
        const float grown = EaseOutCubic(std::min(1.0f, _t / Seconds));
        _burst->Get<Host::Ui::Image>()->Tint = {_colour.R, _colour.G, _colour.B, look.BurstAlpha * (1 + flare)};
        _burst->SetScale(glm::vec2(look.BurstScale * (0.4f + 0.6f * grown)));
        _burst->SetRotation(look.BurstSpin * grown);
    }
}

} // namespace Quorvane::App
