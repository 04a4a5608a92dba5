/*
 * Runs the interface's motion components from one table keyed by element address. Each tick walks
 * a canvas's tree from the root, stamps the entries it meets with the tick number and calls their
 * callbacks by visibility. A sweep then drops that canvas's unstamped entries, so it has to follow
 * the walk.
 */
#include "ui/UiMotion.h"

namespace Quorvane::Ui {

using Host::Ui::Element;

UiMotion& UiMotion::Shared() {
    static UiMotion motion;
    return motion;
}

void UiMotion::Attach(Element& element, std::type_index kind, std::shared_ptr<MotionComponent> component) {
    // Taken before the move below empties `component`.
    MotionComponent& attached = *component;
    _entries[&element].push_back({kind, std::move(component), &element.Owner()});
    attached.OnAttached(_lastScreen);
}

std::shared_ptr<MotionComponent> UiMotion::FindShared(const Element& element, std::type_index kind) const {
    const auto found = _entries.find(&element);
    if (found == _entries.end()) {
        return nullptr;
    }
    for (const Entry& entry : found->second) {
        if (entry.Kind == kind) {
            return entry.Component;
        }
    }
    return nullptr;
}

MotionComponent* UiMotion::FindKind(const Element& element, std::type_index kind) const {
    return FindShared(element, kind).get();
}

size_t UiMotion::Count() const {
    size_t count = 0;
    for (const auto& [element, entries] : _entries) {
        count += entries.size();
    }
    return count;
}

void UiMotion::Tick(Host::Ui::Canvas& canvas, const Host::FrameClock& clock, const ScreenInfo& screen) {
    ++_tick;
    _lastScreen = screen;
    const MotionFrame frame{clock.UnscaledDeltaTime(), screen};
    Visit(canvas.Root(), canvas.Root().Active(), frame);
    // Whatever belonged to this canvas and was not met in its tree has been destroyed.
    std::erase_if(_entries, [&](const auto& item) {
        // One entry speaks for its element, as Visit stamps them all together. The key is not
        // dereferenced, since its element may be gone.
        const Entry& first = item.second.front();
        return first.Owner == &canvas && first.SeenInTick != _tick;
    });
}

void UiMotion::Visit(Element& element, bool visible, const MotionFrame& frame) {
    if (const auto found = _entries.find(&element); found != _entries.end()) {
        for (Entry& entry : found->second) {
            entry.SeenInTick = _tick;
            // Hidden elements are walked too: this resets Shown, so visible, hidden, visible gives
            // OnShown, nothing, OnShown again.
            const bool wasShown = std::exchange(entry.Shown, visible);
            if (visible && !wasShown) {
                entry.Component->OnShown(frame);
            } else if (visible) {
                entry.Component->Tick(frame);
            }
        }
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        Element& child = element.Child(i);
        // One inactive ancestor hides the whole subtree.
        Visit(child, visible && child.Active(), frame);
    }
}

// Recurses through the live children, so it has to run before the element is destroyed.
void UiMotion::Forget(Element& element) {
    _entries.erase(&element);
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        Forget(element.Child(i));
    }
}

} // namespace Quorvane::Ui
