#pragma once

#include "app/ScreenServices.h"
#include "app/ScreenText.h"
#include "core/Units.h"
#include "host/gfx/Sprite.h"
#include "host/ui/Capabilities.h"

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace Quorvane::App {

// The small builders the screens and panels share, on top of the toolkit's.

// A screen root over the whole safe area, hidden until its screen shows.
Element& BuildScreenRoot(const char* name, Element& parent);
// The page of a screen that needs some height to show all it holds: stretched over the screen,
// and scrolling as a whole where the screen is shorter (a phone held sideways). Children are
// placed against its edges as against the screen's.
Element& TallPage(const char* name, Element& screen);
// At each refresh: the page is as tall as the screen, or `minHeight` where that is more.
void FitTallPage(Element& page, float minHeight);
// A label of fixed layout height, for the columns of the screens and panels.
Element& SizedLabel(const char* name, Element& parent, std::string text, float size, Color color, Host::TextAlign align,
                    float height);
Host::Ui::TextLabel& LabelOf(Element& element);
// A one-line label placed at `at` from its `anchor` corner of `parent`, `extent` large: a long
// name or line shrinks (down to 16) rather than running into its neighbour.
Host::Ui::TextLabel& ShrinkingLabel(const char* name, Element& parent, float size, Color color, glm::vec2 anchor,
                                    glm::vec2 at, glm::vec2 extent, Host::TextAlign align);
// The caption of a button made by the toolkit.
Host::Ui::TextLabel& CaptionOf(Element& button);
// Makes the first text label inside `button` single-line and self-sizing: the caption shrinks to
// fit its button on one line.
void NoWrap(Element& button);

// The class as the enumeration spells it: "Assassin", "Tank", "Sniper", "Hacker", "Mage".
const char* ClassName(Core::CharacterClass characterClass);

// A character's picture: the packaged portrait, or without one the class's sign (the one the
// battle's figures wear) on a backing of the class colour. Either keeps its shape; the backing
// fills what a wider box leaves beside a square portrait.
struct PortraitWidget {
    Host::Ui::Image* Picture = nullptr;
    Host::Ui::Image* Back = nullptr;
    bool StandIn = false;
    Core::CharacterClass Class = Core::CharacterClass::Assassin;
};
// "PortraitBack" and "Portrait" placed alike under `parent`, showing nothing yet.
PortraitWidget BuildPortrait(Element& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Shows `character` in the portrait: its packaged picture, else its stand-in.
void SetPortrait(PortraitWidget& portrait, SpriteLibrary& sprites, const Core::CharacterDefinition& character);
// Full colour while unlocked, grey while locked.
void TintPortrait(const PortraitWidget& portrait, bool unlocked);

// A wallet box: the icon `ikon` (or the sprite `cizim`) tinted `renk` and a value; returns the
// value's label.
Host::Ui::TextLabel& ParaKutusu(SpriteLibrary& sprites, Element& parent, const std::string& ikon, Color renk,
                                float genislik = 208, const std::shared_ptr<Host::Sprite>& cizim = nullptr);
// An icon with a number at (x, y) from the parent's top-left corner; returns the number's label.
Host::Ui::TextLabel& StatIkonu(SpriteLibrary& sprites, Element& parent, const std::string& icon, Color colour, float x,
                               float y);

// The parts of a modal panel that its builder fills.
struct ModalParts {
    Element& Root;
    Element& Card;
};
// A modal panel: black at `opacity` over the whole safe area, catching every touch behind it, with
// a centred card of `width` whose height follows its column; hidden until shown, fading in over
// `fade` seconds.
ModalParts BuildModal(const char* name, Element& parent, float opacity, float fade, float width, const Color& outline,
                      float spacing);

} // namespace Quorvane::App
