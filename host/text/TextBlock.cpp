/*
 * Takes a label from text to screen in stages: shaping gives glyphs with advances in em, line
 * breaking gives them pen positions, quad building fetches them from the atlas, and drawing adds
 * position, colour and transform. Each stage remembers the inputs it last ran with, and the
 * content counter ties the later ones to the shaped text, so SetContent comes first. Height,
 * FitSize and CaretX share the line breaks with drawing and may replace them, which is why
 * BuildQuads breaks again for its own width. Glyphs point into the engine's fonts, which must
 * outlive their use here.
 */
#include "host/text/TextBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/vec3.hpp>

#include "foundation/Text.h"

namespace Quorvane::Host {

namespace {

constexpr float Unlimited = std::numeric_limits<float>::infinity();
// A text laid out exactly as wide as its natural width must not wrap through rounding.
constexpr float FitToleranceEm = 1e-3f;

// Both helpers rely on TextAlign listing its rows in order, three columns each: MiddleRight is 5,
// so row 1 and column 2.
int AlignRow(TextAlign align) { return int(align) / 3; }    // 0 upper, 1 middle, 2 lower
int AlignColumn(TextAlign align) { return int(align) % 3; } // 0 left, 1 centre, 2 right

} // namespace

void TextBlock::SetContent(TextEngine& engine, std::string_view text, FontWeight weight, bool richText) {
    // The _shaped flag lets the first call through even when its arguments equal the members'
    // defaults.
    if (_shaped && text == _text && weight == _weight && richText == _rich) {
        return;
    }
    _shaped = true;
    _text.assign(text);
    _weight = weight;
    _rich = richText;
    ++_content;
    ParseRichText(_text, _rich, _styled);

    _glyphs.clear();
    const FontSet& fonts = engine.Fonts();
    // Line metrics come from the regular face whatever the label's weight, so bold runs do not
    // shift the baselines. A null here means no weight is loaded; past this check the faces looked
    // up below exist.
    const FontFace* regular = fonts.Face(FontWeight::Regular);
    if (regular == nullptr) {
        return; // no font: the text takes no room
    }
    _ascenderEm = regular->AscenderEm();
    _descenderEm = regular->DescenderEm();
    _lineHeightEm = regular->LineHeightEm();
    for (const StyledChar& styled : _styled) {
        Glyph glyph;
        glyph.Face = fonts.Face(styled.Bold ? FontWeight::Bold : weight);
        glyph.CodePoint = styled.CodePoint;
        glyph.HasColor = styled.HasColor;
        glyph.Tint = styled.Tint;
        if (styled.CodePoint == U'\n') {
            glyph.Type = Kind::Newline;
        } else {
            glyph.Type = Foundation::IsUnicodeWhiteSpace(styled.CodePoint) ? Kind::Space : Kind::Visible;
            glyph.Index = glyph.Face->GlyphIndex(styled.CodePoint);
            glyph.AdvanceEm = glyph.Face->AdvanceEm(glyph.Index);
            // Kerning needs both characters from one face, and none is taken across a newline.
            if (!_glyphs.empty() && _glyphs.back().Face == glyph.Face && _glyphs.back().Type != Kind::Newline) {
                glyph.KerningEm = glyph.Face->KerningEm(_glyphs.back().CodePoint, styled.CodePoint);
            }
        }
        _glyphs.push_back(glyph);
    }
}

// Breaks greedily and stores each glyph's pen position on the way. With advances of 0.5 em, no
// kerning or spacing, and a limit of 2, "aa bb" overflows at the last b (2.0 + 0.5), so the lines
// are "aa" and "bb", each 1 em wide.
void TextBlock::BreakLines(float limitEm, float spacingEm) {
    if (_linesContent == _content && _linesLimitEm == limitEm && _linesSpacingEm == spacingEm) {
        return;
    }
    _linesContent = _content;
    _linesLimitEm = limitEm;
    _linesSpacingEm = spacingEm;
    _lines.clear();
    const size_t count = _glyphs.size();
    size_t start = 0;
    // The bound includes `count` so that text ending in a newline gets a final empty line. Without
    // a break, `next` is count + 1 and ends the loop.
    while (!_glyphs.empty() && start <= count) {
        size_t end = count;
        size_t next = count + 1;
        size_t lastSpace = count;
        float pen = 0;
        for (size_t i = start; i < count; ++i) {
            Glyph& glyph = _glyphs[i];
            if (glyph.Type == Kind::Newline) {
                end = i;
                next = i + 1;
                break;
            }
            const float left = pen + (i > start ? glyph.KerningEm : 0.0f);
            // Only a visible glyph can overflow; spaces may run past the limit. Requiring i >
            // start leaves at least one glyph on a line, so a limit narrower than a glyph still
            // makes progress.
            if (glyph.Type == Kind::Visible && i > start && left + glyph.AdvanceEm > limitEm + FitToleranceEm) {
                // Break after the last space; a word wider than the line is cut where it overflows.
                end = lastSpace < count ? lastSpace : i;
                next = end;
                while (next < count && _glyphs[next].Type == Kind::Space) {
                    ++next;
                }
                break;
            }
            glyph.PenEm = left;
            pen = left + glyph.AdvanceEm + spacingEm;
            if (glyph.Type == Kind::Space) {
                lastSpace = i;
            }
        }
        // Trailing spaces would otherwise push centred and right-aligned lines to the left.
        while (end > start && _glyphs[end - 1].Type == Kind::Space) {
            --end;
        }
        // Leaves out the character spacing that follows the last glyph.
        const float width = end > start ? _glyphs[end - 1].PenEm + _glyphs[end - 1].AdvanceEm : 0.0f;
        _lines.push_back({uint32_t(start), uint32_t(end), width});
        start = next;
    }
}

// One line takes ascender minus descender, and each further one adds a line height: 0.9, -0.2 and
// 1.2 give 3.5 em for three lines.
float TextBlock::BlockHeightEm() const {
    if (_lines.empty()) {
        return 0.0f;
    }
    return (_ascenderEm - _descenderEm) + float(_lines.size() - 1) * _lineHeightEm;
}

float TextBlock::NaturalWidth(float size, float characterSpacing) {
    const float spacingEm = characterSpacing / 100.0f;
    if (_naturalContent != _content || _naturalSpacingEm != spacingEm) {
        // Measured without touching the line breaks, which drawing keeps for the wrapped width.
        _naturalContent = _content;
        _naturalSpacingEm = spacingEm;
        _naturalWidthEm = 0;
        float pen = 0, lineEnd = 0;
        bool lineStart = true;
        for (const Glyph& glyph : _glyphs) {
            if (glyph.Type == Kind::Newline) {
                _naturalWidthEm = std::max(_naturalWidthEm, lineEnd);
                pen = lineEnd = 0;
                lineStart = true;
                continue;
            }
            const float left = pen + (lineStart ? 0.0f : glyph.KerningEm);
            if (glyph.Type == Kind::Visible) {
                // Moves only on visible glyphs, so trailing spaces do not count and the result
                // agrees with the width BreakLines finds for the same line unwrapped.
                lineEnd = left + glyph.AdvanceEm;
            }
            pen = left + glyph.AdvanceEm + spacingEm;
            lineStart = false;
        }
        _naturalWidthEm = std::max(_naturalWidthEm, lineEnd);
    }
    return _naturalWidthEm * size;
}

float TextBlock::Height(float size, float characterSpacing, bool wrap, float width) {
    if (size <= 0) {
        return 0;
    }
    // Breaking works in em, so the width is divided by the size; the check above keeps that
    // divisor positive.
    BreakLines(wrap ? width / size : Unlimited, characterSpacing / 100.0f);
    return BlockHeightEm() * size;
}

float TextBlock::FitSize(float minSize, float maxSize, float characterSpacing, bool wrap, float width, float height) {
    // A positive minimum matters to the search: at zero or below, Height returns before breaking
    // lines, and the fit test would read widths left from an earlier call.
    minSize = std::max(minSize, 0.01f);
    maxSize = std::max(maxSize, minSize);
    const FitKey key{_content, minSize, maxSize, characterSpacing, width, height, wrap};
    // A hit returns the size alone and does not break the lines for it again.
    if (key == _fitKey) {
        return _fitSize;
    }
    _fitKey = key;
    _fitSize = SearchFitSize(minSize, maxSize, characterSpacing, wrap, width, height);
    return _fitSize;
}

float TextBlock::SearchFitSize(float minSize, float maxSize, float characterSpacing, bool wrap, float width,
                               float height) {
    // Height must run first, because it fills the lines whose widths are then compared. The width
    // test catches unwrapped text and single glyphs wider than the rectangle. The tolerance is in
    // em and so is scaled by the size.
    const auto fits = [&](float size) {
        const bool fitsHeight = Height(size, characterSpacing, wrap, width) <= height + FitToleranceEm * size;
        float widestEm = 0;
        for (const Line& line : _lines) {
            widestEm = std::max(widestEm, line.WidthEm);
        }
        return fitsHeight && widestEm * size <= width + FitToleranceEm * size;
    };
    if (_glyphs.empty() || fits(maxSize)) {
        return maxSize;
    }
    if (!fits(minSize)) {
        return minSize;
    }
    // `low` is a size that fitted and `high` one that did not, so returning `low` returns a tested
    // size. Twelve halvings narrow a range of 40 units to about 0.01. The lines are left as the
    // last trial broke them, which need not be the returned size.
    float low = minSize, high = maxSize;
    for (int step = 0; step < 12; ++step) {
        const float middle = (low + high) * 0.5f;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

// Breaks without a limit first, because wrapping would have restarted the pen positions on each
// line. An index at or past the end gives the pen after the last character, its spacing included.
float TextBlock::CaretX(size_t index, float size, float characterSpacing) {
    const float spacingEm = characterSpacing / 100.0f;
    BreakLines(Unlimited, spacingEm);
    if (_glyphs.empty()) {
        return 0;
    }
    if (index < _glyphs.size()) {
        return _glyphs[index].PenEm * size;
    }
    const Glyph& last = _glyphs.back();
    return (last.PenEm + last.AdvanceEm + spacingEm) * size;
}

// `line` must be below LineCount(). Newlines and the spaces trimmed at a line's end are not part
// of the result.
std::u32string TextBlock::LineText(size_t line) const {
    std::u32string text;
    for (uint32_t i = _lines[line].First; i < _lines[line].End; ++i) {
        text.push_back(_glyphs[i].CodePoint);
    }
    return text;
}

void TextBlock::BuildQuads(TextEngine& engine, const TextDrawParams& params, float width, float height) {
    GlyphAtlas& atlas = engine.Atlas();
    const float size = params.Size;
    const float scale = params.Scale;
    BreakLines(params.Wrap ? width / size : Unlimited, params.CharacterSpacing / 100.0f);
    const float blockHeight = BlockHeightEm() * size;
    float blockTop = height; // relative to the rectangle's bottom
    // For a block 40 high in a rectangle of 100, the top lies at 100, 70 or 40 for upper, middle
    // and lower. A block taller than the rectangle spills over evenly when centred.
    if (AlignRow(params.Align) == 1) {
        blockTop = (height + blockHeight) * 0.5f;
    } else if (AlignRow(params.Align) == 2) {
        blockTop = blockHeight;
    }
    // Rasterising may grow or clear the atlas; then every glyph is looked up again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t generation = atlas.Generation();
        // Quads from a first attempt may carry texture coordinates of the page before it changed.
        _quads.clear();
        for (size_t l = 0; l < _lines.size(); ++l) {
            const Line& line = _lines[l];
            const float lineWidth = line.WidthEm * size;
            const float lineLeft = AlignColumn(params.Align) == 0   ? 0.0f
                                   : AlignColumn(params.Align) == 1 ? (width - lineWidth) * 0.5f
                                                                    : width - lineWidth;
            // The baseline is rounded once per line, so its glyphs share a pixel row. With the top
            // at 100, an ascender of 0.9, size 20 and scale 1.5, the first baseline is (100 - 18)
            // * 1.5 = 123.
            const float baseline = std::round((blockTop - (_ascenderEm + float(l) * _lineHeightEm) * size) * scale);
            for (uint32_t i = line.First; i < line.End; ++i) {
                const Glyph& glyph = _glyphs[i];
                if (glyph.Type != Kind::Visible) {
                    continue;
                }
                // The reference is used up before the next lookup, which could clear the atlas and
                // end it.
                const AtlasGlyph& placed = atlas.Glyph(*glyph.Face, glyph.Index, size * scale);
                if (placed.Width == 0) {
                    continue;
                }
                // Rounded from the exact pen position for each glyph, so rounding errors do not
                // add up along the line.
                const float x = std::round((lineLeft + glyph.PenEm * size) * scale) + float(placed.Left);
                const float top = baseline + float(placed.Top);
                _quads.push_back({x, top - float(placed.Height), x + float(placed.Width), top, placed.U0, placed.V0,
                                  placed.U1, placed.V1, i});
            }
        }
        if (atlas.Generation() == generation) {
            break;
        }
    }
}

void TextBlock::Draw(TextEngine& engine, DrawList& list, const TextDrawParams& params) {
    if (_glyphs.empty() || params.Size <= 0 || params.Scale <= 0) {
        return;
    }
    const float width = params.X1 - params.X0;
    const float height = params.Y1 - params.Y0;
    // Position, offset, tint, clip and transform are left out because they are applied below;
    // moving or recolouring a label reuses its quads.
    const QuadKey key{_content,    engine.Atlas().Generation(), width,        height,     params.Scale,
                      params.Size, params.CharacterSpacing,     params.Align, params.Wrap};
    if (!(key == _quadKey)) {
        BuildQuads(engine, params, width, height);
        _quadKey = key;
        // Building may itself have changed the atlas. With the earlier generation stored, the next
        // draw would rebuild for nothing.
        _quadKey.Atlas = engine.Atlas().Generation();
    }
    // Corner and offset are rounded separately, so scrolling moves the text by whole pixels: at
    // scale 1.5, X0 10.3 gives 15, an offset of -2.5 gives -4, and the origin is 11.
    const float originX = std::round(params.X0 * params.Scale) + std::round(params.OffsetX * params.Scale);
    const float originY = std::round(params.Y0 * params.Scale);
    const uint32_t baseColor = params.Tint.PackRgba8();
    const Texture* page = engine.Atlas().Page().get();
    for (const Quad& quad : _quads) {
        const Glyph& glyph = _glyphs[quad.Glyph];
        // Taking alpha from the label's tint makes tagged characters fade with the rest.
        const uint32_t rgba =
            glyph.HasColor ? Color{glyph.Tint.R, glyph.Tint.G, glyph.Tint.B, params.Tint.A}.PackRgba8() : baseColor;
        const float x0 = originX + quad.X0, y0 = originY + quad.Y0;
        const float x1 = originX + quad.X1, y1 = originY + quad.Y1;
        if (params.Transform == nullptr) {
            list.AddRect(page, params.Clip, x0, y0, x1, y1, quad.U0, quad.V0, quad.U1, quad.V1, rgba);
            continue;
        }
        const glm::mat3& m = *params.Transform;
        // The 1 lets the matrix's third column translate the point. The result's third component
        // is dropped without a division, so the matrix has to be affine.
        const auto corner = [&](float x, float y, float u, float v) {
            const glm::vec3 p = m * glm::vec3(x, y, 1.0f);
            return Vertex2D{p.x, p.y, u, v, rgba};
        };
        // Corners run from lower left to lower right, upper right and upper left, with V0 on the
        // lower edge as in the atlas.
        list.AddQuad(page, params.Clip, corner(x0, y0, quad.U0, quad.V0), corner(x1, y0, quad.U1, quad.V0),
                     corner(x1, y1, quad.U1, quad.V1), corner(x0, y1, quad.U0, quad.V1));
    }
}

} // namespace Quorvane::Host
