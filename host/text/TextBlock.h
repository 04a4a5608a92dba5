#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/DrawList.h"
#include "host/text/Font.h"
#include "host/text/GlyphAtlas.h"
#include "host/text/RichText.h"

namespace Quorvane::Host {

class AssetStore;

// The fonts and the glyph atlas that every label of the process shares.
class TextEngine {
public:
    explicit TextEngine(AssetStore* assets = nullptr) : _fonts(assets) {}
    const FontSet& Fonts() const { return _fonts; }
    GlyphAtlas& Atlas() { return _atlas; }

private:
    FontSet _fonts;
    GlyphAtlas _atlas;
};

enum class TextAlign : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How a block is placed and drawn this frame. Rect is in interface units (lower-left origin);
// Scale is window pixels per unit. CharacterSpacing is in hundredths of an em, added after every
// character. OffsetX shifts the text sideways (an input field scrolls its caret into view).
struct TextDrawParams {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    float Scale = 1;
    float Size = 30;
    float CharacterSpacing = 0;
    TextAlign Align = TextAlign::UpperLeft;
    bool Wrap = true;
    float OffsetX = 0;
    Color Tint;
    ClipRect Clip;
    const glm::mat3* Transform = nullptr; // window pixels to window pixels; null: none
};

// One label's text: its styled glyphs, its lines and its quads, each cached and rebuilt only
// when what it depends on changed. Layout is linear in the font size, so glyph positions are kept
// in em and a size change only re-breaks lines; an unchanged label in an unchanged rectangle draws
// from its cached quads without touching the font or the atlas.
class TextBlock {
public:
    // Reshapes only when the text, the weight or the rich-text switch changed.
    void SetContent(TextEngine& engine, std::string_view text, FontWeight weight, bool richText);

    // The widest line with no wrapping, in units at `size`.
    float NaturalWidth(float size, float characterSpacing);
    // The block's height when wrapped at `width` (or not wrapped), in units at `size`.
    float Height(float size, float characterSpacing, bool wrap, float width);
    // The largest size in [minSize, maxSize] at which the text fits the rectangle; minSize when
    // even that overflows.
    float FitSize(float minSize, float maxSize, float characterSpacing, bool wrap, float width, float height);
    // The pen position before character `index` of a single unwrapped line, in units at `size`.
    float CaretX(size_t index, float size, float characterSpacing);
    size_t CharacterCount() const { return _glyphs.size(); }
    // The visible lines with the current breaks, for tests and measuring.
    size_t LineCount() const { return _lines.size(); }
    std::u32string LineText(size_t line) const;

    void Draw(TextEngine& engine, DrawList& list, const TextDrawParams& params);

private:
    enum class Kind : uint8_t { Visible, Space, Newline };
    struct Glyph {
        FontFace* Face = nullptr;
        uint32_t Index = 0;
        char32_t CodePoint = 0;
        Kind Type = Kind::Visible;
        bool HasColor = false;
        Color Tint;
        float AdvanceEm = 0;
        float KerningEm = 0; // with the previous character, when both share a face
        float PenEm = 0;     // from the start of its line, set by line breaking
    };
    struct Line {
        uint32_t First = 0, End = 0; // glyphs drawn on the line, trailing spaces excluded
        float WidthEm = 0;
    };
    struct Quad {
        float X0, Y0, X1, Y1; // window pixels relative to the rectangle's snapped lower-left corner
        float U0, V0, U1, V1;
        uint32_t Glyph;
    };
    struct QuadKey {
        uint64_t Content = 0;
        uint32_t Atlas = 0;
        float Width = 0, Height = 0, Scale = 0, Size = 0, Spacing = 0;
        TextAlign Align = TextAlign::UpperLeft;
        bool Wrap = false;
        bool operator==(const QuadKey&) const = default;
    };

    void BreakLines(float limitEm, float spacingEm);
    float SearchFitSize(float minSize, float maxSize, float characterSpacing, bool wrap, float width, float height);
    float BlockHeightEm() const;
    void BuildQuads(TextEngine& engine, const TextDrawParams& params, float width, float height);

    std::string _text;
    FontWeight _weight = FontWeight::Regular;
    bool _rich = true;
    bool _shaped = false;
    uint64_t _content = 0; // bumped on every reshape
    std::vector<StyledChar> _styled;
    std::vector<Glyph> _glyphs;
    float _ascenderEm = 0, _descenderEm = 0, _lineHeightEm = 0;

    std::vector<Line> _lines;
    uint64_t _linesContent = ~0ull;
    float _linesLimitEm = -1, _linesSpacingEm = -1;

    uint64_t _naturalContent = ~0ull;
    float _naturalSpacingEm = -1, _naturalWidthEm = 0;

    std::vector<Quad> _quads;
    QuadKey _quadKey;

    struct FitKey {
        uint64_t Content = ~0ull;
        float Min = 0, Max = 0, Spacing = 0, Width = 0, Height = 0;
        bool Wrap = false;
        bool operator==(const FitKey&) const = default;
    };
    FitKey _fitKey;
    float _fitSize = 0;
};

} // namespace Quorvane::Host
