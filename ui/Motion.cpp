/*
 * Drives small animations and the safe-area fit by recomputing element properties from a little
 * stored state on each tick. Each behaviour keeps a timer or a blend value, advances it by the
 * unscaled frame time and writes the resulting opacity, position, tint or anchors. Behaviours that
 * point at other elements look for them in their own subtree before following the pointer, with
 * one shared search.
 */
#include "ui/Motion.h"

#include <algorithm>
#include <utility>

#include "ui/UiTheme.h"

namespace Quorvane::Ui {

using Host::Color;
using Host::Ui::Element;
using Host::Ui::Image;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Depth-first search that compares addresses and does not follow `element` itself. A pointer to an
// element no longer in the tree, or a null one, is therefore simply not found.
bool InSubtree(const Element& root, const Element* element) {
    if (&root == element) {
        return true;
    }
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        if (InSubtree(root.Child(i), element)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Reveal

Reveal& Reveal::Ekle(Element& hedef, float kayma, float gecikme, float sure) {
    // Apply does nothing without a group opacity, so it is added along with the behaviour.
    hedef.Add<Host::Ui::GroupOpacity>();
    Reveal& reveal = hedef.AddBehaviour<Reveal>();
    reveal.Kayma = kayma;
    reveal.Gecikme = gecikme;
    reveal.Sure = sure;
    return reveal;
}

void Reveal::OnShown(const BehaviourFrame&) {
    // The resting place is taken once. Taken anew at each showing, it could be a position in the
    // middle of a slide, and the element would drift a little further each time.
    if (!_restCaptured) {
        _rest = Target().AnchoredPosition();
        _restCaptured = true;
    }
    _t = 0;
    Apply();
}

void Reveal::Oynat() {
    _t = 0;
    Apply();
}

void Reveal::Tick(const BehaviourFrame& frame) {
    // The step that crosses the end is still applied, with progress clamped to 1, so the element
    // lands on its resting place; after that nothing is written.
    if (_t < Sure + Gecikme) {
        _t += frame.Clock.UnscaledDeltaTime();
        Apply();
    }
}

void Reveal::Apply() {
    auto* group = Target().Get<Host::Ui::GroupOpacity>();
    if (group == nullptr) {
        return;
    }
    if (!_restCaptured) {
        // Played before it was ever shown: the element rests where it stands now.
        _rest = Target().AnchoredPosition();
        _restCaptured = true;
    }
    const float a = _t - Gecikme;
    const float p = a <= 0 ? 0.0f : (Sure > 0 ? Clamp01(a / Sure) : 1.0f);
    const float rest = 1 - p;
    // Ease-out cubic: halfway through, p is 0.5, the rest cubed is 0.125 and the opacity 0.875.
    // With a Kayma of 40 the element then stands 40 * 0.125 = 5 units from its place.
    group->Opacity = a <= 0 ? 0.0f : 1 - rest * rest * rest;
    // Without a slide the position is left alone, so other code may still move the element.
    if (Kayma != 0) {
        Target().SetAnchoredPosition({_rest.x + Kayma * (1 - group->Opacity), _rest.y});
    }
}

// NeonTouch

NeonTouch::NeonTouch(Element& button, Element& border) : Behaviour(button), _border(&border) {}

NeonTouch* NeonTouch::Ekle(Element* hedef, Element* border, const Color& idle, const Color& hot) {
    if (hedef == nullptr || border == nullptr || border->Get<Image>() == nullptr || !InSubtree(*hedef, border)) {
        return nullptr;
    }
    // Has to be read before AddBehaviour, after which the behaviour is there in either case. It
    // keeps a second call for the same button from chaining a second press listener.
    const bool fresh = hedef->GetBehaviour<NeonTouch>() == nullptr;
    NeonTouch& touch = hedef->AddBehaviour<NeonTouch>(*border);
    // A repeated call may bring another border, so the field is set here as well as in the
    // constructor.
    touch._border = border;
    touch._idle = idle;
    touch._hot = hot;
    touch._life = 0;
    border->Get<Image>()->Tint = idle;
    if (fresh) {
        // The press comes through the button's pointer listener; whatever listened before still
        // does, afterwards: it may destroy the button. The listener belongs to the button, so the
        // button is alive whenever the canvas delivers a press to it.
        auto& listener = hedef->Add<Host::Ui::PointerListener>();
        // The behaviour is looked up at press time rather than captured, so the listener holds no
        // pointer to it.
        listener.OnPress = [previous = listener.OnPress, hedef] {
            if (auto* touch = hedef->GetBehaviour<NeonTouch>()) {
                touch->Press();
            }
            if (previous) {
                previous();
            }
        };
    }
    return &touch;
}

Image* NeonTouch::Frame() const { return InSubtree(Target(), _border) ? _border->Get<Image>() : nullptr; }

void NeonTouch::Press() {
    _life = FadeSeconds;
    _freshPress = true;
    if (Image* frame = Frame()) {
        frame->Tint = _hot;
    }
}

void NeonTouch::Tick(const BehaviourFrame& frame) {
    // The exchange clears the flag and skips one tick, so a long frame right after the press
    // cannot swallow the flash.
    if (std::exchange(_freshPress, false) || _life <= 0) {
        return;
    }
    Image* image = Frame();
    if (image == nullptr) {
        return;
    }
    _life -= frame.Clock.UnscaledDeltaTime();
    // With 0.08 of 0.16 seconds left the fraction is 0.5 and the weight of the hot colour 0.25.
    // The last step may take _life below zero; the clamp then gives exactly the idle colour.
    const float left = Clamp01(_life / FadeSeconds);
    image->Tint = UiTheme::Lerp(_idle, _hot, left * left);
}

// FocusRing

void FocusRing::Kur(Element* alan, Element* cerceve) {
    _alan = alan;
    _cerceve = cerceve;
}

void FocusRing::Tick(const BehaviourFrame& frame) {
    // Before Kur both pointers are null, the search fails and the tick does nothing.
    if (!InSubtree(Target(), _alan) || !InSubtree(Target(), _cerceve)) {
        return;
    }
    const auto* field = _alan->Get<Host::Ui::InputField>();
    Image* outline = _cerceve->Get<Image>();
    if (field == nullptr || outline == nullptr) {
        return;
    }
    const float target = field->Focused ? 1.0f : 0.0f;
    const float step = frame.Clock.UnscaledDeltaTime() / GecisSuresi;
    // Moves toward the target without passing it. A frame of 0.014 seconds is a step of 0.1, and a
    // change of focus halfway turns back from the current blend instead of jumping.
    _t = _t < target ? std::min(target, _t + step) : std::max(target, _t - step);
    outline->Tint = UiTheme::Lerp(UiTheme::Line, UiTheme::Accent, Clamp01(_t));
}

// SafeAreaFitter

void SafeAreaFitter::Tick(const BehaviourFrame& frame) {
    if (!(frame.Screen == _applied)) {
        Apply(frame.Screen);
    }
}

void SafeAreaFitter::Apply(const ScreenInfo& screen) {
    // Guards the divisions below. Returning before _applied is set leaves a usable size to be
    // fitted on a later tick.
    if (screen.Width <= 0 || screen.Height <= 0) {
        return;
    }
    _applied = screen;
    const float w = float(screen.Width), h = float(screen.Height);
    const Host::ScreenRect& area = screen.SafeArea;
    // Anchors are fractions of the screen: on 1000 by 2000, an area at (0, 100) of 1000 by 1800
    // gives (0, 0.05) to (1, 0.95).
    Target().SetAnchors({area.X / w, area.Y / h}, {(area.X + area.Width) / w, (area.Y + area.Height) / h});
    Target().SetOffsetMin({0, 0});
    Target().SetOffsetMax({0, 0});
}

} // namespace Quorvane::Ui
