#pragma once

#include <glm/vec2.hpp>

#include "host/gfx/Color.h"
#include "host/ui/Behaviour.h"
#include "host/ui/Element.h"

// The interface's motion and fit to the device, all on unscaled time (real seconds, whatever the
// game speed): a fade (and slide) each time an element is shown, the neon flash of a pressed
// button, the focus outline of an input field and the safe-area fit of the screens' container.
// Each is a behaviour of its element (Element::GetBehaviour<Reveal>() and so on), run by the
// canvas every frame and destroyed with the element.
namespace Quorvane::Ui {

using Host::Ui::BehaviourFrame;
using Host::Ui::ScreenInfo;

// Fades its element in (and slides it along x from `Kayma` to its resting place) every time it is
// shown, with an ease-out cubic over `Sure` seconds after `Gecikme` seconds.
class Reveal final : public Host::Ui::Behaviour {
public:
    using Behaviour::Behaviour;

    // The element's Reveal with these settings, added (with a group opacity) when it has none.
    static Reveal& Ekle(Host::Ui::Element& hedef, float kayma = 0, float gecikme = 0, float sure = 0.28f);
    // Plays the animation again from its start, without hiding the element.
    void Oynat();

    float Sure = 0.28f;
    float Kayma = 0;
    float Gecikme = 0;

private:
    void OnShown(const BehaviourFrame&) override;
    void Tick(const BehaviourFrame& frame) override;
    void Apply();

    glm::vec2 _rest{0, 0};
    bool _restCaptured = false;
    float _t = 0;
};

// Flashes a neon frame to its hot colour when its button is pressed and lets it fade back to the
// idle colour, quadratically, in FadeSeconds.
class NeonTouch final : public Host::Ui::Behaviour {
public:
    static constexpr float FadeSeconds = 0.16f;

    NeonTouch(Host::Ui::Element& button, Host::Ui::Element& border);

    // Attaches to the button `hedef` the flash of `border` (an image in the button's subtree) and
    // shows the idle colour at once. Null, and nothing attached, when either is missing.
    static NeonTouch* Ekle(Host::Ui::Element* hedef, Host::Ui::Element* border, const Host::Color& idle,
                           const Host::Color& hot);

    // Shows the hot colour; it fades from the next frame on.
    void Press();
    const Host::Color& Idle() const { return _idle; }
    const Host::Color& Hot() const { return _hot; }

private:
    void Tick(const BehaviourFrame& frame) override;
    void OnShown(const BehaviourFrame& frame) override { Tick(frame); }
    // The frame's image, while the frame still belongs to the button.
    Host::Ui::Image* Frame() const;

    Host::Ui::Element* _border;
    Host::Color _idle, _hot;
    float _life = 0;
    // Pressed since the last frame: the frame of the press shows the flash at full.
    bool _freshPress = false;
};

// Blends an input field's outline from the line colour to the accent while the field has focus,
// and back, linearly over GecisSuresi.
class FocusRing final : public Host::Ui::Behaviour {
public:
    static constexpr float GecisSuresi = 0.14f;

    using Behaviour::Behaviour;

    // Binds the field and its outline, both in this element's subtree (usually the field itself
    // and its "Border").
    void Kur(Host::Ui::Element* alan, Host::Ui::Element* cerceve);
    float Blend() const { return _t; }

private:
    void Tick(const BehaviourFrame& frame) override;
    void OnShown(const BehaviourFrame& frame) override { Tick(frame); }

    Host::Ui::Element* _alan = nullptr;
    Host::Ui::Element* _cerceve = nullptr;
    float _t = 0;
};

// Keeps its element over the screen's safe area (free of notches and rounded corners): its
// anchors follow the safe area and its edge offsets stay zero. It fits whenever it is shown, and
// again whenever the safe area or the screen size changes.
class SafeAreaFitter final : public Host::Ui::Behaviour {
public:
    using Behaviour::Behaviour;

private:
    void OnShown(const BehaviourFrame& frame) override { Apply(frame.Screen); }
    void Tick(const BehaviourFrame& frame) override;
    void Apply(const ScreenInfo& screen);

    ScreenInfo _applied;
};

} // namespace Quorvane::Ui
