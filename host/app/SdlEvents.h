#pragma once

#include <optional>

#include <SDL2/SDL_keycode.h>
#include <glm/vec2.hpp>

#include "host/input/Input.h"

namespace Quorvane::Host {

// How SDL's events become the runtime's input.

// A mouse position in whole window points from the top-left corner, in drawable pixels from the
// lower-left corner (which also covers HiDPI, where a point is several pixels). A point stands
// for the middle of its square, so the window's top row lies just inside the screen, not on its
// upper edge.
glm::vec2 PixelsFromWindowPoint(int x, int y, glm::ivec2 windowSize, glm::ivec2 drawableSize);
// A finger position (0-1 across the window from the top-left corner) in the same pixels.
glm::vec2 PixelsFromFinger(float x, float y, glm::ivec2 drawableSize);

// The modifier keys in an SDL modifier state (either Shift, either Ctrl).
Modifiers ModifiersFromSdl(Uint16 modifiers);

// The game's key for an SDL key event, if it is one of them. Ctrl+V and Shift+Insert are Paste.
// Releasing V or Insert always releases Paste, whatever is held by then, so a paste whose Ctrl
// went up first does not stay held.
std::optional<Key> KeyFromSdl(SDL_Keycode code, Uint16 modifiers, bool down);

} // namespace Quorvane::Host
