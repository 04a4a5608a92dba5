#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "host/gfx/Color.h"
#include "host/gfx/Sprite.h"
#include "host/text/TextBlock.h"

namespace Quorvane::Host::Ui {

class Element;

// The capabilities an element can carry. Each is a plain record of settings; the canvas reads
// them every frame, so changing a field takes effect on the next frame (the layout compares what
// it read last with what they hold now, and lays out again only on a difference).

enum class ImageMode : uint8_t { Simple, NineSlice, Tiled };

struct Image {
    Color Tint;
    std::shared_ptr<Sprite> Picture; // none: a flat rectangle
    ImageMode Mode = ImageMode::Simple;
    bool PreserveAspect = false;
    float PixelsPerUnitMultiplier = 1;
    bool HitTestable = true;
    bool Enabled = true; // a disabled image is neither drawn nor hit

    // Kept by the canvas: the tint of the button that targets this image.
    Color StateTint{1, 1, 1, 1};
};

struct TextLabel {
    std::string Text;
    float Size = 30;
    Color Tint{0.196f, 0.196f, 0.196f, 1};
    TextAlign Align = TextAlign::UpperLeft;
    bool Wrap = true;
    FontWeight Weight = FontWeight::Regular;
    float CharacterSpacing = 0; // hundredths of an em after every character
    bool RichText = true;
    bool AutoSize = false;
    float MinSize = 18, MaxSize = 72;
    bool HitTestable = true;
    bool Enabled = true; // a disabled label is neither drawn, hit nor measured

    // Filled by the canvas: the shaped text and the size it was last drawn at.
    TextBlock Block;
    float ShownSize = 0;
    float OffsetX = 0; // an input field scrolls its text sideways to keep the caret in view
};

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

struct TintSet {
    Color Normal{1, 1, 1, 1};
    Color Highlighted{0.961f, 0.961f, 0.961f, 1};
    Color Pressed{0.784f, 0.784f, 0.784f, 1};
    Color Selected{0.961f, 0.961f, 0.961f, 1};
    Color Disabled{0.784f, 0.784f, 0.784f, 0.502f};
    float Multiplier = 1;
    float FadeSeconds = 0.1f;
};

struct Button {
    Image* Target = nullptr; // usually the button element's own image
    TintSet Tints;
    bool Interactable = true;
    std::vector<std::function<void()>> OnClick; // run in order
    // Fixes the shown state whatever the pointer does, for galleries and screenshots of the look.
    std::optional<SelectionState> ShownStateOverride;

    // Kept by the canvas.
    SelectionState State = SelectionState::Normal;
    Color FadeFrom{1, 1, 1, 1}, FadeTo{1, 1, 1, 1}, CurrentTint{1, 1, 1, 1};
    float FadeElapsed = 0;
    bool TintStarted = false;
};

enum class ContentType : uint8_t { Standard, Password };

struct InputField {
    Element* TextViewport = nullptr;
    TextLabel* TextComponent = nullptr;
    TextLabel* Placeholder = nullptr;
    Image* Target = nullptr;
    ContentType Content = ContentType::Standard;
    bool DigitsOnly = false;
    int32_t CharacterLimit = 0; // in characters; 0: no limit
    bool Interactable = true;
    std::vector<std::function<void(const std::string&)>> OnValueChanged;
    std::vector<std::function<void(const std::string&)>> OnEndEdit;

    std::string Text;
    // Kept by the canvas.
    bool Focused = false;
    size_t Caret = 0; // in characters
    float CaretBlinkStart = 0;
    std::string ShownText; // the text the label was last given, to update it only on change
    bool Shown = false;
};

enum class StackAxis : uint8_t { Vertical, Horizontal };

struct Padding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool operator==(const Padding&) const = default;
};

struct StackLayout {
    StackAxis Axis = StackAxis::Vertical;
    float Spacing = 0;
    Padding Pad;
    TextAlign ChildAlignment = TextAlign::UpperLeft;
    bool ControlWidth = false, ControlHeight = false;
    bool ExpandWidth = false, ExpandHeight = false;
    bool operator==(const StackLayout&) const = default;
};

struct GridLayout {
    glm::vec2 CellSize{100, 100};
    glm::vec2 Spacing{0, 0};
    Padding Pad;
    TextAlign ChildAlignment = TextAlign::UpperLeft;
    bool operator==(const GridLayout&) const = default;
};

// Negative values are "not set": the content's own size applies.
struct LayoutSize {
    float MinWidth = -1, MinHeight = -1;
    float PreferredWidth = -1, PreferredHeight = -1;
    float FlexibleWidth = -1, FlexibleHeight = -1;
    bool IgnoreLayout = false;
    bool operator==(const LayoutSize&) const = default;
};

enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };

struct ContentSizeFitter {
    FitMode Horizontal = FitMode::Unconstrained;
    FitMode Vertical = FitMode::PreferredSize;
    bool operator==(const ContentSizeFitter&) const = default;
};

enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

struct ScrollView {
    Element* Viewport = nullptr;
    Element* Content = nullptr;
    bool Horizontal = false, Vertical = true;
    MovementType Movement = MovementType::Elastic;
    float Elasticity = 0.1f;
    bool Inertia = true;
    float DecelerationRate = 0.135f;
    float ScrollSensitivity = 1;

    // Kept by the canvas.
    glm::vec2 Velocity{0, 0};
    bool Dragging = false;
    bool WheelThisFrame = false;
    glm::vec2 PointerStart{0, 0}, ContentStart{0, 0}, PreviousPosition{0, 0};
};

struct RectClip {};

// Keeps the width / height ratio while covering the whole parent (parts may overflow).
struct AspectFitter {
    float AspectRatio = 1;
    bool operator==(const AspectFitter&) const = default;
};

struct GroupOpacity {
    float Opacity = 1;
};

// Pointer events for elements that react to touch without being buttons (glows, cards, drags).
struct PointerListener {
    std::function<void()> OnPress, OnRelease, OnClick, OnEnter, OnExit;
    std::function<void(glm::vec2 deltaUnits)> OnDrag; // set: this element takes drags
};

} // namespace Quorvane::Host::Ui
