/*
 * Draws a finished draw list into an image on the processor, without a graphics device. Each
 * command's indices are cut into quads, and for every pixel centre in a quad's bounds the position
 * is solved back into quad coordinates, which give the texture position. The sampled colour is
 * multiplied by the quad's tint and blended over what the target already holds. Because blending
 * reads the target, commands and quads must be drawn in list order.
 */
#include "host/ui_gallery/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::Host {

namespace {

struct Rgba {
    float R, G, B, A;
};

// Red is in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red.
Rgba Unpack(uint32_t packed) {
    return {float(packed & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f, float((packed >> 16) & 0xFF) / 255.0f,
            float(packed >> 24) / 255.0f};
}

// Repeating keeps the fraction, also below zero: 1.25 becomes 0.25 and -0.25 becomes 0.75.
float Wrap(float t, TextureWrap wrap) { return wrap == TextureWrap::Repeat ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f); }

Rgba Sample(const Texture* texture, float u, float v) {
    if (texture == nullptr || texture->Pixels().Empty()) {
        // White leaves the tint unchanged, so a quad without a texture comes out in its plain
        // colour.
        return {1, 1, 1, 1};
    }
    const Image& image = texture->Pixels();
    // Texel centres lie at halves, hence the shift: in a texture 4 wide, u = 0.125 hits texel 0
    // exactly, while u = 0.5 gives 1.5, an even mix of texels 1 and 2.
    const float x = Wrap(u, texture->Wrap()) * float(image.Width) - 0.5f;
    const float y = Wrap(v, texture->Wrap()) * float(image.Height) - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    Rgba sum{0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            // At the borders a neighbour can fall outside the image, such as -1 for u = 0;
            // clamping repeats the edge texel instead.
            const uint8_t* p = image.At(std::clamp(x0 + dx, 0, image.Width - 1), std::clamp(y0 + dy, 0, image.Height - 1));
            sum.R += weight * float(p[0]) / 255.0f;
            sum.G += weight * float(p[1]) / 255.0f;
            sum.B += weight * float(p[2]) / 255.0f;
            sum.A += weight * float(p[3]) / 255.0f;
        }
    }
    return sum;
}

// Expects a pixel inside the target, which the bounds in DrawQuad ensure. Colours are not
// premultiplied: white at alpha 0.5 over black gives 127.5, stored as 128. The result is always
// made opaque.
void Blend(Image& target, int x, int y, const Rgba& c) {
    uint8_t* p = target.At(x, y);
    const auto mix = [&](uint8_t& channel, float source) {
        channel = uint8_t(std::lround(std::clamp(source * c.A + float(channel) / 255.0f * (1 - c.A), 0.0f, 1.0f) * 255.0f));
    };
    mix(p[0], c.R);
    mix(p[1], c.G);
    mix(p[2], c.B);
    p[3] = 255;
}

void DrawQuad(const Vertex2D* v, const Texture* texture, const ClipRect& clip, Image& target) {
    // The quad as origin + s * edgeS + t * edgeT, s and t in [0, 1).
    const float ex = v[1].X - v[0].X, ey = v[1].Y - v[0].Y;
    const float fx = v[3].X - v[0].X, fy = v[3].Y - v[0].Y;
    // The signed area of the parallelogram. Near zero the quad has collapsed and the divisions
    // below would fail; a negative value is fine, as the sign cancels out for either winding.
    const float determinant = ex * fy - ey * fx;
    if (std::fabs(determinant) < 1e-6f) {
        return;
    }
    float minX = std::min({v[0].X, v[1].X, v[2].X, v[3].X}), maxX = std::max({v[0].X, v[1].X, v[2].X, v[3].X});
    float minY = std::min({v[0].Y, v[1].Y, v[2].Y, v[3].Y}), maxY = std::max({v[0].Y, v[1].Y, v[2].Y, v[3].Y});
    // The ends are exclusive, and cutting to the target and the clip here keeps every write in
    // range; if nothing is left, the loops do not run.
    int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(target.Width, int(std::ceil(maxX)));
    int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(target.Height, int(std::ceil(maxY)));
    if (clip.Enabled) {
        x0 = std::max(x0, clip.X), y0 = std::max(y0, clip.Y);
        x1 = std::min(x1, clip.X + clip.Width), y1 = std::min(y1, clip.Y + clip.Height);
    }
    // One tint, from the first corner, serves the whole quad.
    const Rgba tint = Unpack(v[0].Rgba);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = float(x) + 0.5f - v[0].X, py = float(y) + 0.5f - v[0].Y;
            const float s = (px * fy - py * fx) / determinant;
            const float t = (ex * py - ey * px) / determinant;
            // The half-open range gives a pixel centre on an edge shared by two quads to just one
            // of them, so translucent neighbours show no seam of double blending.
            if (s < 0 || s >= 1 || t < 0 || t >= 1) {
                continue;
            }
            // Corners 0, 1 and 3 define the mapping; corner 2 only widens the bounds, so the quad
            // is taken to be a parallelogram.
            const float u = v[0].U + s * (v[1].U - v[0].U) + t * (v[3].U - v[0].U);
            const float w = v[0].V + s * (v[1].V - v[0].V) + t * (v[3].V - v[0].V);
            const Rgba texel = Sample(texture, u, w);
            Blend(target, x, y, {texel.R * tint.R, texel.G * tint.G, texel.B * tint.B, texel.A * tint.A});
        }
    }
}

} // namespace

void RasterizeDrawList(const DrawList& list, Image& target) {
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    for (const DrawCommand& command : list.Commands()) {
        // Quads arrive as six indices: the first three name the lower-left, lower-right and
        // upper-right corners, the sixth the upper-left one.
        for (uint32_t i = command.FirstIndex; i + 6 <= command.FirstIndex + command.IndexCount; i += 6) {
            // The fourth and fifth indices are skipped, as the four corners are already known
            // without them.
            const Vertex2D corners[4] = {vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]],
                                         vertices[indices[i + 5]]};
            DrawQuad(corners, command.Source, command.Clip, target);
        }
    }
}

} // namespace Quorvane::Host
