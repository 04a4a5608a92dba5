#include "battle_scene/OverlayRecorder.h"

namespace Quorvane::BattleScene {

void OverlayRecorder::Record(OverlayItem::Kind kind, const Host::OverlayRect& rect, std::string_view text) {
    _items.push_back({kind, rect, std::string(text)});
}

void OverlayRecorder::SolidRect(const Host::OverlayRect& rect, const Host::Color& color) {
    Record(OverlayItem::Kind::Rect, rect, {});
    _overlay.SolidRect(rect, color);
}

void OverlayRecorder::Box(const Host::OverlayRect& rect) {
    Record(OverlayItem::Kind::Box, rect, {});
    _overlay.Box(rect);
}

void OverlayRecorder::Label(const Host::OverlayRect& rect, std::string_view text, const Host::LabelStyle& style) {
    Record(OverlayItem::Kind::Label, rect, text);
    _overlay.Label(rect, text, style);
}

bool OverlayRecorder::Button(const Host::OverlayRect& rect, std::string_view text) {
    Record(OverlayItem::Kind::Button, rect, text);
    return _overlay.Button(rect, text);
}

} // namespace Quorvane::BattleScene
