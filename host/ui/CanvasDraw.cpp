#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "host/ui/Canvas.h"

namespace Quorvane::Host::Ui {

namespace {

// Tiled images stop adding tiles past this many, so a tiny sprite on a big rectangle stays cheap.
constexpr int MaxTiles = 4096;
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

// Adds a pixel rectangle, moved by the element's turn and scale when it has one.
void Emit(DrawList& list, const Texture* texture, const ClipRect& clip, PixelBox box, float u0, float v0, float u1,
          float v1, uint32_t rgba, const glm::mat3* transform) {
    if (transform == nullptr) {
        list.AddRect(texture, clip, box.X0, box.Y0, box.X1, box.Y1, u0, v0, u1, v1, rgba);
        return;
    }
    const auto corner = [&](float x, float y, float u, float v) {
        const glm::vec3 p = *transform * glm::vec3(x, y, 1.0f);
        return Vertex2D{p.x, p.y, u, v, rgba};
    };
    list.AddQuad(texture, clip, corner(box.X0, box.Y0, u0, v0), corner(box.X1, box.Y0, u1, v0),
                 corner(box.X1, box.Y1, u1, v1), corner(box.X0, box.Y1, u0, v1));
}

PixelBox BoundsOf(const PixelBox& box, const glm::mat3* transform) {
    if (transform == nullptr) {
        return box;
    }
    PixelBox bounds{1e30f, 1e30f, -1e30f, -1e30f};
    for (const glm::vec2 corner : {glm::vec2(box.X0, box.Y0), glm::vec2(box.X1, box.Y0), glm::vec2(box.X1, box.Y1),
                                   glm::vec2(box.X0, box.Y1)}) {
        const glm::vec3 p = *transform * glm::vec3(corner, 1.0f);
        bounds = {std::min(bounds.X0, p.x), std::min(bounds.Y0, p.y), std::max(bounds.X1, p.x), std::max(bounds.Y1, p.y)};
    }
    return bounds;
}

} // namespace

void Canvas::Draw(DrawList& list) {
    DrawRecursive(*_root, list, 1.0f, ClipRect{}, glm::mat3(1.0f), false);
}

void Canvas::DrawRecursive(Element& element, DrawList& list, float alpha, ClipRect clip,
                           const glm::mat3& parentTransform, bool transformed) {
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
    if (const Image* image = element.Get<Image>(); image != nullptr && image->Enabled) {
        DrawImage(element, *image, list, alpha, clip, pixelTransform);
    }
    if (TextLabel* label = element.Get<TextLabel>(); label != nullptr && label->Enabled) {
        DrawLabel(element, *label, list, alpha, clip, pixelTransform);
    }
    if (element.Get<RectClip>() != nullptr) {
        const UiRect& r = element.Rect();
        const PixelBox box{std::round(r.Min.x * _scale), std::round(r.Min.y * _scale), std::round(r.Max.x * _scale),
                           std::round(r.Max.y * _scale)};
        clip = Intersect(clip, BoundsOf(box, pixelTransform));
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        DrawRecursive(element.Child(i), list, alpha, clip, transform, transformed);
    }
}

void Canvas::DrawImage(const Element& element, const Image& image, DrawList& list, float alpha, const ClipRect& clip,
                       const glm::mat3* transform) {
    Color color = image.Tint * image.StateTint;
    color.A *= alpha;
    if (color.A <= 0.0f) {
        return;
    }
    const uint32_t rgba = color.PackRgba8();
    const UiRect& rect = element.Rect();
    const auto px = [&](float units) { return std::round(units * _scale); };
    if (!image.Picture || !image.Picture->Source) {
        Emit(list, nullptr, clip, {px(rect.Min.x), px(rect.Min.y), px(rect.Max.x), px(rect.Max.y)}, 0, 0, 1, 1, rgba,
             transform);
        return;
    }
    const Sprite& sprite = *image.Picture;
    const Texture* texture = sprite.Source.get();
    const float texW = float(texture->Width()), texH = float(texture->Height());
    const float u0 = sprite.Rect.X / texW, v0 = sprite.Rect.Y / texH;
    const float u1 = (sprite.Rect.X + sprite.Rect.Width) / texW, v1 = (sprite.Rect.Y + sprite.Rect.Height) / texH;
    const float pixelsPerUnit = std::max(1e-4f, sprite.PixelsPerUnit / 100.0f * image.PixelsPerUnitMultiplier);
    const SpriteBorder& border = sprite.Border;

    if (image.Mode == ImageMode::NineSlice && !border.IsZero()) {
        float left = border.Left / pixelsPerUnit, right = border.Right / pixelsPerUnit;
        float bottom = border.Bottom / pixelsPerUnit, top = border.Top / pixelsPerUnit;
        const glm::vec2 size = rect.Size();
        // A rectangle smaller than its two borders shrinks them in proportion.
        if (left + right > size.x && left + right > 0) {
            const float f = size.x / (left + right);
            left *= f, right *= f;
        }
        if (bottom + top > size.y && bottom + top > 0) {
            const float f = size.y / (bottom + top);
            bottom *= f, top *= f;
        }
        const float xs[4] = {px(rect.Min.x), px(rect.Min.x + left), px(rect.Max.x - right), px(rect.Max.x)};
        const float ys[4] = {px(rect.Min.y), px(rect.Min.y + bottom), px(rect.Max.y - top), px(rect.Max.y)};
        const float us[4] = {u0, (sprite.Rect.X + border.Left) / texW,
                             (sprite.Rect.X + sprite.Rect.Width - border.Right) / texW, u1};
        const float vs[4] = {v0, (sprite.Rect.Y + border.Bottom) / texH,
                             (sprite.Rect.Y + sprite.Rect.Height - border.Top) / texH, v1};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (xs[column + 1] > xs[column] && ys[row + 1] > ys[row]) {
                    Emit(list, texture, clip, {xs[column], ys[row], xs[column + 1], ys[row + 1]}, us[column], vs[row],
                         us[column + 1], vs[row + 1], rgba, transform);
                }
            }
        }
        return;
    }

    if (image.Mode == ImageMode::Tiled) {
        const float tileW = sprite.Rect.Width / pixelsPerUnit, tileH = sprite.Rect.Height / pixelsPerUnit;
        if (tileW > 0 && tileH > 0) {
            const float columns = std::ceil(rect.Size().x / tileW), rows = std::ceil(rect.Size().y / tileH);
            if (columns * rows <= float(MaxTiles)) {
                // Whole tiles from the lower-left corner; the last row and column are cut.
                for (float y = rect.Min.y; y < rect.Max.y - 1e-4f; y += tileH) {
                    const float yEnd = std::min(y + tileH, rect.Max.y);
                    const float vEnd = v0 + (v1 - v0) * (yEnd - y) / tileH;
                    for (float x = rect.Min.x; x < rect.Max.x - 1e-4f; x += tileW) {
                        const float xEnd = std::min(x + tileW, rect.Max.x);
                        const float uEnd = u0 + (u1 - u0) * (xEnd - x) / tileW;
                        Emit(list, texture, clip, {px(x), px(y), px(xEnd), px(yEnd)}, u0, v0, uEnd, vEnd, rgba, transform);
                    }
                }
                return;
            }
        }
    }

    UiRect shown = rect;
    if (image.PreserveAspect && sprite.Rect.Width > 0 && sprite.Rect.Height > 0) {
        // The largest centred rectangle of the sprite's shape.
        const float spriteAspect = sprite.Rect.Width / sprite.Rect.Height;
        const glm::vec2 size = rect.Size();
        const glm::vec2 fitted = size.x / std::max(size.y, 1e-6f) > spriteAspect ? glm::vec2(size.y * spriteAspect, size.y)
                                                                                  : glm::vec2(size.x, size.x / spriteAspect);
        shown.Min = rect.Min + (size - fitted) * 0.5f;
        shown.Max = shown.Min + fitted;
    }
    Emit(list, texture, clip, {px(shown.Min.x), px(shown.Min.y), px(shown.Max.x), px(shown.Max.y)}, u0, v0, u1, v1,
         rgba, transform);
}

void Canvas::DrawLabel(Element& element, TextLabel& label, DrawList& list, float alpha, const ClipRect& clip,
                       const glm::mat3* transform) {
    const UiRect& rect = element.Rect();
    label.Block.SetContent(_text, label.Text, label.Weight, label.RichText);
    label.ShownSize = label.AutoSize ? label.Block.FitSize(label.MinSize, label.MaxSize, label.CharacterSpacing,
                                                           label.Wrap, rect.Size().x, rect.Size().y)
                                     : label.Size;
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
    if (params.Tint.A > 0.0f) {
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
    const float x = rect.Min.x + label.OffsetX + label.Block.CaretX(field.Caret, label.ShownSize, label.CharacterSpacing);
    const float middle = (rect.Min.y + rect.Max.y) * 0.5f;
    const float half = label.ShownSize * 0.6f;
    const float x0 = std::round(x * _scale);
    const float width = std::max(1.0f, std::round(CaretWidth * _scale));
    Color color = label.Tint;
    color.A *= alpha;
    Emit(list, nullptr, clip, {x0, std::round((middle - half) * _scale), x0 + width, std::round((middle + half) * _scale)},
         0, 0, 1, 1, color.PackRgba8(), transform);
}

} // namespace Quorvane::Host::Ui
