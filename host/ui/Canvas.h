#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "host/app/FrameClock.h"
#include "host/gfx/DrawList.h"
#include "host/text/TextBlock.h"
#include "host/ui/Element.h"
#include "host/ui/Layout.h"
#include "host/ui/LayoutReport.h"
#include "host/ui/UiInput.h"

namespace Quorvane::Host::Ui {

// What a touch can be aimed at: a button, an input field, an element listening for taps.
bool IsTapTarget(const Element& element);

// The root layer of the retained interface. It scales so that a 1920 x 1080 reference fits: 1080
// units high on a window of 16:9 or wider, 1920 units wide on a narrower one, unless a unit would
// then be smaller than MinimumDpPerUnit on the screen (a phone, a small window): the canvas then
// keeps that scale and is smaller than the reference, and the pages lay out for it. It snaps what
// it draws to whole pixels, and each
// frame dispatches pointer and keyboard input, runs button tints, input fields and scroll views,
// lays the tree out and draws it into a draw list.
class Canvas {
public:
    static constexpr float ReferenceWidth = 1920;
    static constexpr float ReferenceHeight = 1080;
    // A pointer that moves this far (in units) while pressed starts a drag.
    static constexpr float DragThreshold = 10;
    // The smallest size of a unit in dp. The smallest text the pages draw is 20 units, whose
    // capital letters (0.727 em in Inter) are 8 dp high at this scale; a 96-unit button is 53 dp,
    // and every touch target of 80 units or more reaches 44 dp.
    static constexpr float MinimumDpPerUnit = 0.55f;
    // A button, an input field or an element listening for taps takes touches at least this far
    // across (in dp) about its centre, however small it is drawn, as long as nothing that takes
    // touches lies there.
    static constexpr float MinimumTouchDp = 44;
    // A label that shrinks to fit (auto-size) stops where its capital letters would be lower than
    // this many dp, whatever its own minimum says: it then overflows rather than turn unreadable.
    static constexpr float MinimumCapDp = 8;

    explicit Canvas(TextEngine& text);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    Element& Root() { return *_root; }
    TextEngine& Text() { return _text; }

    // The window in pixels and its density in pixels per dp (1 on a plain desktop screen).
    void SetScreenSize(int32_t widthPixels, int32_t heightPixels, float density = 1);
    // Window pixels per unit.
    float ScaleFactor() const { return _scale; }
    float Density() const { return _density; }
    // The canvas in units: 1920 x 1080 or longer along the axis the window's shape gives room,
    // smaller where the window is too small in dp to show the reference readably.
    glm::vec2 Size() const { return _size; }

    // One frame: input, then button tints, fields and scroll views. The rectangles stay those of
    // the last layout until Layout(), once the game's own steps are done.
    void Update(const UiInput& input, const FrameClock& clock);
    // Runs the elements' behaviours once, in tree order (see Behaviour.h). Called once a frame
    // after everything that shows, hides or changes elements, and before the layout, so that
    // what the behaviours set is laid out and drawn in the same frame.
    void RunBehaviours(const FrameClock& clock, const ScreenInfo& screen);
    // Lays the tree out when something it reads changed since the last time, until it settles,
    // then runs AfterLayout and lays out again if that changed something. Once a frame, before
    // Draw(); a test may call it whenever it wants the rectangles current.
    void Layout();
    // Run after a layout that did work: for a page that sizes something by what the layout
    // measured (a panel scaled to the room its texts left) in the same frame.
    std::function<void()> AfterLayout;
    void Draw(DrawList& list);

    // Every text and touch target the last layout shows, as Draw() judges what is seen: inactive,
    // fully transparent, clipped away and covered elements are left out. Labels report the size
    // they were last drawn at.
    LayoutReport Report();

    // The topmost element under a point in window pixels that takes touches, or null. A point
    // that misses every tap target but lies in a small one's touch area (TouchArea) hits that one.
    Element* HitTest(glm::vec2 windowPixels);
    // Where an element takes touches, in units: its rectangle, widened about its centre to
    // MinimumTouchDp on each axis where it is smaller.
    // `drawnScale` is the scale the element is drawn at (its own and its ancestors').
    UiRect TouchArea(const Element& element, float drawnScale = 1) const;
    // The smallest font size in units whose capital letters are MinimumCapDp high on this screen.
    float ReadableTextSize() const;

    // Enter activates the default button of the topmost active screen that named one.
    void SetDefaultButton(Element& screen, Element& button);
    // Enter while a field inside `group` has the focus activates `button` instead: on a page of
    // several forms, the form being typed in is the one sent.
    void SetSubmitButton(Element& group, Element& button);
    // Escape.
    std::function<void()> OnBack;
    // Read when the user pastes.
    std::function<std::string()> ReadClipboard;

    // Moves the typing focus to an element with an input field (null: nowhere).
    void Focus(Element* inputField);
    Element* FocusedField() const { return _focused; }
    // True while a field takes typing: the host turns text input (and a touch keyboard) on.
    bool WantsTextInput() const { return _focused != nullptr; }
    Element* Selected() const { return _selected; }

private:
    friend class Element;
    // Listeners may change or destroy any element. So dispatch decides first and queues what it
    // found; the queue is delivered afterwards, and an element destroyed meanwhile is dropped from it.
    enum class EventKind : uint8_t { Enter, Exit, Press, Release, Click, Drag, EndEdit, ValueChanged };
    struct PendingEvent {
        Element* Target;
        EventKind Kind;
        glm::vec2 Delta;
    };
    void Queue(Element* target, EventKind kind, glm::vec2 delta = {0, 0});
    void FlushEvents();
    void Deliver(Element& target, EventKind kind, glm::vec2 delta);
    void SetFocus(Element* inputField);
    void PlaceCaret(InputField& field, float x);
    void Forget(const Element& element);

    void DispatchPointer(const PointerInput& pointer);
    void DispatchKeys(const UiInput& input, float now);
    void StepElements(Element& element, float dt, bool pointerPresent);
    void StepButton(const Element& element, Button& button, float dt, bool pointerPresent);
    void StepField(const Element& element, InputField& field);
    void StepScroll(const Element& element, ScrollView& view, float dt);
    void ScrollContent(ScrollView& view, glm::vec2 position, bool dragged);
    void MoveFocus(bool backwards, float now);
    Element* EnterTarget() const;
    static void RunBehaviours(Element& element, bool visible, const BehaviourFrame& frame);
    bool LayoutSettled() const;
    void LayOutUntilSettled();

    Element* HitRecursive(Element& element, glm::vec2 point, float alpha, const glm::mat3& transform, bool transformed,
                          Element*& nearTarget);
    // Walks the tree as it is drawn (group opacity, turns and scales, clips, and siblings hidden
    // under a solid panel), so drawing and the layout report see the same elements:
    // `visit(element, alpha, clip, pixelTransform)` is called for each one shown.
    template <class Visit>
    void WalkShown(Element& element, float alpha, ClipRect clip, const glm::mat3& transform, bool transformed,
                   const Visit& visit);
    size_t FirstUncoveredChild(const Element& element, const ClipRect& clip) const;
    void DrawImage(Element& element, const Image& image, DrawList& list, float alpha, const ClipRect& clip,
                   const glm::mat3* transform);
    void DrawLabel(Element& element, TextLabel& label, DrawList& list, float alpha, const ClipRect& clip,
                   const glm::mat3* transform);
    void DrawCaret(const Element& element, TextLabel& label, DrawList& list, float alpha, const ClipRect& clip,
                   const glm::mat3* transform);

    TextEngine& _text;
    std::unique_ptr<Element> _root;
    glm::vec2 _size{ReferenceWidth, ReferenceHeight};
    float _scale = 1;
    float _density = 1;
    float _now = 0;
    bool _layoutWholeTree = true; // the next layout includes what solid panels hide
    // Counts every change of the tree's shape and placement; the layout's last pass started at
    // `_laidOutAt` and changed nothing when the two are equal.
    uint64_t _layoutChanges = 0, _laidOutAt = ~uint64_t(0);
    LayoutWatch _layoutWatch;

    Element* _hovered = nullptr;
    Element* _pressed = nullptr;
    Element* _dragTarget = nullptr;
    Element* _selected = nullptr;
    Element* _focused = nullptr;
    bool _dragging = false;
    bool _clickEligible = false;
    bool _pressInside = false;
    glm::vec2 _pressPosition{0, 0}, _lastPointer{0, 0};
    std::vector<std::pair<Element*, Element*>> _defaultButtons; // screen, button
    std::vector<std::pair<Element*, Element*>> _submitButtons;  // group, button
    std::vector<PendingEvent> _events;
    bool _flushing = false;
};

} // namespace Quorvane::Host::Ui
