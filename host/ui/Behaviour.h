#pragma once

#include <cstdint>

#include "host/app/FrameClock.h"
#include "host/gfx/ScreenRect.h"

namespace Quorvane::Host::Ui {

class Element;

// The screen as behaviours see it: its size and safe area (free of notches and rounded corners)
// in window pixels.
struct ScreenInfo {
    int32_t Width = 0, Height = 0;
    ScreenRect SafeArea;
    bool operator==(const ScreenInfo&) const = default;
};

// What one frame gives the behaviours.
struct BehaviourFrame {
    const FrameClock& Clock;
    const ScreenInfo& Screen;
};

// A piece of per-frame logic owned by one element (a fade, a flash, a fit to the screen) and
// destroyed with it. The canvas runs the behaviours of its tree once per frame, in tree order
// (Canvas::RunBehaviours): the first run in which the element is visible (active in the hierarchy)
// after being hidden, or after the behaviour was added, calls OnShown; every later run in which it
// stays visible calls Tick; a hidden element's behaviours wait untouched. The callbacks may change
// any element's properties, but must not add or destroy elements or behaviours.
class Behaviour {
public:
    explicit Behaviour(Element& element) : _element(&element) {}
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    Element& Target() const { return *_element; }

protected:
    friend class Canvas;
    virtual void OnShown(const BehaviourFrame&) {}
    virtual void Tick(const BehaviourFrame&) {}

private:
    Element* _element;
    bool _shown = false; // visible at the last run
};

} // namespace Quorvane::Host::Ui
