#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/app/FrameClock.h"
#include "host/gfx/ScreenRect.h"
#include "host/ui/Canvas.h"
#include "host/ui/Element.h"

namespace Quorvane::Ui {

// The screen as the motion components see it: its size and safe area in window pixels.
struct ScreenInfo {
    int32_t Width = 0, Height = 0;
    Host::ScreenRect SafeArea;
    bool operator==(const ScreenInfo&) const = default;
};

// What one frame gives the motion components.
struct MotionFrame {
    float UnscaledDelta = 0; // real seconds, whatever the game's time scale
    ScreenInfo Screen;
};

// A small behaviour attached to one interface element (fades, flashes, focus outlines, the safe
// area). UiMotion tells it when its element becomes visible and ticks it every frame its element
// is visible. Its callbacks must not attach or forget components.
class MotionComponent {
public:
    explicit MotionComponent(Host::Ui::Element& element) : _element(&element) {}
    MotionComponent(const MotionComponent&) = delete;
    MotionComponent& operator=(const MotionComponent&) = delete;
    virtual ~MotionComponent() = default;

    Host::Ui::Element& Target() const { return *_element; }

protected:
    friend class UiMotion;
    // Right after it was attached, with the screen of the last frame (zero before any frame).
    virtual void OnAttached(const ScreenInfo&) {}
    // The first frame its element is visible after being hidden (or after it was attached).
    virtual void OnShown(const MotionFrame&) {}
    // Every later frame its element stays visible.
    virtual void Tick(const MotionFrame&) {}

private:
    Host::Ui::Element* _element;
};

// The motion components of the whole interface, keyed by element and kind (at most one of each
// kind per element). The shell ticks it once per frame for its canvas, before the canvas's own
// update, so what the components set is laid out and drawn in the same frame:
//
//     UiMotion::Shared().Tick(canvas, clock, screen);
//     canvas.Update(input, clock);
//     canvas.Draw(drawList);
//
// Each tick walks the canvas's tree: it is how the components learn that an element became
// visible, and it drops the components of elements that left the tree. An element destroyed and
// another one made within the same frame could take the freed element's address, so code that
// destroys elements with motion calls Forget() first (UiKit::Destroy does both). Main thread only.
class UiMotion {
public:
    // The instance the UiKit builders attach to.
    static UiMotion& Shared();

    // The element's component of kind T, made (with `args` after the element) when it has none.
    template <class T, class... Args>
    T& Add(Host::Ui::Element& element, Args&&... args) {
        if (T* existing = Find<T>(element)) {
            return *existing;
        }
        auto component = std::make_shared<T>(element, std::forward<Args>(args)...);
        T& added = *component;
        Attach(element, typeid(T), std::move(component));
        return added;
    }
    // The element's component of kind T, or null.
    template <class T> T* Find(const Host::Ui::Element& element) const {
        return static_cast<T*>(FindKind(element, typeid(T)));
    }
    // A shared handle, for callbacks that may outlive the component.
    template <class T> std::weak_ptr<T> Handle(const Host::Ui::Element& element) const {
        return std::static_pointer_cast<T>(FindShared(element, typeid(T)));
    }

    // One frame of the canvas's components, on the clock's unscaled time.
    void Tick(Host::Ui::Canvas& canvas, const Host::FrameClock& clock, const ScreenInfo& screen);
    // Drops the components of `element` and of everything under it.
    void Forget(Host::Ui::Element& element);
    void Clear() { _entries.clear(); }
    size_t Count() const;

private:
    struct Entry {
        std::type_index Kind;
        std::shared_ptr<MotionComponent> Component;
        const Host::Ui::Canvas* Owner;
        bool Shown = false;
        uint64_t SeenInTick = 0;
    };

    void Attach(Host::Ui::Element& element, std::type_index kind, std::shared_ptr<MotionComponent> component);
    MotionComponent* FindKind(const Host::Ui::Element& element, std::type_index kind) const;
    std::shared_ptr<MotionComponent> FindShared(const Host::Ui::Element& element, std::type_index kind) const;
    void Visit(Host::Ui::Element& element, bool visible, const MotionFrame& frame);

    std::unordered_map<const Host::Ui::Element*, std::vector<Entry>> _entries;
    uint64_t _tick = 0;
    ScreenInfo _lastScreen;
};

} // namespace Quorvane::Ui
