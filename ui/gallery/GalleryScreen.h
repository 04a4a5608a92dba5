#pragma once

#include <array>
#include <string_view>

#include "host/ui/Element.h"

// One screen that shows every toolkit builder on the atmosphere background, for the eye and for
// screenshot checks: the button presets in every state, input fields, a framed card, a scroll
// list, a scroll grid and every icon.
namespace Quorvane::Ui::Gallery {

// The button rows, each shown in every state; a button is named Row + "-" + State.
inline constexpr std::array<std::string_view, 4> ButtonRows = {"Primary", "Secondary", "Ghost", "Neon"};
inline constexpr std::array<std::string_view, 5> ButtonStates = {"Normal", "Highlighted", "Pressed", "Selected",
                                                                 "Disabled"};

// Builds the gallery into `root` (the canvas's root element).
void BuildGallery(Host::Ui::Element& root);

} // namespace Quorvane::Ui::Gallery
