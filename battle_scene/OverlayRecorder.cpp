/*
 * Each drawing call first records its element in `_items`, then passes the same arguments on to
 * the host's overlay. BeginFrame() must come before a frame's first call: it recycles the item
 * texts and scratch strings, which ends the views Compose() lent out.
 */
#include "battle_scene/OverlayRecorder.h"

#include "host/text/TextCase.h"

namespace Quorvane::BattleScene {

void OverlayRecorder::BeginFrame() {
    // Handed back in reverse, so that each item takes the string its place had the frame before,
    // with room enough for the same text.
    for (auto item = _items.rbegin(); item != _items.rend(); ++item) {
        _spareTexts.push_back(std::move(item->Text));
    }
    _items.clear();
    // Only the count restarts; the strings stay in the deque with their capacity for NextScratch()
    // to hand out again.
    _scratchUsed = 0;
}

std::string& OverlayRecorder::NextScratch() {
    if (_scratchUsed == _scratch.size()) {
        _scratch.emplace_back();
    }
    std::string& text = _scratch[_scratchUsed++];
    text.clear();
    return text;
}

std::string_view OverlayRecorder::Upper(const std::string& text) {
    auto found = _upper.find(text);
    if (found == _upper.end()) {
        found = _upper.emplace(text, Host::ToUpperTurkish(text)).first;
    }
    // The view stays good after later insertions, since a rehash does not move the map's elements.
    return found->second;
}

void OverlayRecorder::Record(OverlayItem::Kind kind, const Host::OverlayRect& rect, std::string_view text,
                             float textSize) {
    std::string kept;
    // Rects and boxes take a spare too, though their text is empty, which keeps later items
    // matched to their places. After items A, B, C the spares lie C, B, A, so the first Record()
    // pops A.
    if (!_spareTexts.empty()) {
        kept = std::move(_spareTexts.back());
        _spareTexts.pop_back();
    }
    kept.assign(text);
    _items.push_back({kind, rect, std::move(kept), textSize});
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
    Record(OverlayItem::Kind::Label, rect, text, style.Size);
    _overlay.Label(rect, text, style);
}

bool OverlayRecorder::Button(const Host::OverlayRect& rect, std::string_view text, bool primary) {
    // Recorded whether or not it is pressed, with the size set on the style below.
    Record(OverlayItem::Kind::Button, rect, text, ButtonTextSize);
    Host::LabelStyle style = Host::Overlay::ButtonStyle();
    style.Size = ButtonTextSize;
    style.Bold = true;
    return _overlay.Button(rect, text, style, primary);
}

} // namespace Quorvane::BattleScene
