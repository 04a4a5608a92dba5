#pragma once

// What the app tests do on a running shell, in one place: tap an element found by its path among
// the active ones, read its text, colour or state, and let what a tap opened fade in. A fixture
// mixes it in with itself as `Self`, which holds `host` (the headless host) and `view` (the shell).

#include "app/AppView.h"
#include "host/headless/HeadlessHost.h"
#include "host/ui/Element.h"
#include "tests/support/UiTaps.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace Quorvane::App::Testing {

template <class Self>
class ShellTouch {
public:
    static constexpr float TouchFrame = 1.0f / 60.0f;
    // A screen or panel that just came up takes touches once it has faded in.
    static constexpr float FadeSeconds = 0.3f;

    // Taps the element on `path` among the active ones ("Card_NeonRay/Take"), then runs `settle`
    // seconds of frames.
    void Tap(std::string_view path, float settle = 0) {
        ASSERT_TRUE(Host::Testing::TapElement(ShellHost(), Shell().Interface(), path, TouchFrame)) << path;
        if (settle > 0) {
            ShellHost().StepFor(settle, TouchFrame);
        }
    }
    // Lets what just came up finish fading in.
    void Settle() { ShellHost().StepFor(FadeSeconds, TouchFrame); }

    bool Shows(std::string_view path) { return Host::Testing::FindElement(Shell().Interface(), path) != nullptr; }
    Host::Ui::Element& Active(std::string_view path) {
        Host::Ui::Element* element = Host::Testing::FindElement(Shell().Interface(), path);
        if (element == nullptr) {
            ADD_FAILURE() << "nothing active on " << path;
            return Shell().Canvas().Root();
        }
        return *element;
    }
    // What is missing fails the test and reads as an empty stand-in, so the test goes on.
    template <class T>
    T& Part(std::string_view path) {
        static T missing;
        T* part = Active(path).template Get<T>();
        if (part == nullptr) {
            ADD_FAILURE() << path << " lacks the part asked for";
            missing = T{};
            return missing;
        }
        return *part;
    }
    Host::Ui::TextLabel& LabelAt(std::string_view path) { return Part<Host::Ui::TextLabel>(path); }
    // The text on `path`, or "(not shown)" when nothing active is there.
    std::string TextAt(std::string_view path) {
        const Host::Ui::Element* element = Host::Testing::FindElement(Shell().Interface(), path);
        const Host::Ui::TextLabel* label = element != nullptr ? element->template Get<Host::Ui::TextLabel>() : nullptr;
        return label != nullptr ? label->Text : "(not shown)";
    }
    Host::Ui::InputField& FieldAt(std::string_view path) { return Part<Host::Ui::InputField>(path); }
    Host::Color Tint(std::string_view path) { return Part<Host::Ui::Image>(path).Tint; }
    bool Enabled(std::string_view button) { return Part<Host::Ui::Button>(button).Interactable; }
    // A button's caption.
    std::string Caption(std::string_view button) { return TextAt(std::string(button) + "/Label"); }

private:
    Host::HeadlessHost& ShellHost() { return static_cast<Self&>(*this).host; }
    AppView& Shell() { return *static_cast<Self&>(*this).view; }
};

} // namespace Quorvane::App::Testing
