#pragma once

#include <cstdint>
#include <vector>

#include "host/gfx/DrawList.h"
#include "host/ui/Capabilities.h"

namespace Quorvane::Host::Ui {

// Everything an image's quads are computed from, but the clip (which the draw list keeps per run
// of quads, not in the vertices): equal keys give the same vertices.
struct DrawnImageKey {
    float RectMin[2] = {0, 0}, RectMax[2] = {0, 0};
    float Scale = 0;
    uint32_t Rgba = 0;
    const Sprite* Picture = nullptr;
    const Texture* Source = nullptr;
    int32_t SourceWidth = 0, SourceHeight = 0;
    float SpriteRect[4] = {0, 0, 0, 0}, Border[4] = {0, 0, 0, 0};
    float PixelsPerUnit = 0, Multiplier = 0;
    ImageMode Mode = ImageMode::Simple;
    bool PreserveAspect = false;
    bool operator==(const DrawnImageKey&) const = default;
};

// The quads an untransformed image was last drawn with, appended again as they are while nothing
// they come from changed: most images of a frame are the last frame's.
struct DrawnImage {
    DrawnImageKey Key;
    bool Valid = false;
    float Bounds[4] = {0, 0, 0, 0}; // in window pixels, to leave it out when clipped away
    std::vector<Vertex2D> Vertices;
};

} // namespace Quorvane::Host::Ui
