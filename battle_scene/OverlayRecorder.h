#pragma once

#include <charconv>
#include <concepts>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "host/overlay/Overlay.h"

namespace Quorvane::BattleScene {

// What the battle overlay drew in one frame, element by element: the shell's tools and the tests
// read the texts and places from it.
struct OverlayItem {
    enum class Kind { Rect, Box, Label, Button };
    Kind Type = Kind::Label;
    Host::OverlayRect Rect;
    std::string Text;
    float TextSize = 0; // a label's or a button's caption, in overlay units
};

// Draws through the host's overlay pass and writes down every element.
//
// The overlay is redrawn every frame, texts included, so the recorder lends the frame its strings:
// Compose() joins pieces into a string kept until the next frame, and the recorded items reuse the
// last frame's strings. A frame drawing the same texts as the one before allocates nothing.
class OverlayRecorder {
public:
    explicit OverlayRecorder(Host::Overlay& overlay) : _overlay(overlay) {}

    void BeginFrame();

    // The pieces (texts and integers) joined, valid until the next BeginFrame().
    template <class... Pieces>
    std::string_view Compose(const Pieces&... pieces) {
        std::string& text = NextScratch();
        (Append(text, pieces), ...);
        return text;
    }
    // The text in Turkish upper case (the names of players and arenas are Turkish words),
    // remembered for the texts a battle keeps showing.
    std::string_view Upper(const std::string& text);

    void SolidRect(const Host::OverlayRect& rect, const Host::Color& color);
    void Box(const Host::OverlayRect& rect);
    void Label(const Host::OverlayRect& rect, std::string_view text, const Host::LabelStyle& style);
    // A button captioned in bold at ButtonTextSize; `primary` for the screen's main action.
    bool Button(const Host::OverlayRect& rect, std::string_view text, bool primary = false);
    static constexpr float ButtonTextSize = 16;
    glm::vec2 Measure(std::string_view text, const Host::LabelStyle& style, float wrapWidth = 0) {
        return _overlay.Measure(text, style, wrapWidth);
    }

    const std::vector<OverlayItem>& Items() const { return _items; }

private:
    void Record(OverlayItem::Kind kind, const Host::OverlayRect& rect, std::string_view text, float textSize = 0);
    std::string& NextScratch();

    static void Append(std::string& text, std::string_view piece) { text.append(piece); }
    static void Append(std::string& text, std::integral auto number) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text.append(digits, end);
    }

    Host::Overlay& _overlay;
    std::vector<OverlayItem> _items;
    std::vector<std::string> _spareTexts; // the last frame's item texts, the first item's last
    std::deque<std::string> _scratch;     // a deque: growing it never moves a string lent out
    size_t _scratchUsed = 0;
    std::unordered_map<std::string, std::string> _upper;
};

} // namespace Quorvane::BattleScene
