/*
 * Loads the interface font's weights and answers glyph, advance and kerning questions about them.
 * FontSet starts FreeType, fetches the bytes of each weight and hands them to FontFace::FromBytes,
 * which opens the same bytes in FreeType and in HarfBuzz and fills the tables that later look-ups
 * read. FreeType supplies the metrics and glyph indices, HarfBuzz the advances and the pair
 * kerning, and both are divided by the units per em. A face must be closed before the library it
 * was opened with, which sets the order in FontSet's destructor.
 */
#include "host/text/Font.h"

#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "host/assets/AssetStore.h"

namespace Quorvane::Host {

namespace {

constexpr const char* SystemFontFolder = "/usr/share/fonts/opentype/inter/";

struct WeightFile {
    FontWeight Weight;
    const char* Name;
};
constexpr WeightFile WeightFiles[3] = {
    {FontWeight::Regular, "Inter-Regular"},
    {FontWeight::SemiBold, "Inter-SemiBold"},
    {FontWeight::Bold, "Inter-Bold"},
};

// A hit in the asset store wins over the system folder, where only .otf is tried. A null store
// goes straight to the folder.
std::optional<std::vector<uint8_t>> FindFontBytes(AssetStore* assets, const char* name) {
    if (assets != nullptr) {
        if (auto bytes = assets->Read(std::string("Fonts/") + name, {".otf", ".ttf"})) {
            return bytes;
        }
    }
    return ReadFileBytes(std::string(SystemFontFolder) + name + ".otf");
}

// These slots index both _faces and the rows of Order in FontSet::Face, so all three must keep the
// same order.
int WeightSlot(FontWeight weight) {
    switch (weight) {
    case FontWeight::Regular: return 0;
    case FontWeight::SemiBold: return 1;
    case FontWeight::Bold: return 2;
    }
    return 0;
}

} // namespace

std::unique_ptr<FontFace> FontFace::FromBytes(FT_Library library, std::vector<uint8_t> bytes) {
    std::unique_ptr<FontFace> font(new FontFace());
    // FT_New_Memory_Face does not copy its buffer, so the bytes move into the font first and must
    // stay unchanged for as long as the face is open.
    font->_bytes = std::move(bytes);
    if (FT_New_Memory_Face(library, font->_bytes.data(), FT_Long(font->_bytes.size()), 0, &font->_face) != 0) {
        font->_face = nullptr;
        return nullptr;
    }
    const FT_Face face = font->_face;
    // The metrics below are divided by units per em, so zero has to be refused here. The
    // destructor closes the opened face.
    if (face->units_per_EM == 0 || !FT_IS_SCALABLE(face)) {
        return nullptr;
    }
    const float unitsPerEm = float(face->units_per_EM);
    font->_ascender = float(face->ascender) / unitsPerEm;
    font->_descender = float(face->descender) / unitsPerEm;
    font->_lineHeight = float(face->height) / unitsPerEm;
    // FT_LOAD_NO_SCALE gives the bearing in font units: an H 700 units high at 1000 units per em
    // gives 0.7. A font without an H gets three quarters of its ascender.
    const FT_UInt capital = FT_Get_Char_Index(face, 'H');
    font->_capHeight = capital != 0 && FT_Load_Glyph(face, capital, FT_LOAD_NO_SCALE) == 0
                           ? float(face->glyph->metrics.horiBearingY) / unitsPerEm
                           : font->_ascender * 0.75f;

    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font->_bytes.data()), unsigned(font->_bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    font->_hbFont = hb_font_create(hbFace);
    // The HarfBuzz font keeps its own reference to the face, and the face to the blob, so the
    // local references can go now.
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    // With the scale set to units per em, HarfBuzz answers in font units, and one division turns
    // them into em.
    hb_font_set_scale(font->_hbFont, int(face->units_per_EM), int(face->units_per_EM));
    font->_pairBuffer = hb_buffer_create();

    for (size_t codePoint = 0; codePoint < font->_commonGlyphs.size(); ++codePoint) {
        font->_commonGlyphs[codePoint] = FT_Get_Char_Index(face, FT_ULong(codePoint));
    }
    font->_advances.resize(size_t(face->num_glyphs));
    for (size_t glyph = 0; glyph < font->_advances.size(); ++glyph) {
        font->_advances[glyph] = float(hb_font_get_glyph_h_advance(font->_hbFont, hb_codepoint_t(glyph))) / unitsPerEm;
    }
    return font;
}

// The handles are closed in the destructor's body, while _bytes still exists, since both libraries
// read from it. Null checks cover a font that FromBytes gave up on halfway.
FontFace::~FontFace() {
    if (_pairBuffer != nullptr)
        hb_buffer_destroy(_pairBuffer);
    if (_hbFont != nullptr)
        hb_font_destroy(_hbFont);
    if (_face != nullptr)
        FT_Done_Face(_face);
}

uint32_t FontFace::GlyphIndex(char32_t codePoint) const {
    return codePoint < _commonGlyphs.size() ? _commonGlyphs[codePoint] : FT_Get_Char_Index(_face, FT_ULong(codePoint));
}

float FontFace::KerningEm(char32_t left, char32_t right) {
    // The left character fills the high 32 bits, so "AV" and "VA" are separate entries.
    const uint64_t key = (uint64_t(left) << 32) | uint64_t(right);
    if (const auto found = _kerning.find(key); found != _kerning.end()) {
        return found->second;
    }
    // Shaping the pair once gives the kerning of the font's pair-positioning lookups; the result
    // is remembered, so a label's text change costs only table look-ups afterwards.
    hb_buffer_clear_contents(_pairBuffer);
    const hb_codepoint_t pair[2] = {hb_codepoint_t(left), hb_codepoint_t(right)};
    hb_buffer_add_codepoints(_pairBuffer, pair, 2, 0, 2);
    hb_buffer_guess_segment_properties(_pairBuffer);
    // Set after the guess, which may pick right to left from the script; positions[0] has to
    // belong to the left character.
    hb_buffer_set_direction(_pairBuffer, HB_DIRECTION_LTR);
    // A ligature or a contextual alternate could merge or swap the two glyphs, and the advance
    // would then no longer show plain kerning.
    const hb_feature_t noLigatures[2] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, unsigned(-1)},
                                         {HB_TAG('c', 'a', 'l', 't'), 0, 0, unsigned(-1)}};
    hb_shape(_hbFont, _pairBuffer, noLigatures, 2);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_pairBuffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(_pairBuffer, &count);
    float kerning = 0.0f;
    // The shaped advance of the first glyph includes the kerning, so taking off its plain advance
    // leaves it: 620 of 1000 units against 0.65 em gives -0.03. Any other glyph count is
    // remembered as no kerning.
    if (count == 2) {
        kerning = float(positions[0].x_advance) / float(_face->units_per_EM) - AdvanceEm(infos[0].codepoint);
    }
    _kerning.emplace(key, kerning);
    return kerning;
}

FontSet::FontSet(AssetStore* assets) {
    if (FT_Init_FreeType(&_library) != 0) {
        _library = nullptr;
        _problems = "FreeType could not start; text is not drawn.";
        return;
    }
    for (const WeightFile& file : WeightFiles) {
        auto bytes = FindFontBytes(assets, file.Name);
        auto& slot = _faces[size_t(WeightSlot(file.Weight))];
        if (bytes) {
            slot = FontFace::FromBytes(_library, std::move(*bytes));
        }
        // The optional stays engaged after its vector was moved out, so it still tells an
        // unreadable file from one that was not found.
        if (!slot) {
            _problems += std::string(file.Name) + (bytes ? " is not a readable font. " : " was not found. ");
        }
    }
}

FontSet::~FontSet() {
    for (auto& face : _faces) {
        face.reset();
    }
    if (_library != nullptr) {
        FT_Done_FreeType(_library);
    }
}

FontFace* FontSet::Face(FontWeight weight) const {
    // Nearest weight first: the asked one, then the lighter neighbours, then the heavier ones.
    static constexpr int Order[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    // Asked for SemiBold with only Bold loaded, this tries slots 1 and 0, finds them empty and
    // returns slot 2.
    for (const int slot : Order[WeightSlot(weight)]) {
        if (_faces[size_t(slot)]) {
            return _faces[size_t(slot)].get();
        }
    }
    return nullptr;
}

} // namespace Quorvane::Host
