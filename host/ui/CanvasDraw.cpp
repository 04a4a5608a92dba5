#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "host/gfx/SpriteGeometry.h"
#include "host/text/Font.h"
#include "host/ui/Canvas.h"
#include "host/ui/DrawnImage.h"
#include "host/ui/Layout.h"
#include "host/ui/PixelSnap.h"

namespace Quorvane::Host::Ui {

namespace {

constexpr float CaretBlinkPeriod = 1.0f / 0.85f;
constexpr float CaretWidth = 2;

struct PixelBox {
    float X0, Y0, X1, Y1;
};

ClipRect Intersect(const ClipRect& clip, const PixelBox& box) {
    int32_t x0 = int32_t(std::floor(box.X0)), y0 = int32_t(std::floor(box.Y0));
    int32_t x1 = int32_t(std::ceil(box.X1)), y1 = int32_t(std::ceil(box.Y1));
    if (clip.Enabled) {
        x0 = std::max(x0, clip.X), y0 = std::max(y0, clip.Y);
        x1 = std::min(x1, clip.X + clip.Width), y1 = std::min(y1, clip.Y + clip.Height);
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), true};
}

// Adds a quad in window pixels with its corners snapped to whole pixels, moved by the element's
// turn and scale when it has one.
void Emit(DrawList& list, const Texture* texture, const ClipRect& clip, const SpriteQuad& quad, uint32_t rgba,
          const glm::mat3* transform) {
    const float x0 = RoundToPixel(quad.X0), y0 = RoundToPixel(quad.Y0), x1 = RoundToPixel(quad.X1),
                y1 = RoundToPixel(quad.Y1);
    if (transform == nullptr) {
        list.AddRect(texture, clip, x0, y0, x1, y1, quad.U0, quad.V0, quad.U1, quad.V1, rgba);
        return;
    }
    const auto corner = [&](float x, float y, float u, float v) {
        const glm::vec3 p = *transform * glm::vec3(x, y, 1.0f);
        return Vertex2D{p.x, p.y, u, v, rgba};
    };
    list.AddQuad(texture, clip, corner(x0, y0, quad.U0, quad.V0), corner(x1, y0, quad.U1, quad.V0),
                 corner(x1, y1, quad.U1, quad.V1), corner(x0, y1, quad.U0, quad.V1));
}

// A rectangle of units in window pixels, its corners snapped to whole pixels.
ScreenRect SnappedPixels(const UiRect& rect, float scale) {
    const float x0 = RoundToPixel(rect.Min.x * scale), y0 = RoundToPixel(rect.Min.y * scale);
    return {x0, y0, RoundToPixel(rect.Max.x * scale) - x0, RoundToPixel(rect.Max.y * scale) - y0};
}

// A quad over a pixel rectangle with the texture coordinates of `uv`.
SpriteQuad QuadOver(const ScreenRect& pixels, SpriteQuad uv) {
    uv.X0 = pixels.X, uv.Y0 = pixels.Y, uv.X1 = pixels.X + pixels.Width, uv.Y1 = pixels.Y + pixels.Height;
    return uv;
}

constexpr SpriteQuad WholeTexture{0, 0, 0, 0, 0, 0, 1, 1};

PixelBox BoundsOf(const PixelBox& box, const glm::mat3* transform) {
    if (transform == nullptr) {
        return box;
    }
    PixelBox bounds{1e30f, 1e30f, -1e30f, -1e30f};
    for (const glm::vec2 corner :
         {glm::vec2(box.X0, box.Y0), glm::vec2(box.X1, box.Y0), glm::vec2(box.X1, box.Y1), glm::vec2(box.X0, box.Y1)}) {
        const glm::vec3 p = *transform * glm::vec3(corner, 1.0f);
        bounds = {std::min(bounds.X0, p.x), std::min(bounds.Y0, p.y), std::max(bounds.X1, p.x),
                  std::max(bounds.Y1, p.y)};
    }
    return bounds;
}

// Whether a box of window pixels lies wholly outside the clip. What does is left out of the draw
// list, so the rows a scroll view has moved out of sight cost nothing to draw.
bool Outside(const ClipRect& clip, const PixelBox& box) {
    return clip.Enabled && (box.X1 <= float(clip.X) || box.X0 >= float(clip.X + clip.Width) ||
                            box.Y1 <= float(clip.Y) || box.Y0 >= float(clip.Y + clip.Height));
}

// The part of a box inside the clip and the window, from the window's top-left corner.
PixelRect VisiblePart(const PixelBox& box, const ClipRect& clip, float windowWidth, float windowHeight) {
    float x0 = std::max(box.X0, 0.0f), y0 = std::max(box.Y0, 0.0f);
    float x1 = std::min(box.X1, windowWidth), y1 = std::min(box.Y1, windowHeight);
    if (clip.Enabled) {
        x0 = std::max(x0, float(clip.X)), y0 = std::max(y0, float(clip.Y));
        x1 = std::min(x1, float(clip.X + clip.Width)), y1 = std::min(y1, float(clip.Y + clip.Height));
    }
    return {x0, windowHeight - y1, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

PixelRect FromTop(const PixelBox& box, float windowHeight) {
    return {box.X0, windowHeight - box.Y1, box.X1 - box.X0, box.Y1 - box.Y0};
}

bool SameSize(const PixelRect& a, const PixelRect& b) {
    return std::abs(a.Width - b.Width) < 0.5f && std::abs(a.Height - b.Height) < 0.5f;
}

// How much an element's turn and scale enlarge its text: the length of its vertical axis.
float ScaleOf(const glm::mat3* transform) {
    return transform == nullptr ? 1.0f : glm::length(glm::vec2((*transform)[1]));
}

// The first text of an element's subtree, to name a target by what it reads.
const std::string* FirstText(const Element& element) {
    if (const TextLabel* label = element.Get<TextLabel>(); label != nullptr && !label->Text.empty()) {
        return &label->Text;
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        if (const std::string* text = FirstText(element.Child(i))) {
            return text;
        }
    }
    return nullptr;
}

// Where a label's lines lie inside its rectangle, in units.
UiRect TextBox(const UiRect& rect, TextLabel& label) {
    const float width = rect.Size().x;
    const float textWidth = label.Wrap
                                ? std::min(width, label.Block.NaturalWidth(label.ShownSize, label.CharacterSpacing))
                                : label.Block.NaturalWidth(label.ShownSize, label.CharacterSpacing);
    const float textHeight = label.Block.Height(label.ShownSize, label.CharacterSpacing, label.Wrap, width);
    const auto align = int(label.Align);
    const int column = align % 3, row = align / 3;
    const float across = float(column) * 0.5f, down = float(row) * 0.5f; // 0 left / top, 1 right / bottom
    const float x0 = rect.Min.x + (width - textWidth) * across + label.OffsetX;
    const float y1 = rect.Max.y - (rect.Size().y - textHeight) * down;
    return {{x0, y1 - textHeight}, {x0 + textWidth, y1}};
}

// An image's quads, unless it lies wholly outside the clip (then false, and nothing is added).
bool BuildImage(const UiRect& rect, const Image& image, float scale, DrawList& list, uint32_t rgba,
                const ClipRect& clip, const glm::mat3* transform) {
    const ScreenRect pixels = SnappedPixels(rect, scale);
    // Every way of drawing an image stays inside its rectangle.
    if (Outside(clip, BoundsOf({pixels.X, pixels.Y, pixels.X + pixels.Width, pixels.Y + pixels.Height}, transform))) {
        return false;
    }
    if (!image.Picture || !image.Picture->Source) {
        Emit(list, nullptr, clip, QuadOver(pixels, WholeTexture), rgba, transform);
        return true;
    }
    const Sprite& sprite = *image.Picture;
    const Texture* texture = sprite.Source.get();
    const auto emit = [&](const SpriteQuad& quad) { Emit(list, texture, clip, quad, rgba, transform); };
    // Borders and tiles: one sprite pixel is 1 / (pixels per unit / 100 x multiplier) units.
    const float spritePixelsPerUnit = std::max(1e-4f, sprite.PixelsPerUnit / 100.0f * image.PixelsPerUnitMultiplier);
    const float pixelScale = scale / spritePixelsPerUnit;

    if (image.Mode == ImageMode::NineSlice && !sprite.Border.IsZero()) {
        std::array<SpriteQuad, 9> quads;
        const size_t count = NineSliceQuads(sprite, pixels, pixelScale, quads);
        std::for_each(quads.begin(), quads.begin() + ptrdiff_t(count), emit);
        return true;
    }
    if (image.Mode == ImageMode::Tiled) {
        ForEachTile(sprite, pixels, pixelScale, emit);
        return true;
    }

    UiRect shown = rect;
    if (image.PreserveAspect && sprite.Rect.Width > 0 && sprite.Rect.Height > 0) {
        // The largest centred rectangle of the sprite's shape.
        const float spriteAspect = sprite.Rect.Width / sprite.Rect.Height;
        const glm::vec2 size = rect.Size();
        const glm::vec2 fitted = size.x / std::max(size.y, 1e-6f) > spriteAspect
                                     ? glm::vec2(size.y * spriteAspect, size.y)
                                     : glm::vec2(size.x, size.x / spriteAspect);
        shown.Min = rect.Min + (size - fitted) * 0.5f;
        shown.Max = shown.Min + fitted;
    }
    emit(QuadOver(SnappedPixels(shown, scale), SpriteUvRect(sprite)));
    return true;
}

// What an image's quads are computed from; the same key, the same quads.
DrawnImageKey ImageKey(const UiRect& rect, const Image& image, float scale, uint32_t rgba) {
    DrawnImageKey key;
    key.RectMin[0] = rect.Min.x, key.RectMin[1] = rect.Min.y, key.RectMax[0] = rect.Max.x, key.RectMax[1] = rect.Max.y;
    key.Scale = scale;
    key.Rgba = rgba;
    key.Mode = image.Mode;
    key.PreserveAspect = image.PreserveAspect;
    key.Multiplier = image.PixelsPerUnitMultiplier;
    if (const Sprite* sprite = image.Picture.get()) {
        key.Picture = sprite;
        key.Source = sprite->Source.get();
        if (key.Source != nullptr) {
            key.SourceWidth = key.Source->Width(), key.SourceHeight = key.Source->Height();
        }
        const auto& r = sprite->Rect;
        const auto& b = sprite->Border;
        key.SpriteRect[0] = r.X, key.SpriteRect[1] = r.Y, key.SpriteRect[2] = r.Width, key.SpriteRect[3] = r.Height;
        key.Border[0] = b.Left, key.Border[1] = b.Bottom, key.Border[2] = b.Right, key.Border[3] = b.Top;
        key.PixelsPerUnit = sprite->PixelsPerUnit;
    }
    return key;
}

} // namespace

template <class Visit>
void Canvas::WalkShown(Element& element, float alpha, ClipRect clip, const glm::mat3& parentTransform, bool transformed,
                       const Visit& visit) {
    if (!element.Active()) {
        return;
    }
    if (const GroupOpacity* group = element.Get<GroupOpacity>()) {
        alpha *= std::clamp(group->Opacity, 0.0f, 1.0f);
    }
    if (alpha <= 0.0f) {
        return;
    }
    glm::mat3 transform = parentTransform;
    if (element.IsTransformed()) {
        // Turning and scaling happen in units; drawing is in pixels: the same map, scaled.
        glm::mat3 local = element.LocalTransform();
        local[2].x *= _scale;
        local[2].y *= _scale;
        transform = parentTransform * local;
        transformed = true;
    }
    const glm::mat3* pixelTransform = transformed ? &transform : nullptr;
    visit(element, alpha, clip, pixelTransform);
    if (element.Get<RectClip>() != nullptr) {
        const UiRect& r = element.Rect();
        const PixelBox box{RoundToPixel(r.Min.x * _scale), RoundToPixel(r.Min.y * _scale),
                           RoundToPixel(r.Max.x * _scale), RoundToPixel(r.Max.y * _scale)};
        clip = Intersect(clip, BoundsOf(box, pixelTransform));
    }
    const size_t first = alpha >= 1.0f && !transformed ? FirstUncoveredChild(element, clip) : 0;
    for (size_t i = first; i < element.ChildCount(); ++i) {
        WalkShown(element.Child(i), alpha, clip, transform, transformed, visit);
    }
}

LayoutReport Canvas::Report() {
    LayoutReport report;
    const ScreenRect window = SnappedPixels(_root->Rect(), _scale);
    report.Width = int32_t(window.Width), report.Height = int32_t(window.Height);
    report.Density = _density;
    const float width = float(report.Width), height = float(report.Height);
    const auto visit = [&](Element& element, float, const ClipRect& clip, const glm::mat3* pixelTransform) {
        const auto pixels = [&](const UiRect& r) {
            return BoundsOf({r.Min.x * _scale, r.Min.y * _scale, r.Max.x * _scale, r.Max.y * _scale}, pixelTransform);
        };
        TextLabel* label = element.Get<TextLabel>();
        if (label != nullptr && label->Enabled && label->Tint.A > 0.0f &&
            label->Text.find_first_not_of(" \n") != std::string::npos) {
            const PixelBox box = pixels(TextBox(element.Rect(), *label));
            const PixelRect shown = VisiblePart(box, clip, width, height);
            if (shown.Width > 0 && shown.Height > 0) {
                const FontFace* face = _text.Fonts().Face(label->Weight);
                const float cap = face != nullptr ? face->CapHeightEm() : 0.0f;
                report.Texts.push_back({label->Text, label->ShownSize * cap * _scale * ScaleOf(pixelTransform), shown,
                                        !SameSize(shown, FromTop(box, height))});
            }
        }
        if (IsTapTarget(element)) {
            const PixelBox box = pixels(TouchArea(element, ScaleOf(pixelTransform)));
            const PixelRect shown = VisiblePart(box, clip, width, height);
            if (shown.Width > 0 && shown.Height > 0) {
                const std::string* text = FirstText(element);
                const PixelRect full = FromTop(box, height);
                report.Targets.push_back({text != nullptr ? element.Name() + ": " + *text : element.Name(), shown, full,
                                          !SameSize(shown, full)});
            }
        }
    };
    WalkShown(*_root, 1.0f, ClipRect{}, glm::mat3(1.0f), false, visit);
    return report;
}

void Canvas::Draw(DrawList& list) {
    const auto visit = [&](Element& element, float alpha, const ClipRect& clip, const glm::mat3* pixelTransform) {
        if (const Image* image = element.Get<Image>(); image != nullptr && image->Enabled) {
            DrawImage(element, *image, list, alpha, clip, pixelTransform);
        }
        if (TextLabel* label = element.Get<TextLabel>(); label != nullptr && label->Enabled) {
            DrawLabel(element, *label, list, alpha, clip, pixelTransform);
        }
    };
    WalkShown(*_root, 1.0f, ClipRect{}, glm::mat3(1.0f), false, visit);
}

// A solid panel over all the window can show (the window, and inside a clip only the clip) hides
// every sibling drawn before it: a full-screen page over a screen draws only itself. Pictures may
// have see-through pixels, so only plain colour counts; a panel fading in does not count either.
// The layout leaves out what this hides over the whole window, so both judge the same pixels.
size_t Canvas::FirstUncoveredChild(const Element& element, const ClipRect& clip) const {
    for (size_t i = element.ChildCount(); i-- > 1;) {
        const Element& child = element.Child(i);
        const Image* image = child.Get<Image>();
        if (image == nullptr || image->Picture || !IsSolidPanel(child)) {
            continue; // most children: no plain image at all, so no pixels to compare
        }
        const ScreenRect window = SnappedPixels(_root->Rect(), _scale);
        PixelBox shown{window.X, window.Y, window.X + window.Width, window.Y + window.Height};
        if (clip.Enabled) {
            shown = {std::max(shown.X0, float(clip.X)), std::max(shown.Y0, float(clip.Y)),
                     std::min(shown.X1, float(clip.X + clip.Width)), std::min(shown.Y1, float(clip.Y + clip.Height))};
        }
        const ScreenRect pixels = SnappedPixels(child.Rect(), _scale);
        if (pixels.X <= shown.X0 && pixels.Y <= shown.Y0 && pixels.X + pixels.Width >= shown.X1 &&
            pixels.Y + pixels.Height >= shown.Y1) {
            return i;
        }
    }
    return 0;
}

// An untransformed sliced or tiled image whose key is unchanged appends the vertices it was last
// drawn with.
void Canvas::DrawImage(Element& element, const Image& image, DrawList& list, float alpha, const ClipRect& clip,
                       const glm::mat3* transform) {
    Color color = image.Tint * image.StateTint;
    color.A *= alpha;
    if (color.A <= 0.0f) {
        return;
    }
    const uint32_t rgba = color.PackRgba8();
    // A plain or simple image is one quad, built faster than its key is compared.
    const bool sliced = image.Picture && image.Picture->Source && image.Mode != ImageMode::Simple;
    if (transform != nullptr || !sliced) {
        BuildImage(element.Rect(), image, _scale, list, rgba, clip, transform);
        return;
    }
    if (element._drawnImage == nullptr) {
        element._drawnImage = std::make_unique<DrawnImage>();
    }
    DrawnImage& drawn = *element._drawnImage;
    const DrawnImageKey key = ImageKey(element.Rect(), image, _scale, rgba);
    if (drawn.Valid && drawn.Key == key) {
        if (!Outside(clip, {drawn.Bounds[0], drawn.Bounds[1], drawn.Bounds[2], drawn.Bounds[3]})) {
            list.AddQuads(key.Source, clip, drawn.Vertices.data(), drawn.Vertices.size());
        }
        return;
    }
    const size_t first = list.Vertices().size();
    drawn.Valid = BuildImage(element.Rect(), image, _scale, list, rgba, clip, nullptr);
    if (drawn.Valid) {
        drawn.Key = key;
        drawn.Vertices.assign(list.Vertices().begin() + ptrdiff_t(first), list.Vertices().end());
        const ScreenRect pixels = SnappedPixels(element.Rect(), _scale);
        drawn.Bounds[0] = pixels.X, drawn.Bounds[1] = pixels.Y;
        drawn.Bounds[2] = pixels.X + pixels.Width, drawn.Bounds[3] = pixels.Y + pixels.Height;
    }
}

void Canvas::DrawLabel(Element& element, TextLabel& label, DrawList& list, float alpha, const ClipRect& clip,
                       const glm::mat3* transform) {
    const UiRect& rect = element.Rect();
    label.Block.SetContent(_text, label.Text, label.Weight, label.RichText);
    label.ShownSize = label.Size;
    if (label.AutoSize) {
        const float least = std::max(label.MinSize, std::min(ReadableTextSize(), label.MaxSize));
        label.ShownSize = label.Block.FitSize(least, std::max(label.MaxSize, least), label.CharacterSpacing, label.Wrap,
                                              rect.Size().x, rect.Size().y);
    }
    TextDrawParams params;
    params.X0 = rect.Min.x, params.Y0 = rect.Min.y, params.X1 = rect.Max.x, params.Y1 = rect.Max.y;
    params.Scale = _scale;
    params.Size = label.ShownSize;
    params.CharacterSpacing = label.CharacterSpacing;
    params.Align = label.Align;
    params.Wrap = label.Wrap;
    params.OffsetX = label.OffsetX;
    params.Tint = label.Tint;
    params.Tint.A *= alpha;
    params.Clip = clip;
    params.Transform = transform;
    // Text may run past its rectangle sideways, and by up to a line's size above and below; only a
    // label beyond that, above or below the clip, is left out.
    const float reach = label.ShownSize * _scale;
    const bool outside = transform == nullptr &&
                         Outside(clip, {-1e30f, rect.Min.y * _scale - reach, 1e30f, rect.Max.y * _scale + reach});
    if (params.Tint.A > 0.0f && !outside) {
        label.Block.Draw(_text, list, params);
    }
    if (_focused != nullptr && _focused->Get<InputField>()->TextComponent == &label) {
        DrawCaret(element, label, list, alpha, clip, transform);
    }
}

void Canvas::DrawCaret(const Element& element, TextLabel& label, DrawList& list, float alpha, const ClipRect& clip,
                       const glm::mat3* transform) {
    const InputField& field = *_focused->Get<InputField>();
    if (std::fmod(std::max(0.0f, _now - field.CaretBlinkStart), CaretBlinkPeriod) >= CaretBlinkPeriod * 0.5f) {
        return;
    }
    const UiRect& rect = element.Rect();
    const float x =
        rect.Min.x + label.OffsetX + label.Block.CaretX(field.Caret, label.ShownSize, label.CharacterSpacing);
    const float middle = (rect.Min.y + rect.Max.y) * 0.5f;
    const float half = label.ShownSize * 0.6f;
    const float x0 = RoundToPixel(x * _scale);
    const float width = std::max(1.0f, RoundToPixel(CaretWidth * _scale));
    Color color = label.Tint;
    color.A *= alpha;
    Emit(list, nullptr, clip, {x0, (middle - half) * _scale, x0 + width, (middle + half) * _scale, 0, 0, 1, 1},
         color.PackRgba8(), transform);
}

} // namespace Quorvane::Host::Ui
