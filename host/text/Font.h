#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// FreeType and HarfBuzz handles, declared exactly as their headers do, so that users of the text
// layer need neither header.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace Quorvane::Host {

class AssetStore;

enum class FontWeight : int16_t { Regular = 400, SemiBold = 600, Bold = 700 };

// One weight of the interface font. Metrics are in em (font units / units per em), unhinted, so
// a text's layout in interface units is the same at every screen size; only the rasterised glyphs
// depend on the pixel size.
class FontFace {
public:
    // A face from a font file's bytes, or null when the bytes are not a font FreeType can read.
    static std::unique_ptr<FontFace> FromBytes(FT_Library library, std::vector<uint8_t> bytes);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // 0 (the font's "missing" box) when the font has no glyph for the code point.
    uint32_t GlyphIndex(char32_t codePoint) const;
    float AdvanceEm(uint32_t glyph) const { return glyph < _advances.size() ? _advances[glyph] : 0.0f; }
    // The pair kerning the font's positioning table gives between two characters.
    float KerningEm(char32_t left, char32_t right);

    float AscenderEm() const { return _ascender; }
    float DescenderEm() const { return _descender; } // below the baseline: negative
    float LineHeightEm() const { return _lineHeight; }
    // The height of a capital "H" above the baseline.
    float CapHeightEm() const { return _capHeight; }
    FT_Face Handle() const { return _face; }

private:
    FontFace() = default;

    std::vector<uint8_t> _bytes; // FreeType and HarfBuzz read the file in place
    FT_Face _face = nullptr;
    hb_font_t* _hbFont = nullptr;
    hb_buffer_t* _pairBuffer = nullptr;
    std::vector<float> _advances;
    // The glyphs of Latin-1 and Latin Extended-A (every Turkish letter), looked up once: a label's
    // new text then costs no call into FreeType per character.
    std::array<uint32_t, 0x180> _commonGlyphs{};
    std::unordered_map<uint64_t, float> _kerning;
    float _ascender = 0, _descender = 0, _lineHeight = 0, _capHeight = 0;
};

// The three weights of the interface family. Each is looked up as `Fonts/Inter-<Weight>` (.otf or
// .ttf) in the asset store first and in the system's font folder second. A missing weight falls
// back to another loaded one; with no font at all, text takes its place in layout as empty.
class FontSet {
public:
    explicit FontSet(AssetStore* assets = nullptr);
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    ~FontSet();

    // The face of that weight, the nearest loaded one when it is missing, or null with no font.
    FontFace* Face(FontWeight weight) const;
    // Why a weight could not be loaded, for the host's log; empty when all three loaded.
    const std::string& Problems() const { return _problems; }

private:
    FT_Library _library = nullptr;
    std::array<std::unique_ptr<FontFace>, 3> _faces; // Regular, SemiBold, Bold
    std::string _problems;
};

} // namespace Quorvane::Host
