/*
 * Runs the interface's frame over a tree of elements: pointer and key input, behaviours,
 * self-running animation and layout. Update turns input into queued events, delivers them, then
 * steps button tints, input fields and scroll views; RunBehaviours and Layout are separate calls.
 * Hover, press, drag, selection and focus are kept as plain element pointers, which Forget clears.
 * Hit tests, scrolling and caret placement read the rectangles of the last layout, so input acts
 * on what was laid out before it.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "foundation/Text.h"
#include "host/text/Font.h"
#include "host/ui/InputEditing.h"
#include "host/ui/Layout.h"
#include "host/ui/ScrollPhysics.h"

namespace Quorvane::Host::Ui {

namespace {

// The search starts at the element itself, and a null start gives null, so the result of a hit
// test that found nothing can be passed in.
template <class C>
Element* NearestWith(Element* element) {
    for (Element* e = element; e != nullptr; e = e->Parent()) {
        if (e->Get<C>() != nullptr) {
            return e;
        }
    }
    return nullptr;
}

// The element that takes presses and clicks for a hit: a button, a field or a listener.
Element* PressTarget(Element* hit) {
    // A button that is not interactable still ends the search, so a press on it does not go
    // through to a listener further up.
    for (Element* e = hit; e != nullptr; e = e->Parent()) {
        if (e->Get<Button>() != nullptr || e->Get<InputField>() != nullptr || e->Get<PointerListener>() != nullptr) {
            return e;
        }
    }
    return nullptr;
}

// Chosen apart from the press target: a button inside a scroll view takes the press while the view
// takes the drag. A listener counts only when it has a drag handler.
Element* DragTarget(Element* hit) {
    for (Element* e = hit; e != nullptr; e = e->Parent()) {
        const PointerListener* listener = e->Get<PointerListener>();
        if (e->Get<ScrollView>() != nullptr || (listener != nullptr && listener->OnDrag)) {
            return e;
        }
    }
    return nullptr;
}

// Handlers are optional, and calling an empty std::function throws.
void Call(const std::function<void()>& handler) {
    if (handler) {
        handler();
    }
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

const Color& TintFor(const TintSet& tints, SelectionState state) {
    switch (state) {
    case SelectionState::Normal: return tints.Normal;
    case SelectionState::Highlighted: return tints.Highlighted;
    case SelectionState::Pressed: return tints.Pressed;
    case SelectionState::Selected: return tints.Selected;
    case SelectionState::Disabled: return tints.Disabled;
    }
    // Reached only by a value outside the enum.
    return tints.Normal;
}

// Active, interactable input fields in drawing order: the Tab order.
void CollectFields(Element& element, std::vector<Element*>& fields) {
    // An inactive element takes its whole subtree out of the Tab order.
    if (!element.Active()) {
        return;
    }
    if (const InputField* field = element.Get<InputField>(); field != nullptr && field->Interactable) {
        fields.push_back(&element);
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        CollectFields(element.Child(i), fields);
    }
}

} // namespace

// Narrower than the test in PressTarget: a listener with only hover, release or drag handlers does
// not count, so it gets no enlarged touch area and does not keep a touch from a small target
// nearby.
bool IsTapTarget(const Element& element) {
    const PointerListener* listener = element.Get<PointerListener>();
    return element.Get<Button>() != nullptr || element.Get<InputField>() != nullptr ||
           (listener != nullptr && (listener->OnClick || listener->OnPress));
}

// Anchored to both corners with no size of its own, the root spans the whole canvas. The reference
// size serves until SetScreenSize is called again.
Canvas::Canvas(TextEngine& text) : _text(text), _root(new Element(*this, nullptr, "Canvas")) {
    _root->SetAnchors({0, 0}, {1, 1});
    _root->SetSizeDelta({0, 0});
    SetScreenSize(int32_t(ReferenceWidth), int32_t(ReferenceHeight));
}

// The tree is destroyed while the canvas's other members still exist, because the elements were
// built with a reference to this canvas.
Canvas::~Canvas() { _root.reset(); }

void Canvas::SetScreenSize(int32_t widthPixels, int32_t heightPixels, float density) {
    // At least one pixel each way keeps the scale above zero; positions and sizes are divided by
    // it.
    widthPixels = std::max<int32_t>(widthPixels, 1);
    heightPixels = std::max<int32_t>(heightPixels, 1);
    _density = density > 0 ? density : 1.0f;
    // The 1920 x 1080 reference fills the height of a 16:9 or wider window and the width of a
    // narrower one (portrait, square, 4:3), so a layout made for the reference is never cut at
    // its sides; the spare room goes to the longer axis. Where that would draw texts and targets
    // under their readable size, the scale stays at the floor and the canvas is smaller.
    const float fit = std::min(float(heightPixels) / ReferenceHeight, float(widthPixels) / ReferenceWidth);
    // With the floor below the fit, a 1080 x 1920 window gives min(1.78, 0.5625) = 0.5625, and the
    // canvas becomes 1920 x 3413 units.
    _scale = std::max(fit, MinimumDpPerUnit * _density);
    const glm::vec2 size{float(widthPixels) / _scale, float(heightPixels) / _scale};
    // Every rectangle follows the window, also those of screens hidden under a full-window page.
    _layoutWholeTree = _layoutWholeTree || size != _size;
    // Stored after the comparison above. That line can only raise the flag, so a request from an
    // earlier resize stands until a layout pass takes it.
    _size = size;
}

// Drops the element from the held pointers, the button pairings and the queued events, so that
// none of them is followed once it is gone.
void Canvas::Forget(const Element& element) {
    for (Element** held : {&_hovered, &_pressed, &_dragTarget, &_selected, &_focused}) {
        if (*held == &element) {
            *held = nullptr;
        }
    }
    // A drag cannot go on without its target; this also resets the flag when no drag was running.
    if (_dragTarget == nullptr) {
        _dragging = false;
    }
    for (auto* buttons : {&_defaultButtons, &_submitButtons}) {
        std::erase_if(*buttons, [&](const auto& entry) { return entry.first == &element || entry.second == &element; });
    }
    // Events are blanked instead of erased, because FlushEvents may be walking this list by index
    // while a handler destroys an element.
    for (PendingEvent& event : _events) {
        if (event.Target == &element) {
            event.Target = nullptr;
        }
    }
}

// Null targets are dropped here, so callers can queue for whatever was hovered or pressed without
// checking.
void Canvas::Queue(Element* target, EventKind kind, glm::vec2 delta) {
    if (target != nullptr) {
        _events.push_back({target, kind, delta});
    }
}

void Canvas::FlushEvents() {
    if (_flushing) {
        return; // a listener caused more events: the running flush delivers them too
    }
    _flushing = true;
    // A handler may queue more events and so reallocate the list; that is why the loop goes by
    // index, reads the size anew each turn and copies the event. Added events are delivered in
    // this same flush, after those already waiting.
    for (size_t i = 0; i < _events.size(); ++i) {
        const PendingEvent event = _events[i];
        if (event.Target != nullptr) {
            Deliver(*event.Target, event.Kind, event.Delta);
        }
    }
    _events.clear();
    _flushing = false;
}

void Canvas::Deliver(Element& target, EventKind kind, glm::vec2 delta) {
    // Handlers are copied before they run: a handler may destroy its own element.
    const PointerListener* listener = target.Get<PointerListener>();
    // The listener pointer is read before any handler has run; afterwards the element may no
    // longer exist.
    const auto handler = [&](std::function<void()> PointerListener::*member) {
        return listener != nullptr ? listener->*member : std::function<void()>();
    };
    switch (kind) {
    case EventKind::Enter: Call(handler(&PointerListener::OnEnter)); return;
    case EventKind::Exit: Call(handler(&PointerListener::OnExit)); return;
    case EventKind::Press: Call(handler(&PointerListener::OnPress)); return;
    case EventKind::Release: Call(handler(&PointerListener::OnRelease)); return;
    case EventKind::Drag: {
        const auto onDrag = listener != nullptr ? listener->OnDrag : std::function<void(glm::vec2)>();
        if (onDrag)
            onDrag(delta);
        return;
    }
    case EventKind::Click: {
        const Button* button = target.Get<Button>();
        // Copied before the listener's own OnClick runs, since that handler may destroy the
        // button. A button that is not interactable gives an empty list, yet its listener is still
        // called.
        const auto listeners =
            button != nullptr && button->Interactable ? button->OnClick : std::vector<std::function<void()>>();
        Call(handler(&PointerListener::OnClick));
        for (const auto& onClick : listeners) {
            Call(onClick);
        }
        return;
    }
    case EventKind::EndEdit:
    case EventKind::ValueChanged: {
        const InputField* field = target.Get<InputField>();
        if (field == nullptr)
            return;
        // The text is read at delivery, not when the event was queued, and the copy gives each
        // listener the same text even if one of them changes the field.
        const std::string text = field->Text;
        const auto listeners = kind == EventKind::EndEdit ? field->OnEndEdit : field->OnValueChanged;
        for (const auto& onChange : listeners) {
            if (onChange)
                onChange(text);
        }
        return;
    }
    }
}

void Canvas::SetDefaultButton(Element& screen, Element& button) {
    for (auto& entry : _defaultButtons) {
        if (entry.first == &screen) {
            // Replaced in place to keep the screen's position in the list, because EnterTarget
            // lets the last active entry win.
            entry.second = &button;
            return;
        }
    }
    _defaultButtons.emplace_back(&screen, &button);
}

void Canvas::SetSubmitButton(Element& group, Element& button) {
    // Position means nothing in this list, since EnterTarget searches it by ancestor, so the old
    // entry is simply dropped and a new one added.
    std::erase_if(_submitButtons, [&](const auto& entry) { return entry.first == &group; });
    _submitButtons.emplace_back(&group, &button);
}

// The button Enter activates: the one of the group holding the focused field, else the default
// button of the topmost active screen.
Element* Canvas::EnterTarget() const {
    // Walking outward from the focused field lets an inner group win over one around it. A group
    // whose button is hidden is passed over, and without focus the loop does not run.
    for (const Element* at = _focused; at != nullptr; at = at->Parent()) {
        for (const auto& [group, button] : _submitButtons) {
            if (group == at && button->ActiveInHierarchy()) {
                return button;
            }
        }
    }
    Element* chosen = nullptr;
    // The last active screen in drawing order is the one on top.
    for (const auto& [screen, button] : _defaultButtons) {
        // No early exit here: a later match replaces an earlier one.
        if (screen->ActiveInHierarchy() && button->ActiveInHierarchy()) {
            chosen = button;
        }
    }
    return chosen;
}

void Canvas::Update(const UiInput& input, const FrameClock& clock) {
    // Set before any dispatch, because SetFocus and PlaceCaret stamp the start of the caret's
    // blink with it.
    _now = clock.UnscaledTime();
    DispatchPointer(input.Pointer);
    // Pointer events are delivered before keys are read, so text typed in the frame of a press
    // goes to the field that press focused.
    FlushEvents();
    DispatchKeys(input, _now);
    FlushEvents();
    // Stepping comes last, so tints and field texts already show what this frame's handlers
    // changed.
    StepElements(*_root, clock.UnscaledDeltaTime(), input.Pointer.Present);
}

void Canvas::RunBehaviours(const FrameClock& clock, const ScreenInfo& screen) {
    RunBehaviours(*_root, _root->Active(), {clock, screen});
}

// Hidden subtrees are walked too: their behaviours must learn they are hidden, so that showing
// them again counts as shown. Subtrees without behaviours are not walked at all.
void Canvas::RunBehaviours(Element& element, bool visible, const BehaviourFrame& frame) {
    for (size_t i = 0; i < element._behaviours.size(); ++i) {
        Behaviour& behaviour = *element._behaviours[i];
        // A behaviour whose element is hidden, visible, visible, hidden, visible over five runs
        // gets nothing, OnShown, Tick, nothing, OnShown.
        const bool wasShown = std::exchange(behaviour._shown, visible);
        if (visible && !wasShown) {
            behaviour.OnShown(frame);
        } else if (visible) {
            behaviour.Tick(frame);
        }
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        Element& child = element.Child(i);
        if (child._behavioursInSubtree > 0) {
            // The child's state is read after the parent's behaviours ran, so a child they have
            // just shown or hidden counts as such in this same run.
            RunBehaviours(child, visible && child.Active(), frame);
        }
    }
}

// The rectangles stand while nothing the layout reads has changed since a pass that itself moved
// nothing. A pass that moved something runs again (a fitter reads its parent's size of the pass
// before); three passes settle every layout the pages make.
void Canvas::LayOutUntilSettled() {
    constexpr int MaxPasses = 3;
    for (int pass = 0; pass < MaxPasses && !LayoutSettled(); ++pass) {
        // Read before the pass: if the pass changes something itself, the counter moves past this
        // value and LayoutSettled asks for another pass.
        const uint64_t before = _layoutChanges;
        // The exchange lowers the flag before the pass starts, so one request covers the whole
        // tree in one pass, not in each repeat.
        LayoutPass::Run(*_root, _size, std::exchange(_layoutWholeTree, false), _layoutWatch);
        _laidOutAt = before;
    }
}

bool Canvas::LayoutSettled() const {
    // The counter first: while it stands, every element the watch names still exists.
    return !_layoutWholeTree && _layoutChanges == _laidOutAt && !LayoutPass::ContentChanged(_layoutWatch);
}

void Canvas::Layout() {
    // A settled frame skips AfterLayout as well. When it does run, it may change what the layout
    // reads, hence the second round.
    if (!LayoutSettled()) {
        LayOutUntilSettled();
        if (AfterLayout) {
            AfterLayout();
            LayOutUntilSettled();
        }
    }
    // A field keeps its caret inside the text area: its text slides sideways when needed.
    if (_focused == nullptr) {
        return;
    }
    InputField& field = *_focused->Get<InputField>();
    if (field.TextComponent == nullptr || field.TextViewport == nullptr) {
        return;
    }
    TextLabel& label = *field.TextComponent;
    const float caret = label.Block.CaretX(field.Caret, label.Size, label.CharacterSpacing);
    const float end = label.Block.CaretX(label.Block.CharacterCount(), label.Size, label.CharacterSpacing);
    const float width = field.TextViewport->Rect().Size().x;
    // The offset is zero or negative and slides the text left. In an area 200 wide, a caret at 260
    // gives -60; moving it back to 30 would put it at -30, so the offset becomes -30.
    float offset = label.OffsetX;
    if (caret + offset > width)
        offset = width - caret;
    if (caret + offset < 0)
        offset = -caret;
    // No empty room after the end once the text got shorter.
    offset = std::max(offset, std::min(0.0f, width - end));
    // An offset above zero would leave a gap before the first character.
    label.OffsetX = std::min(offset, 0.0f);
}

// Takes window pixels and walks the tree in canvas units.
Element* Canvas::HitTest(glm::vec2 windowPixels) {
    Element* nearTarget = nullptr;
    Element* hit = HitRecursive(*_root, windowPixels / _scale, 1.0f, glm::mat3(1.0f), false, nearTarget);
    // A small target drawn above what was hit takes the touch, unless that is a target itself.
    const Element* aimed = PressTarget(hit);
    // A touch just beside a small button on a plain panel hits the panel, which has no press
    // target, so the button takes it. Had it landed on another button, that one would keep it.
    return nearTarget != nullptr && (aimed == nullptr || !IsTapTarget(*aimed)) ? nearTarget : hit;
}

// Text of size s draws capitals s * cap * _scale pixels high; this is that product solved for s at
// the smallest allowed capital height. Without a usable font, 0.7 em stands in for the capital's
// height.
float Canvas::ReadableTextSize() const {
    const FontFace* face = _text.Fonts().Face(FontWeight::Regular);
    const float cap = face != nullptr && face->CapHeightEm() > 0 ? face->CapHeightEm() : 0.7f;
    return MinimumCapDp * _density / (_scale * cap);
}

// The hit test passes the length of the transformed vertical axis as drawnScale, so an element
// drawn at half size gets twice the reach in its own units. The lower bound keeps the division
// finite for one shrunk to nothing.
UiRect Canvas::TouchArea(const Element& element, float drawnScale) const {
    const float reach = MinimumTouchDp * _density / (_scale * std::max(drawnScale, 1e-3f));
    UiRect area = element.Rect();
    for (int axis = 0; axis < 2; ++axis) {
        // With a reach of 48, a side of 30 units grows by 9 at both ends, while a side of 60 stays
        // as it is.
        const float grow = std::max(0.0f, reach - area.Size()[axis]) * 0.5f;
        area.Min[axis] -= grow;
        area.Max[axis] += grow;
    }
    return area;
}

// Walks from front to back and stops at the first element that takes touches under the point. Near
// targets passed on the way are reported through nearTarget, so the one kept lies above the hit.
Element* Canvas::HitRecursive(Element& element, glm::vec2 point, float alpha, const glm::mat3& parentTransform,
                              bool transformed, Element*& nearTarget) {
    if (!element.Active()) {
        return nullptr;
    }
    if (const GroupOpacity* group = element.Get<GroupOpacity>()) {
        // Opacity multiplies down the tree: a group at 0.5 inside another at 0.5 leaves 0.25.
        alpha *= group->Opacity;
    }
    if (alpha <= 0.0f) {
        return nullptr; // a fully transparent group takes nothing
    }
    glm::mat3 transform = parentTransform;
    if (element.IsTransformed()) {
        transform = parentTransform * element.LocalTransform();
        transformed = true;
    }
    // The point stays in canvas units all the way down, while Rect is in untransformed space; the
    // inverse of the accumulated transform brings the two together. It is skipped as long as
    // nothing on the path is transformed.
    const glm::vec2 local = transformed ? glm::vec2(glm::inverse(transform) * glm::vec3(point, 1.0f)) : point;
    const bool inside = element.Rect().Contains(local);
    // Outside a clip the whole subtree is skipped, including the enlarged touch areas of small
    // targets in it.
    if (element.Get<RectClip>() != nullptr && !inside) {
        return nullptr;
    }
    // Later children are drawn on top, so they are tried first. They are asked even when the point
    // is outside this element, because a child may reach beyond its parent.
    for (size_t i = element.ChildCount(); i-- > 0;) {
        if (Element* hit = HitRecursive(element.Child(i), point, alpha, transform, transformed, nearTarget)) {
            return hit;
        }
    }
    const Image* image = element.Get<Image>();
    const TextLabel* label = element.Get<TextLabel>();
    // A scroll view takes touches over its whole rectangle without needing an image, so a drag can
    // start in the gaps between its items.
    const bool takesTouches = (image != nullptr && image->Enabled && image->HitTestable) ||
                              (label != nullptr && label->Enabled && label->HitTestable) ||
                              element.Get<ScrollView>() != nullptr;
    if (takesTouches && inside) {
        return &element;
    }
    // Children are above their parent and later siblings above earlier ones: the first near
    // target met in this walk is the topmost.
    if (nearTarget == nullptr && IsTapTarget(element) &&
        TouchArea(element, transformed ? glm::length(glm::vec2(transform[1])) : 1.0f).Contains(local)) {
        nearTarget = &element;
    }
    return nullptr;
}

void Canvas::DispatchPointer(const PointerInput& pointer) {
    const glm::vec2 units = pointer.Position / _scale;
    // Press and release need a hit even when the pointer is not present, whereas hover is kept for
    // a present pointer alone.
    Element* hit = (pointer.Present || pointer.Pressed || pointer.Released) ? HitTest(pointer.Position) : nullptr;
    Element* hovered = pointer.Present ? PressTarget(hit) : nullptr;
    if (hovered != _hovered) {
        // The old element's exit is queued before the new one's enter, and events are delivered in
        // that order.
        Queue(_hovered, EventKind::Exit);
        _hovered = hovered;
        Queue(_hovered, EventKind::Enter);
    }

    if (pointer.Pressed) {
        _pressed = PressTarget(hit);
        _dragTarget = DragTarget(hit);
        _pressPosition = _lastPointer = units;
        _dragging = false;
        _clickEligible = _pressed != nullptr;
        const bool selectable = _pressed != nullptr && (_pressed->Get<Button>() || _pressed->Get<InputField>());
        // A press on a plain listener or on nothing clears the selection.
        _selected = selectable ? _pressed : nullptr;
        InputField* field = _pressed != nullptr ? _pressed->Get<InputField>() : nullptr;
        // Focus moves on the press, not on the click, and a press anywhere but on an interactable
        // field takes it away. The old field's EndEdit is queued here, ahead of the Press below.
        SetFocus(field != nullptr && field->Interactable ? _pressed : nullptr);
        if (field != nullptr && field->Interactable) {
            // Has to follow SetFocus, which puts the caret at the end of a newly focused field.
            PlaceCaret(*field, units.x);
        }
        Queue(_pressed, EventKind::Press);
    }
    // Worked out anew each frame: sliding off a held button ends its pressed look, and sliding
    // back restores it.
    _pressInside = _pressed != nullptr && PressTarget(hit) == _pressed;

    const bool held = pointer.Down || pointer.Pressed;
    // Measured from where the press began, so slow movement adds up over several frames until it
    // passes the threshold.
    if (held && _dragTarget != nullptr && !_dragging && glm::distance(units, _pressPosition) > DragThreshold) {
        // From here on the gesture scrolls: the button under the finger is not clicked.
        _dragging = true;
        _clickEligible = false;
        if (ScrollView* view = _dragTarget->Get<ScrollView>(); view != nullptr && view->Content != nullptr) {
            view->Dragging = true;
            view->Velocity = {0, 0};
            // The start is taken here, not at the press, so the content does not jump by the
            // distance already covered.
            view->PointerStart = units;
            view->ContentStart = view->Content->AnchoredPosition();
        }
    }
    // The release frame is included, so its last bit of movement still counts.
    if (_dragging && _dragTarget != nullptr && (held || pointer.Released)) {
        if (ScrollView* view = _dragTarget->Get<ScrollView>(); view != nullptr && view->Content != nullptr) {
            // Placed from the start of the drag instead of step by step: a pointer that began at
            // 100 and is now at 140 puts the content at its start plus 40, whatever clamping did
            // in between.
            ScrollContent(*view, view->ContentStart + (units - view->PointerStart), true);
        } else {
            // Listeners get the movement since the previous frame, so _lastPointer may be updated
            // only after this.
            Queue(_dragTarget, EventKind::Drag, units - _lastPointer);
        }
    }
    _lastPointer = units;

    if (pointer.Released) {
        if (_dragTarget != nullptr && _dragTarget->Get<ScrollView>()) {
            _dragTarget->Get<ScrollView>()->Dragging = false;
        }
        Element* pressed = _pressed;
        // A click needs press and release on the same target with no drag started in between.
        const bool click = _clickEligible && pressed != nullptr && PressTarget(hit) == pressed;
        // The press state is cleared before the handlers run, so a handler finds no press in
        // progress. Release goes to the pressed element wherever the pointer is now.
        _pressed = _dragTarget = nullptr;
        _dragging = _clickEligible = _pressInside = false;
        Queue(pressed, EventKind::Release);
        if (click) {
            Queue(pressed, EventKind::Click);
        }
    }

    if (pointer.Wheel != glm::vec2(0, 0)) {
        if (Element* scroll = NearestWith<ScrollView>(hit)) {
            ScrollView& view = *scroll->Get<ScrollView>();
            if (view.Content != nullptr && !view.Dragging) {
                // In a view that scrolls one way, the stronger wheel axis drives it: in a vertical
                // view, a wheel of (3, -1) becomes (3, 1) here and then (0, 3).
                glm::vec2 delta = {pointer.Wheel.x, -pointer.Wheel.y};
                if (view.Vertical && !view.Horizontal) {
                    delta = {0, std::fabs(delta.x) > std::fabs(delta.y) ? delta.x : delta.y};
                }
                if (view.Horizontal && !view.Vertical) {
                    delta = {std::fabs(delta.y) > std::fabs(delta.x) ? delta.y : delta.x, 0};
                }
                ScrollContent(view, view.Content->AnchoredPosition() + delta * view.ScrollSensitivity, false);
                // StepScroll reads this later in the same Update to spring back more slowly, then
                // clears it.
                view.WheelThisFrame = true;
            }
        }
    }
}

// For a change of focus from outside the input path. The element must hold an InputField, or be
// null to clear the focus. During a running flush, EndEdit is left to that flush.
void Canvas::Focus(Element* inputField) {
    SetFocus(inputField);
    FlushEvents();
}

void Canvas::SetFocus(Element* inputField) {
    // Focusing the field that already has focus leaves its caret alone and raises no EndEdit.
    if (inputField == _focused) {
        return;
    }
    Element* previous = _focused;
    _focused = inputField;
    if (previous != nullptr) {
        previous->Get<InputField>()->Focused = false;
        Queue(previous, EventKind::EndEdit);
    }
    if (_focused != nullptr) {
        InputField& field = *_focused->Get<InputField>();
        field.Focused = true;
        // The caret counts code points, not bytes: "şu" gives 2 although it takes three bytes.
        field.Caret = Foundation::CodePointCount(field.Text);
        field.CaretBlinkStart = _now;
    }
}

// A tap in a field puts the caret on the character boundary nearest to it, as the text was last
// laid out (masked, for a password).
void Canvas::PlaceCaret(InputField& field, float x) {
    if (field.TextComponent == nullptr || field.TextViewport == nullptr) {
        return;
    }
    TextLabel& label = *field.TextComponent;
    // Brings the pointer into the label's own text: at 150, with the area's left edge at 100 and
    // the text slid by -60, it points at 110.
    const float local = x - field.TextViewport->Rect().Min.x - label.OffsetX;
    // The block may still hold the text of an earlier layout, so the smaller count keeps the caret
    // valid for both.
    const size_t count = std::min(label.Block.CharacterCount(), Foundation::CodePointCount(field.Text));
    size_t nearest = 0;
    float nearestDistance = std::abs(label.Block.CaretX(0, label.Size, label.CharacterSpacing) - local);
    for (size_t index = 1; index <= count; ++index) {
        const float distance = std::abs(label.Block.CaretX(index, label.Size, label.CharacterSpacing) - local);
        // On a tie the earlier boundary stays.
        if (distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    field.Caret = nearest;
    field.CaretBlinkStart = _now;
}

void Canvas::DispatchKeys(const UiInput& input, float now) {
    if (_focused != nullptr && !input.Text.empty()) {
        InputField& field = *_focused->Get<InputField>();
        if (InsertText(field, input.Text)) {
            field.CaretBlinkStart = now;
            Queue(_focused, EventKind::ValueChanged);
        }
    }
    // Keys act in order, and focus may change between them: after a Tab, the next editing key goes
    // to the new field.
    for (const KeyPress& key : input.Keys) {
        switch (key.Code) {
        case Key::Tab: MoveFocus(key.Mods.Shift, now); break;
        case Key::Escape:
            SetFocus(nullptr);
            // EndEdit is delivered before OnBack, so its listeners have the text before the back
            // handler changes anything.
            FlushEvents();
            Call(OnBack);
            break;
        case Key::Enter: {
            // Chosen while the field still has focus, since the search starts there. Clearing
            // focus then queues EndEdit ahead of the click, so the button's handler runs after the
            // field's listeners got their text.
            Element* chosen = EnterTarget();
            SetFocus(nullptr);
            Queue(chosen, EventKind::Click);
            break;
        }
        default:
            if (_focused != nullptr) {
                InputField& field = *_focused->Get<InputField>();
                // The clipboard is read for a paste alone, and counts as empty when no reader is
                // set.
                const std::string clipboard = key.Code == Key::Paste && ReadClipboard ? ReadClipboard() : std::string();
                // Restarted even for a key that leaves the text as it was, such as a caret move;
                // ValueChanged needs a real change.
                field.CaretBlinkStart = now;
                if (ApplyEditKey(field, key.Code, clipboard)) {
                    Queue(_focused, EventKind::ValueChanged);
                }
            }
            break;
        }
    }
}

void Canvas::MoveFocus(bool backwards, float now) {
    std::vector<Element*> fields;
    CollectFields(*_root, fields);
    if (fields.empty()) {
        return;
    }
    const auto current = std::find(fields.begin(), fields.end(), _focused);
    // Without a focused field, Tab starts at the first field and Shift+Tab at the last.
    size_t index = backwards ? fields.size() - 1 : 0;
    if (current != fields.end()) {
        const size_t at = size_t(current - fields.begin());
        // Adding the size before taking one away keeps the unsigned index from wrapping: back from
        // 0 among three fields is (0 + 2) % 3 = 2.
        index = backwards ? (at + fields.size() - 1) % fields.size() : (at + 1) % fields.size();
    }
    SetFocus(fields[index]);
    _selected = fields[index];
    // With a single field SetFocus returns early, so the blink is restarted here.
    fields[index]->Get<InputField>()->CaretBlinkStart = now;
}

// The walk that steps what animates by itself: tints, fields and scroll views (they touch
// nothing of one another, so one walk serves them all).
void Canvas::StepElements(Element& element, float dt, bool pointerPresent) {
    // Hidden elements stand still: their fades, fields and scrolling resume from where they were.
    if (!element.Active()) {
        return;
    }
    if (Button* button = element.Get<Button>()) {
        StepButton(element, *button, dt, pointerPresent);
    }
    if (InputField* field = element.Get<InputField>()) {
        StepField(element, *field);
    }
    // StepScroll divides by dt, so a frame in which no time passed is skipped.
    if (ScrollView* view = element.Get<ScrollView>(); view != nullptr && view->Content != nullptr && dt > 0) {
        StepScroll(element, *view, dt);
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        StepElements(element.Child(i), dt, pointerPresent);
    }
}

void Canvas::StepButton(const Element& element, Button& button, float dt, bool pointerPresent) {
    SelectionState state = SelectionState::Normal;
    // The order of these tests is the priority: a selected button under the pointer shows
    // Selected, not Highlighted, and a drag takes the pressed look away.
    if (button.ShownStateOverride) {
        state = *button.ShownStateOverride;
    } else if (!button.Interactable) {
        state = SelectionState::Disabled;
    } else if (_pressed == &element && _pressInside && !_dragging) {
        state = SelectionState::Pressed;
    } else if (_selected == &element) {
        state = SelectionState::Selected;
    } else if (_hovered == &element && pointerPresent) {
        state = SelectionState::Highlighted;
    }
    const TintSet& tints = button.Tints;
    const Color target =
        TintFor(tints, state) * Color{tints.Multiplier, tints.Multiplier, tints.Multiplier, tints.Multiplier};
    if (!button.TintStarted) {
        // The first step takes its tint at once, with the fade marked as finished, so a new button
        // does not fade in from a default colour.
        button.TintStarted = true;
        button.FadeFrom = button.FadeTo = button.CurrentTint = target;
        button.FadeElapsed = tints.FadeSeconds;
    } else if (!(target == button.FadeTo)) {
        // Starts from the tint on show, not from the old goal, so a change of state in mid-fade
        // does not jump.
        button.FadeFrom = button.CurrentTint;
        button.FadeTo = target;
        button.FadeElapsed = 0;
    }
    button.State = state;
    button.FadeElapsed += dt;
    // A fade of no length counts as complete, which also avoids dividing by zero. After 0.05 of
    // 0.1 seconds t is 0.5.
    const float t = tints.FadeSeconds > 0 ? std::min(1.0f, button.FadeElapsed / tints.FadeSeconds) : 1.0f;
    button.CurrentTint = Lerp(button.FadeFrom, button.FadeTo, t);
    if (button.Target != nullptr) {
        button.Target->StateTint = button.CurrentTint;
    }
}

void Canvas::StepField(const Element& element, InputField& field) {
    if (field.Focused && _focused != &element) {
        field.Focused = false; // focus was taken away by the game
    }
    if (!field.Focused && field.TextComponent != nullptr) {
        field.TextComponent->OffsetX = 0; // an idle field shows the start of its text
    }
    // The text may have been replaced by something shorter since the caret was placed: a caret at
    // 5 in "abc" becomes 3.
    field.Caret = std::min(field.Caret, Foundation::CodePointCount(field.Text));
    // Shown covers the first step, where an empty text equals the empty ShownText and the label's
    // settings would otherwise not be applied.
    if (field.TextComponent != nullptr && (!field.Shown || field.ShownText != field.Text)) {
        field.Shown = true;
        field.ShownText = field.Text;
        field.TextComponent->RichText = false; // typed text is shown as typed, on one line
        field.TextComponent->Wrap = false;
        field.TextComponent->Text = DisplayedText(field);
    }
    if (field.Placeholder != nullptr) {
        field.Placeholder->Enabled = field.Text.empty();
    }
}

// Content must be set; both callers' paths check it first. With no viewport, the content's parent
// serves as the window.
void Canvas::ScrollContent(ScrollView& view, glm::vec2 position, bool dragged) {
    // Clamped content stops at its ends; elastic content dragged past them moves like rubber.
    const UiRect& viewRect = view.Viewport != nullptr ? view.Viewport->Rect() : view.Content->Parent()->Rect();
    const glm::vec2 current = view.Content->AnchoredPosition();
    const UiRect& content = view.Content->Rect();
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? view.Horizontal : view.Vertical;
        if (!enabled) {
            // An axis that does not scroll keeps its position whatever the input asked for.
            position[axis] = current[axis];
            continue;
        }
        if (view.Movement == MovementType::Unrestricted) {
            continue;
        }
        // Elastic content moved by the wheel or by its own speed may run past its ends here;
        // StepScroll springs it back.
        if (view.Movement == MovementType::Elastic && !dragged) {
            continue;
        }
        // The content's rectangle is shifted by the intended move first, so the offset tells how
        // far the result would have to come back.
        const float moved = position[axis] - current[axis];
        const float offset = OffsetIntoView(viewRect.Min[axis], viewRect.Max[axis], content.Min[axis] + moved,
                                            content.Max[axis] + moved, view.Content->Pivot()[axis]);
        position[axis] += offset;
        // The line above removed the whole overshoot; elastic content gets part of it back through
        // RubberDelta.
        if (view.Movement == MovementType::Elastic && offset != 0) {
            position[axis] -= RubberDelta(offset, viewRect.Size()[axis]);
        }
    }
    // Measured after clamping, so the rectangle below moves by what was applied, not by what was
    // asked.
    const glm::vec2 change = position - current;
    view.Content->SetAnchoredPosition(position);
    // Keep the content's rectangle current for the rest of this frame's input.
    view.Content->_rect.Min += change;
    view.Content->_rect.Max += change;
}

// Moves a released view by its spring or its remaining speed; while the view is dragged, the
// pointer places the content and just the speed is tracked here.
void Canvas::StepScroll(const Element& element, ScrollView& view, float dt) {
    Element& content = *view.Content;
    const UiRect& viewRect = view.Viewport != nullptr ? view.Viewport->Rect() : element.Rect();
    glm::vec2 position = content.AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? view.Horizontal : view.Vertical;
        if (!enabled) {
            view.Velocity[axis] = 0;
            continue;
        }
        // Zero means there is nothing to spring back from; content without limits stays at zero
        // wherever it is.
        const float offset = view.Movement == MovementType::Unrestricted
                                 ? 0.0f
                                 : OffsetIntoView(viewRect.Min[axis], viewRect.Max[axis], content.Rect().Min[axis],
                                                  content.Rect().Max[axis], content.Pivot()[axis]);
        if (view.Dragging) {
            continue;
        }
        if (view.Movement == MovementType::Elastic && offset != 0) {
            // Spring back over `Elasticity` seconds (slower after a wheel step).
            float speed = view.Velocity[axis];
            // An elasticity of 0.1 smooths over 0.1 seconds, or 0.3 in the step after a wheel
            // move.
            const float smoothTime = view.Elasticity * (view.WheelThisFrame ? 3.0f : 1.0f);
            position[axis] = SmoothDamp(position[axis], position[axis] + offset, speed, smoothTime, dt);
            // Speeds under one unit per second count as rest, so the motion ends instead of
            // creeping on.
            view.Velocity[axis] = std::fabs(speed) < 1 ? 0.0f : speed;
        } else if (view.Inertia) {
            // The rate is the share of speed left after one second, and the power of dt makes that
            // independent of the frame rate: at 0.1, a speed of 1000 is down to 100 after a second
            // at 30 or at 120 frames.
            view.Velocity[axis] *= std::pow(view.DecelerationRate, dt);
            if (std::fabs(view.Velocity[axis]) < 1)
                view.Velocity[axis] = 0;
            position[axis] += view.Velocity[axis] * dt;
        } else {
            view.Velocity[axis] = 0;
        }
    }
    if (view.Dragging) {
        if (view.Inertia) {
            // The release speed is the recent drag speed, smoothed over about a tenth of a second.
            const glm::vec2 measured = (content.AnchoredPosition() - view.PreviousPosition) / dt;
            // At 60 frames a second each step closes about a sixth of the gap to the measured
            // speed. The cap at 1 keeps a long frame from overshooting it.
            view.Velocity += (measured - view.Velocity) * std::min(1.0f, dt * 10.0f);
        }
    } else if (position != content.AnchoredPosition()) {
        // Sent through ScrollContent so that clamped content stops at its ends while coasting, and
        // its rectangle moves along.
        ScrollContent(view, position, false);
    }
    // Recorded after the move and in idle steps too, so the next drag measures just the movement
    // since this step.
    view.PreviousPosition = content.AnchoredPosition();
    view.WheelThisFrame = false;
}

} // namespace Quorvane::Host::Ui
