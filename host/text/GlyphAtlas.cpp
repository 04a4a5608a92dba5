/*
 * Rasterises glyphs with FreeType into one shared coverage texture and remembers where each one
 * lies. Glyph looks up the face, size and glyph index; on a miss it renders the bitmap, asks
 * Reserve for a place, copies the rows and marks that block changed. When the page is full,
 * Reserve has Grow double it or, at the largest height, Clear empty it, and both raise the
 * generation.
 */
#include "host/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "host/text/Font.h"

namespace Quorvane::Host {

namespace {

constexpr int32_t InitialHeight = 512;
constexpr int32_t Gap = 1; // keeps bilinear sampling from bleeding into a neighbour

// Coverage only: the renderer uploads it as white with that alpha.
Image BlankPage(int32_t height) { return Image(GlyphAtlas::Width, height, PixelFormat::Alpha8); }

} // namespace

GlyphAtlas::GlyphAtlas() : _texture(Texture::Create(BlankPage(InitialHeight))) {
    _texture->KeepPixels(); // glyphs are written into it long after its first draw
}

// The id is the face's position in a list that is only appended to, even by Clear, so keys built
// from it keep their meaning.
uint8_t GlyphAtlas::FaceId(const FontFace& face) {
    const auto found = std::find(_faces.begin(), _faces.end(), &face);
    if (found != _faces.end()) {
        return uint8_t(found - _faces.begin());
    }
    _faces.push_back(&face);
    return uint8_t(_faces.size() - 1);
}

// Coordinates are fractions of the current page size: a glyph at Y 256 has V0 0.5 on a page 512
// high and 0.25 once it is 1024 high.
void GlyphAtlas::SetUvs(AtlasGlyph& glyph) const {
    const float width = float(_texture->Width());
    const float height = float(_texture->Height());
    glyph.U0 = float(glyph.X) / width;
    glyph.U1 = float(glyph.X + glyph.Width) / width;
    glyph.V0 = float(glyph.Y) / height;
    glyph.V1 = float(glyph.Y + glyph.Height) / height;
}

// The returned reference lasts until Clear empties the map, which a later call for another glyph
// can cause; Grow changes its coordinates in place.
const AtlasGlyph& GlyphAtlas::Glyph(FontFace& face, uint32_t glyph, float pixelSize) {
    // A size of 13.3 becomes 53 quarters, that is 13.25 pixels. The clamp holds sizes between 1
    // and 1024 pixels.
    const auto quarterPixels = uint32_t(std::clamp(std::lround(pixelSize * 4.0f), 4L, 4L * 1024L));
    // The face id starts at bit 56, the size at bit 32, and the glyph index fills the low 32 bits.
    const uint64_t key = (uint64_t(FaceId(face)) << 56) | (uint64_t(quarterPixels) << 32) | glyph;
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) {
        return found->second;
    }

    AtlasGlyph placed;
    const FT_Face handle = face.Handle();
    // FreeType counts in 1/64 point, and at 72 dpi a point is a pixel, so a quarter pixel is 16
    // units: 53 quarters give 848.
    if (FT_Set_Char_Size(handle, 0, FT_F26Dot6(quarterPixels) * 16, 72, 72) == 0 &&
        FT_Load_Glyph(handle, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = handle->glyph->bitmap;
        placed.Width = int32_t(bitmap.width);
        placed.Height = int32_t(bitmap.rows);
        placed.Left = handle->glyph->bitmap_left;
        placed.Top = handle->glyph->bitmap_top;
        if (placed.Width > 0 && placed.Height > 0 &&
            Reserve(placed.Width + Gap, placed.Height + Gap, placed.X, placed.Y)) {
            // Fetched after Reserve, which may have replaced the page's pixels with a bigger or
            // blank image.
            Image& page = _texture->MutablePixels();
            // FreeType's rows run top to bottom; the page's row 0 is its bottom.
            for (int32_t row = 0; row < placed.Height; ++row) {
                const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                uint8_t* target = page.At(placed.X, placed.Y + placed.Height - 1 - row);
                std::memcpy(target, source, size_t(placed.Width));
            }
            // Only the glyph's block goes to the GPU again.
            _texture->MarkChanged({placed.X, placed.Y, placed.Width, placed.Height});
        } else {
            // A blank glyph such as a space, or one too large for the page, is stored with no
            // size, so it is not rendered again on each request.
            placed.Width = placed.Height = 0;
        }
    }
    SetUvs(placed);
    return _glyphs.emplace(key, placed).first->second;
}

// Fills the current shelf from left to right and opens a new one above its tallest glyph when the
// row is full.
bool GlyphAtlas::Reserve(int32_t width, int32_t height, int32_t& x, int32_t& y) {
    if (width > Width || height > MaxHeight) {
        return false;
    }
    if (_shelfX + width > Width) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    while (_shelfY + height > _texture->Height()) {
        if (_texture->Height() >= MaxHeight) {
            // After clearing, the shelf starts at 0, 0, and the size check at the top already
            // ensures that the block fits there.
            Clear();
            break;
        }
        Grow();
    }
    x = _shelfX;
    y = _shelfY;
    _shelfX += width;
    _shelfHeight = std::max(_shelfHeight, height);
    return true;
}

void GlyphAtlas::Grow() {
    const Image& old = _texture->Pixels();
    Image bigger = BlankPage(old.Height * 2);
    // The width stays the same, so one copy from the start leaves each glyph at its old X and Y.
    std::memcpy(bigger.Pixels.data(), old.Pixels.data(), old.Pixels.size());
    // The same texture object keeps serving: draw commands hold it by address.
    _texture->MutablePixels() = std::move(bigger);
    _texture->MarkChanged();
    for (auto& [key, glyph] : _glyphs) {
        SetUvs(glyph);
    }
    ++_generation;
}

void GlyphAtlas::Clear() {
    _glyphs.clear();
    _texture->MutablePixels() = BlankPage(_texture->Height());
    _texture->MarkChanged();
    _shelfX = _shelfY = _shelfHeight = 0;
    ++_generation;
}

} // namespace Quorvane::Host
