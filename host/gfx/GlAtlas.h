#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gfx/Texture.h"

namespace Quorvane::Host {

// Where a texture's pixels are for drawing: a GL texture, and the map from the texture's own
// coordinates (0-1) into it, u' = U0 + u * USpan. For a mesh, whose coordinates may leave 0-1, a
// texture in a page says how to bring them back as its own texture's wrap would: Repeat takes
// their fraction, else ClampMin and ClampMax hold them to the centres of the edge texels (as
// GL_CLAMP_TO_EDGE does; unbounded for a texture of its own).
struct TextureView {
    uint32_t Handle = 0;
    float U0 = 0, V0 = 0, USpan = 1, VSpan = 1;
    float ClampMinU = -1e9f, ClampMinV = -1e9f, ClampMaxU = 1e9f, ClampMaxV = 1e9f;
    bool Repeat = false;
};

// How a pixel format lies in a GL texture: RGBA, or coverage in a one-channel (red) texture.
uint32_t PixelLayout(PixelFormat format);
// Copies a block of an image into the bound texture of its layout at (x, y). Needs a current GLES 3
// context.
void UploadPixels(const Image& image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t x,
                  int32_t y);

// Shared GPU pages for the interface's many small RGBA textures (procedural sprites, icons,
// portraits; coverage such as the glyph atlas is a one-channel texture of its own), so that quads
// of different sprites, texts and plain rectangles are drawn in one call. A texture is copied into
// a page on its first draw, with a one-pixel border of what lies beyond its edge (its edge again,
// or the opposite edge for a repeating texture): bilinear sampling at its edge then reads what
// GL_CLAMP_TO_EDGE or GL_REPEAT would, so nothing drawn changes. The 2D list's coordinates stay
// within 0-1 (tiles are quads of their own), so they map into the page as they stand. Each page
// holds a small white square for untextured quads. Pages are packed on a skyline (each texture as
// low as it goes, so small ones fill the gaps beside large ones) and grow in height as needed
// (copied on the GPU, so no CPU image is kept); a page whose textures are all gone is packed again
// from the start. Before a page grows, and when a screen left behind still holds a growth step's
// room in it, the textures it holds that were not drawn lately and can be uploaded again (packaged
// pictures, which are decoded from the store again) leave it, and the rest are copied together
// into a page just tall enough: the pages hold what the screens show now, not every picture shown
// since start-up. Needs a current GLES 3 context for its whole life.
class GlAtlas {
public:
    static constexpr int32_t PageWidth = 2048;
    static constexpr int32_t MaxPageHeight = 2048;
    static constexpr int32_t MaxPages = 4;
    // Larger pictures (a full-screen logo) get a texture of their own.
    static constexpr int32_t MaxSide = 1024;

    GlAtlas();
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;
    ~GlAtlas();

    // Copies the texture into a page, or again after it changed. False when it does not go in one:
    // point-sampled or large textures, one that already has a texture of its own, or full pages.
    bool Place(const Texture& texture);
    // Where a placed texture is. Valid until the next Place, which may grow a page.
    TextureView View(const Texture& texture) const;
    // The white square of a page (1-based; 0 means the first), for untextured quads: every
    // coordinate maps to its centre.
    TextureView White(uint16_t page);

    // Counts the frames, so that a page can tell the textures of this frame from those of screens
    // no longer shown.
    void BeginFrame() { ++_frame; }
    // Marks a texture (or none) as drawn in this frame.
    void MarkDrawn(const Texture* texture) const {
        if (texture != nullptr) {
            texture->SetAtlasFrame(_frame);
        }
    }
    // Once this frame's textures are marked: a page whose textures not drawn for UnshownFrames
    // would free at least one growth step of rows is packed again without them, so a screen left
    // behind gives its pictures' room back even when no page has to grow.
    void LetGoOfUnshown();
    static constexpr uint64_t UnshownFrames = 60;
    void Release(const AtlasSlot& slot);
    // What the pages hold on the GPU, at 4 bytes a pixel.
    size_t Bytes() const;

private:
    // The skyline of a page's packed textures: from X, Width columns are taken up to row Y.
    struct SkylineStep {
        int32_t X = 0, Y = 0, Width = 0;
    };
    struct Page {
        uint32_t Handle = 0;
        int32_t Height = 0;
        std::vector<SkylineStep> Skyline;
        std::vector<const Texture*> Tenants;
    };

    static bool Accepts(const Texture& texture);
    bool Reserve(int32_t width, int32_t height, AtlasSlot& slot);
    bool ReserveIn(Page& page, int32_t width, int32_t height, int32_t& x, int32_t& y);
    static void RaiseSkyline(Page& page, int32_t x, int32_t width, int32_t top);
    static void ResetSkyline(Page& page);
    // Not drawn since before that frame, and able to be uploaded again.
    static bool Stale(const Texture& texture, uint64_t drawnBefore);
    // Lets the stale textures go and packs the rest into a new page; false when none is stale or
    // the rest do not fit.
    bool Compact(Page& page, uint64_t drawnBefore);
    static void FillWhite();
    void AddPage();
    void Grow(Page& page, int32_t height);
    void Upload(const AtlasSlot& slot, const Image& image, TextureWrap wrap, const ImageRegion& region);

    std::vector<Page> _pages;
    uint32_t _copyFramebuffer = 0;
    uint64_t _frame = 2;
    Page _packed;
    std::vector<const Texture*> _kept;
    std::vector<AtlasSlot> _places;
};

} // namespace Quorvane::Host
