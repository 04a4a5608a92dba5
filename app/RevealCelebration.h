#pragma once

#include "host/gfx/Color.h"
#include "host/ui/Behaviour.h"

#include <cstdint>

namespace Quorvane::App {

// How grand a reveal's celebration is: a currency a small pop, a rare find or fragments a glow and
// a burst, a legendary item or a whole character the largest of each.
enum class RevealTier : int32_t { Small = 0, Rare = 1, Grand = 2 };

// The reward reveal's short celebration, a behaviour of the revealed picture: each time the
// picture is shown (or played again), it scales in from small with an overshoot, the glow behind
// it flares and settles, and the burst of rays turns and fades to a rest. All three grow with the
// tier; the whole celebration is over in `Seconds` and then stands still, the picture at its full
// size.
class RevealCelebration final : public Host::Ui::Behaviour {
public:
    using Behaviour::Behaviour;

    static constexpr float Seconds = 0.6f;

    // The glow and the burst of rays that go with the picture (elements with an image each).
    void Bind(Host::Ui::Element& glow, Host::Ui::Element& burst) {
        _glow = &glow;
        _burst = &burst;
    }
    // Starts the celebration of `tier` in `colour` from its beginning.
    void Play(RevealTier tier, const Host::Color& colour);

    RevealTier Tier() const { return _tier; }

private:
    void OnShown(const Host::Ui::BehaviourFrame&) override;
    void Tick(const Host::Ui::BehaviourFrame& frame) override;
    void Apply();

    Host::Ui::Element* _glow = nullptr;
    Host::Ui::Element* _burst = nullptr;
    RevealTier _tier = RevealTier::Small;
    Host::Color _colour{1, 1, 1, 1};
    float _t = 0;
};

} // namespace Quorvane::App
