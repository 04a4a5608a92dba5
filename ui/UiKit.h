#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/Texture.h"
#include "host/ui/Element.h"
#include "ui/SpriteCache.h"

namespace Quorvane::Audio {
class UiSound;
}

// The element builders every screen is made of. Each builder adds its element as the last child
// of `parent` at the moment of the call, adds its own children in a fixed order (later children
// draw over earlier ones) and returns the element; its capabilities are reached with
// `element.Get<...>()`, its motion components with `element.GetBehaviour<...>()`. The builders keep
// no state: sprites come from the sprite cache and button cues from the bound sound service.
//
// Sizes are in units of the 1080-high root layer; one sprite pixel covers one unit.
namespace Quorvane::Ui::UiKit {

using Host::Color;
using Host::TextAlign;
using Host::Ui::Element;
using Host::Ui::Padding;
using Action = std::function<void()>;

// Anchor and pivot points, as fractions of a rectangle's width and height from its lower-left
// corner.
namespace Anchor {
inline constexpr glm::vec2 TopLeft{0, 1};
inline constexpr glm::vec2 TopCentre{0.5f, 1};
inline constexpr glm::vec2 TopRight{1, 1};
inline constexpr glm::vec2 LeftMiddle{0, 0.5f};
inline constexpr glm::vec2 Middle{0.5f, 0.5f};
inline constexpr glm::vec2 RightMiddle{1, 0.5f};
inline constexpr glm::vec2 BottomCentre{0.5f, 0};
} // namespace Anchor

// The sound service whose tap cues the buttons play, read at each click. The shell binds its one
// instance at start (and unbinds it before destroying it); while none is bound, buttons are silent.
void BindSound(Audio::UiSound* sound);
Audio::UiSound* BoundSound();

// Primitives.

Element& Rect(std::string name, Element& parent);
// A flat rectangle (an image without a sprite).
Element& Panel(std::string name, Element& parent, const Color& color);
// A text label that lets touches through to what lies below.
Element& Label(std::string name, Element& parent, std::string text, float size, const Color& color,
               TextAlign align = TextAlign::MiddleLeft);
// An image tinted `tint` (white when absent) showing the whole `texture`, or a flat rectangle.
Element& Picture(std::string name, Element& parent, std::shared_ptr<Host::Texture> texture = nullptr,
                 std::optional<Color> tint = std::nullopt);
// A `size` x `size` picture of `sprite` keeping its shape, not hit-testable; with no sprite the
// image is disabled (invisible).
Element& Icon(std::string name, Element& parent, SpritePtr sprite, const Color& color, float size);

// Placement.

// Fills the parent, inset by `padding` on every side.
void Stretch(Element& rect, float padding = 0);
// Anchors both corners and the pivot at the parent's middle, with the given size.
void Center(Element& rect, float width, float height);
// Sets both anchors, the pivot (the top-left corner unless given), the anchored position and the
// size, in that order.
void Place(Element& rect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size,
           std::optional<glm::vec2> pivot = std::nullopt);
// A full-width strip of `height` along the parent's top edge.
void TopBar(Element& rect, float height);
// A full-width strip of `height` along the parent's bottom edge.
void BottomBar(Element& rect, float height);
// "SafeArea": the parent filled, then kept inside the screen's safe area. Screens are built in it.
Element& SafeArea(Element& parent);

// Layout.

// A vertical stack: children take the full width and keep their own heights.
Host::Ui::StackLayout& Column(Element& rect, float spacing = 16, Padding padding = {},
                              TextAlign align = TextAlign::UpperLeft);
// A horizontal stack: children take their layout widths and the full height.
Host::Ui::StackLayout& Row(Element& rect, float spacing = 16, Padding padding = {},
                           TextAlign align = TextAlign::MiddleLeft);
// Fixed cells aligned upper-centre.
Host::Ui::GridLayout& Grid(Element& rect, glm::vec2 cell, glm::vec2 spacing);
// Minimum and preferred height `height` (reusing the layout size already there), and the
// element's own height.
Host::Ui::LayoutSize& FixedHeight(Element& rect, float height);
// FixedHeight plus minimum and preferred width `width`.
Host::Ui::LayoutSize& FixedSize(Element& rect, float width, float height);

// Scroll lists: vertical, elastic, with inertia. Both return the content element to add rows to;
// the content grows with its rows.
Element& Scroll(std::string name, Element& parent, float spacing = 12);
Element& ScrollGrid(std::string name, Element& parent, glm::vec2 cell, glm::vec2 spacing);
// Puts the content of a Scroll or ScrollGrid back at its top and stops it moving: a page that
// shows another subject starts at its top.
void ScrollToTop(Element& content);

// Cards and frames. The frames fill their parent, take no touches and stay out of its layout.

// A rounded rectangle of corner `radius`, with an outline of the same radius when `border` is given.
Element& Card(std::string name, Element& parent, const Color& fill, std::optional<Color> border = std::nullopt,
              int32_t radius = 16);
// "Border": a two-unit rounded outline.
Element& Border(Element& parent, const Color& color, int32_t radius = 16);
// "Neon": a glowing two-unit frame, enlarged by `glow` on every side so the glow falls outside.
Element& NeonBorder(Element& parent, const Color& color, int32_t radius = 16, int32_t glow = 6);
// "Brackets": four L-shaped corners `length` long whatever the element's size.
Element& Brackets(Element& parent, const Color& color, int32_t length = 22);

// Buttons, 96 high (the width is the caller's or the layout's). The button's sound plays before
// `onClick`.

// The cue of a button that can be either: the secondary tap, or the tab switch for a tab.
enum class Cue { Secondary, Tab };

// The state tints of rows that act as buttons.
Host::Ui::TintSet TouchColours();
// A flat button (SurfaceRaised unless `background` is given) with the secondary tap cue.
Element& Button(std::string name, Element& parent, std::string text, Action onClick,
                std::optional<Color> background = std::nullopt, float size = 30, Cue cue = Cue::Secondary);
// Accent fill, the primary tap cue.
Element& PrimaryButton(std::string name, Element& parent, std::string text, Action onClick, float size = 30);
// Raised fill with an outline, the secondary tap cue.
Element& SecondaryButton(std::string name, Element& parent, std::string text, Action onClick, float size = 30);
// Transparent with an outline and a soft caption; it still takes touches.
Element& GhostButton(std::string name, Element& parent, std::string text, Action onClick, float size = 24);
// A dark button under a neon frame of `tint` (Accent when absent) that flashes when pressed.
Element& NeonButton(std::string name, Element& parent, std::string text, Action onClick,
                    std::optional<Color> tint = std::nullopt, float size = 24, Cue cue = Cue::Secondary);

// Input fields, 96 high; the outline turns to the accent while the field has focus. Both return
// the element carrying the input field.
Element& Input(std::string name, Element& parent, std::string placeholder, bool password = false);
// `name` + "Field": the caption `label` above an Input named `name`, 124 high in all.
Element& Field(std::string name, Element& parent, std::string label, std::string placeholder, bool password = false);
// Changes the caption of a Field's input; nothing happens when there is none.
void SetFieldLabel(Element* field, std::string_view label);

// The layered background of a screen: the key art under a scrim when `anahtarGorsel` is given,
// else a gradient, a faint grid and a soft glow of `glow`; then the vignette over either.
void Atmosphere(Element& root, const Color& glow, const SpritePtr& anahtarGorsel = nullptr);

} // namespace Quorvane::Ui::UiKit
