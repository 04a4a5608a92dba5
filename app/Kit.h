#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "host/app/Application.h"
#include "host/gfx/Color.h"
#include "host/gfx/Sprite.h"
#include "host/ui/Element.h"

namespace Quorvane::Audio {
class UiSound;
}

namespace Quorvane::App {

using Host::Color;
using Host::Ui::Element;

// Fades an element in (and slides it sideways by `Kayma`) every time it becomes visible.
class Reveal {
public:
    explicit Reveal(Element& target);

    float Sure = 0.28f;    // seconds
    float Kayma = 0;       // units along x at the start of the slide
    float Gecikme = 0;     // seconds before the fade starts

    // Restarts the animation without hiding the element.
    void Oynat();
    void Tick(float unscaledDelta);
    float Opacity() const;
    const Element& Target() const { return _target; }

private:
    void Apply();

    Element& _target;
    glm::vec2 _rest{0, 0};
    bool _captured = false;
    bool _wasShown = false;
    float _t = 0;
};

// The builders every screen is made of, and the small per-frame behaviours they attach (reveals,
// focus outlines, the safe-area fit). Screens are built once and live for the run, so the
// behaviours keep plain pointers to their elements.
class Kit {
public:
    Kit(Audio::UiSound& sound, const Host::Application& app);
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;
    ~Kit();

    // Placement.
    static void Stretch(Element& rect, float padding = 0);
    static void FixedHeight(Element& rect, float height);
    static void FixedSize(Element& rect, float width, float height);
    static void Column(Element& rect, float spacing = 16, Host::Ui::Padding padding = {},
                       Host::TextAlign align = Host::TextAlign::UpperLeft);
    static void Row(Element& rect, float spacing = 16, Host::Ui::Padding padding = {},
                    Host::TextAlign align = Host::TextAlign::MiddleLeft);

    // Primitives.
    static Element& Rect(std::string name, Element& parent);
    static Element& Panel(std::string name, Element& parent, Color color);
    static Element& Label(std::string name, Element& parent, std::string text, float size, Color color,
                          Host::TextAlign align = Host::TextAlign::MiddleLeft);
    // A picture covering its sprite; none: a flat white rectangle (usually hidden by the caller).
    static Element& Picture(std::string name, Element& parent, std::shared_ptr<Host::Sprite> sprite,
                            Color tint = {1, 1, 1, 1});
    static Element& Card(std::string name, Element& parent, Color fill, std::optional<Color> border, int radius = 16);
    static Element& Border(Element& parent, Color color, int radius = 16);

    // Buttons; each plays its tap sound before `onClick`.
    Element& PrimaryButton(std::string name, Element& parent, std::string text, std::function<void()> onClick,
                           float size = 30);
    Element& GhostButton(std::string name, Element& parent, std::string text, std::function<void()> onClick,
                         float size = 24);

    // A captioned input field ("<name>Field" holding "Label" and the input `name`).
    Host::Ui::InputField& Field(std::string name, Element& parent, std::string label, std::string placeholder,
                                bool password = false);
    static void SetFieldLabel(Host::Ui::InputField& field, const std::string& label);

    // The safe-area rectangle that parents every screen.
    Element& SafeArea(Element& parent);
    // The layered screen background: key art when there is some, else gradient, grid and glow;
    // a vignette over either.
    static void Atmosphere(Element& root, Color glow, std::shared_ptr<Host::Sprite> keyArt);

    Reveal& AddReveal(Element& target, float kayma = 0, float gecikme = 0, float sure = 0.28f);

    // The behaviours' frame: reveals, focus outlines, the safe-area fit.
    void Tick(float unscaledDelta);

private:
    struct FocusRing;
    struct SafeAreaFit;

    Element& StyledButton(std::string name, Element& parent, std::string text, std::function<void()> onClick,
                          Color fill, std::optional<Color> border, Color ink, float size, std::function<void()> ses);

    Audio::UiSound& _sound;
    const Host::Application& _app;
    std::vector<std::unique_ptr<Reveal>> _reveals;
    std::vector<FocusRing> _focusRings;
    std::vector<SafeAreaFit> _safeAreas;
};

} // namespace Quorvane::App
