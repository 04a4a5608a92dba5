#pragma once

#include <string_view>
#include <vector>

#include "host/gfx/Color.h"

namespace Quorvane::Host {

// One visible character of a label with the style its rich-text tags gave it.
struct StyledChar {
    char32_t CodePoint = 0;
    bool Bold = false;
    bool HasColor = false;
    Color Tint; // red, green and blue from a colour tag; alpha is the label's own
};

// Splits a label's text into styled characters. With `rich` set it understands `<b>`, `</b>`,
// `<color=#RRGGBB>` (also `#RRGGBBAA` and a quoted value) and `</color>`; tags nest, and a tag left
// open runs to the end of the text. Anything else in angle brackets, and a closing tag with
// nothing open, is shown as it stands so that a typo is visible rather than swallowed.
void ParseRichText(std::string_view text, bool rich, std::vector<StyledChar>& out);

} // namespace Quorvane::Host
