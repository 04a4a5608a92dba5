#pragma once

#include "host/ui/Canvas.h"

namespace Quorvane::Host::Ui {

// Builds one screen that shows every capability of the interface layer: the three weights with
// the Turkish letters, rich text, upper case, character spacing, wrapping and auto-size, buttons in
// each state, input fields (a focused password among them), a scroll list of 50 rows, a grid,
// nine-slice and tiled sprites, preserve-aspect, group opacity and a turned element.
void BuildGallery(Canvas& canvas);

} // namespace Quorvane::Host::Ui
