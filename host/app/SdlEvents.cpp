/*
 * Translates SDL positions, modifier bits and key codes into the runtime's own input values, using
 * only the arguments and keeping no state. Both position functions flip y, as SDL counts down from
 * the top.
 */
#include "host/app/SdlEvents.h"

#include <algorithm>

namespace Quorvane::Host {

glm::vec2 PixelsFromWindowPoint(int x, int y, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // At least 1, so a window of size zero does not divide by zero.
    const float scaleX = float(drawableSize.x) / float(std::max(windowSize.x, 1));
    const float scaleY = float(drawableSize.y) / float(std::max(windowSize.y, 1));
    // With an 800x600 window and a 1600x1200 drawable, point (0, 0) becomes (1, 1199).
    return {(float(x) + 0.5f) * scaleX, float(drawableSize.y) - (float(y) + 0.5f) * scaleY};
}

glm::vec2 PixelsFromFinger(float x, float y, glm::ivec2 drawableSize) {
    return {x * float(drawableSize.x), (1.0f - y) * float(drawableSize.y)};
}

Modifiers ModifiersFromSdl(Uint16 modifiers) { return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0}; }

std::optional<Key> KeyFromSdl(SDL_Keycode code, Uint16 modifiers, bool down) {
    const Modifiers held = ModifiersFromSdl(modifiers);
    switch (code) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape; // Android's back button
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_SPACE: return Key::Space;
    case SDLK_PASTE: return Key::Paste;
    // A press of V without Ctrl gives no key, but its release still gives Paste, so a Paste
    // release can come without a press before it.
    case SDLK_v: return !down || held.Ctrl ? std::optional(Key::Paste) : std::nullopt;
    case SDLK_INSERT: return !down || held.Shift ? std::optional(Key::Paste) : std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace Quorvane::Host
