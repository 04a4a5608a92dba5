#pragma once

#include <gtest/gtest.h>

#include "host/app/FrameClock.h"
#include "host/text/TextBlock.h"
#include "host/ui/Canvas.h"

namespace Quorvane::Host::Ui::Testing {

// One text engine for the whole test binary: loading the fonts is the slow part.
inline TextEngine& SharedText() {
    static TextEngine engine;
    return engine;
}

// A canvas on a 1920 x 1080 screen (one pixel per unit) stepped at 60 frames a second.
class UiTest : public ::testing::Test {
protected:
    UiTest() : canvas(SharedText()) {}

    static Element& Place(Element& e, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                          glm::vec2 size) {
        e.SetAnchors(anchorMin, anchorMax);
        e.SetPivot(pivot);
        e.SetAnchoredPosition(position);
        e.SetSizeDelta(size);
        return e;
    }
    // A child filling its parent.
    static Element& Fill(Element& parent, std::string name) {
        Element& e = parent.AddChild(std::move(name));
        e.SetAnchors({0, 0}, {1, 1});
        e.SetSizeDelta({0, 0});
        return e;
    }
    // A child of the root at a fixed rectangle given by its lower-left corner and size.
    Element& At(Element& parent, std::string name, glm::vec2 min, glm::vec2 size) {
        Element& e = parent.AddChild(std::move(name));
        return Place(e, {0, 0}, {0, 0}, {0, 0}, min, size);
    }

    // A frame as the interface layer runs it: input and animation, then the one layout.
    void Frame(const UiInput& input = {}) {
        clock.Advance(1.0f / 60.0f);
        canvas.Update(input, clock);
        canvas.Layout();
    }
    void PointerFrame(glm::vec2 position, bool down, bool pressed, bool released) {
        UiInput input;
        input.Pointer.Position = position;
        input.Pointer.Present = true;
        input.Pointer.Down = down;
        input.Pointer.Pressed = pressed;
        input.Pointer.Released = released;
        Frame(input);
    }
    void Tap(glm::vec2 position) {
        PointerFrame(position, true, true, false);
        PointerFrame(position, false, false, true);
    }
    void Keys(std::vector<KeyPress> keys, std::string text = {}) {
        UiInput input;
        input.Keys = std::move(keys);
        input.Text = std::move(text);
        Frame(input);
    }

    FrameClock clock;
    Canvas canvas;
};

} // namespace Quorvane::Host::Ui::Testing
