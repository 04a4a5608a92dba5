#pragma once

#include "host/gfx/DrawList.h"
#include "host/gfx/Image.h"

namespace Quorvane::Host {

// Draws a draw list into a CPU image the way the GPU renderer does (straight alpha blending,
// bilinear sampling, scissor clips), so the interface can be looked at and checked without a GPU.
// Every draw-list quad is a parallelogram (rectangles, turned or not), which is all it handles.
void RasterizeDrawList(const DrawList& list, Image& target);

} // namespace Quorvane::Host
