#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "host/input/Input.h"

namespace Quorvane::Host::Ui {

// The interface reads the runtime's keys (host/input): Backspace, Delete, Left, Right, Home, End,
// Tab (with Shift: backwards), Enter, Escape and Paste; it ignores the others.

// One frame of pointer input. Positions are window pixels with the origin at the lower-left
// corner. A press and a release within one frame (a quick tap) both count, press first.
struct PointerInput {
    glm::vec2 Position{0, 0};
    bool Present = false;  // a mouse over the window, or a finger down: hover applies
    bool Down = false;     // held at the end of the frame
    bool Pressed = false;  // went down during the frame
    bool Released = false; // went up during the frame
    glm::vec2 Wheel{0, 0}; // wheel steps; y > 0 turns the wheel away from the user (scrolls up)
};

// Everything the interface reads from the host in one frame. The host keeps one instance and
// clears it per frame, so its vectors keep their capacity.
struct UiInput {
    PointerInput Pointer;
    std::vector<KeyPress> Keys; // in the order they came
    std::string Text;           // UTF-8 typed this frame
};

} // namespace Quorvane::Host::Ui
