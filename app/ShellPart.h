#pragma once

namespace Quorvane::Host::Ui {
class Element;
}

namespace Quorvane::App {

// What the shell does with each screen, panel and match flow. It walks them in fixed orders: the
// build once at start, the steps and the refresh every frame, the Back key until one takes it.
// Each does only the calls that mean something for it; the others do nothing.
class ShellPart {
public:
    virtual ~ShellPart() = default;

    // Adds the part's elements under `parent`, once.
    virtual void Build(Host::Ui::Element& /*parent*/) {}
    // The frame step (a countdown, a poll, a machine), before the refresh.
    virtual void Step() {}
    // Writes the current state into the elements; it starts nothing.
    virtual void Refresh() {}
    // The Back key (Escape): true when this part took it.
    virtual bool Back() { return false; }
    // Closes the part as its own close button does.
    virtual void Close() {}
};

} // namespace Quorvane::App
