#pragma once

#include <optional>

#include <SDL2/SDL_keycode.h>

#include "host/input/Input.h"

namespace Quorvane::Host {

// The modifier keys in an SDL modifier state (either Shift, either Ctrl).
Modifiers ModifiersFromSdl(Uint16 modifiers);

// The game's key for an SDL key event, if it is one of them. Ctrl+V and Shift+Insert are Paste.
// Releasing V or Insert always releases Paste, whatever is held by then, so a paste whose Ctrl
// went up first does not stay held.
std::optional<Key> KeyFromSdl(SDL_Keycode code, Uint16 modifiers, bool down);

} // namespace Quorvane::Host
