#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/gfx/Texture.h"

namespace Quorvane::Host {

class FontFace;

// Where one rasterised glyph lies in the atlas and how it sits on the pen: Left and Top are the
// bitmap's offset in pixels from the pen position and the baseline (Top counts upward).
struct AtlasGlyph {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    int32_t Left = 0, Top = 0;
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
};

// Glyphs rasterised on demand into one texture of coverage (one byte a pixel, drawn as white with
// that alpha), so a label's colour is the vertex colour; a new glyph uploads only its own block. Glyphs are packed on
// shelves; a full atlas doubles its height up to MaxHeight and is cleared after that. Either change bumps Generation(),
// and whoever kept glyph positions looks them up again.
class GlyphAtlas {
public:
    static constexpr int32_t Width = 1024;
    static constexpr int32_t MaxHeight = 4096;

    GlyphAtlas();

    // The glyph at a pixel size (quantised to quarter pixels), rasterised the first time.
    const AtlasGlyph& Glyph(FontFace& face, uint32_t glyph, float pixelSize);

    const std::shared_ptr<Texture>& Page() const { return _texture; }
    uint32_t Generation() const { return _generation; }

private:
    bool Reserve(int32_t width, int32_t height, int32_t& x, int32_t& y);
    void Grow();
    void Clear();
    uint8_t FaceId(const FontFace& face);
    void SetUvs(AtlasGlyph& glyph) const;

    std::shared_ptr<Texture> _texture;
    std::unordered_map<uint64_t, AtlasGlyph> _glyphs;
    std::vector<const FontFace*> _faces;
    int32_t _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    uint32_t _generation = 1;
};

} // namespace Quorvane::Host
