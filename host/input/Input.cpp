/*
 * Collects input events as they arrive and turns them into a steady state for one frame at a time.
 * The feeding methods append to _pending; BeginFrame ages the old state, then applies the queue in
 * order through Apply. An event that would hide a change already made this frame is held back for
 * the next one, so a quick press and release are both seen. The query methods at the end read the
 * state BeginFrame left.
 */
#include "host/input/Input.h"

#include <algorithm>

namespace Quorvane::Host {

void Input::TouchDown(int64_t id, glm::vec2 position) {
    _pending.push_back({EventKind::TouchDown, id, position, true, {}});
}
void Input::TouchMove(int64_t id, glm::vec2 position) {
    _pending.push_back({EventKind::TouchMove, id, position, true, {}});
}
void Input::TouchUp(int64_t id, glm::vec2 position) {
    _pending.push_back({EventKind::TouchUp, id, position, false, {}});
}
void Input::TouchCancel(int64_t id) { _pending.push_back({EventKind::TouchCancel, id, {}, false, {}}); }
void Input::MouseMove(glm::vec2 position) { _pending.push_back({EventKind::MouseMove, 0, position, false, {}}); }
void Input::MouseLeave() { _pending.push_back({EventKind::MouseLeave, 0, {}, false, {}}); }
void Input::MouseButton(bool down) { _pending.push_back({EventKind::MouseButton, 0, {}, down, {}}); }
// Wheel steps are summed rather than queued, so opposite turns within one frame cancel out.
void Input::MouseWheel(float steps) { _pendingWheel += steps; }
// The modifiers travel with the event, so a Shift+Tab whose Tab waits for the next frame is still
// a Shift+Tab there.
void Input::KeyChange(Key key, bool down) {
    // The key number serves as the event's id, so one key's waiting events do not hold up another
    // key.
    _pending.push_back({EventKind::Key, int64_t(key), {}, down, _feedModifiers});
}
void Input::TextEntered(std::string_view utf8) { _pendingText.append(utf8); }

// The releases go through the queue like other input and show after the next BeginFrame. Releasing
// a key that is not held has no effect, so the loop need not check.
void Input::ReleaseAll() {
    for (const Touch& touch : _touches) {
        TouchCancel(touch.Id);
    }
    MouseButton(false);
    SetModifiers({});
    for (size_t k = 0; k < _keys.size(); ++k) {
        KeyChange(Key(k), false);
    }
}

// Both events are queued at once, but the touch begins in one frame and ends in the next, because
// ApplyTouch holds back an end in the frame of the beginning.
void Input::Tap(float x, float y, int64_t id) {
    TouchDown(id, {x, y});
    TouchUp(id, {x, y});
}

void Input::Click(float x, float y) {
    MouseMove({x, y});
    MouseButton(true);
    MouseButton(false);
}

void Input::PressKey(Key key, Modifiers held) {
    SetModifiers(held);
    KeyChange(key, true);
    KeyChange(key, false);
}

void Input::BeginFrame() {
    // Ended and cancelled touches stayed in the list for one frame so that callers could see them;
    // now they go.
    std::erase_if(_touches,
                  [](const Touch& t) { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled; });
    for (Touch& touch : _touches) {
        touch.Phase = TouchPhase::Stationary;
        touch.DeltaPosition = {0.0f, 0.0f};
    }
    _mouse.NextFrame();
    for (Button& key : _keys) {
        key.NextFrame();
    }
    _wheel = _pendingWheel;
    _pendingWheel = 0.0f;
    // The text gathered since the last frame becomes this frame's, and the older text is dropped
    // with its buffer kept for reuse.
    _text.swap(_pendingText);
    _pendingText.clear();
    _keyPresses.clear();
    _modifiers = _feedModifiers;

    for (const Event& event : _pending) {
        // Once one event of a source waits, its later ones must wait too. For a queued down, up,
        // down of one key, the up is held back; without this test the second down would pass as a
        // repeat and overtake it.
        const bool waiting =
            std::any_of(_deferred.begin(), _deferred.end(), [&](const Event& held) { return SameSource(held, event); });
        if (waiting || !Apply(event)) {
            _deferred.push_back(event);
        }
    }
    // The held-back events become the start of the next frame's queue, ahead of anything fed
    // later, and _deferred ends up empty.
    _pending.clear();
    _pending.swap(_deferred);
}

// Ids are compared within a group, as a key and a finger may share a number. Mouse events all use
// id 0, so a move fed after a waiting release waits behind it and the release keeps its position.
bool Input::SameSource(const Event& a, const Event& b) {
    const auto group = [](EventKind kind) {
        switch (kind) {
        case EventKind::MouseMove:
        case EventKind::MouseLeave:
        case EventKind::MouseButton: return 0;
        case EventKind::Key: return 1;
        default: return 2;
        }
    };
    return group(a.Kind) == group(b.Kind) && a.Id == b.Id;
}

// False means the event could not be shown this frame and must be tried again in the next; true
// means it is done with, even when it changed nothing.
bool Input::Apply(const Event& event) {
    switch (event.Kind) {
    case EventKind::MouseMove:
        _mousePosition = event.Position;
        _mouseOverWindow = true;
        return true;
    case EventKind::MouseLeave: _mouseOverWindow = false; return true;
    case EventKind::MouseButton: return ApplyButton(_mouse, event.Down);
    case EventKind::Key: return ApplyKey(event);
    default: return ApplyTouch(event);
    }
}

bool Input::ApplyKey(const Event& event) {
    if (event.Id < 0 || event.Id >= int64_t(Key::Count)) {
        // An unknown key counts as handled; returning false would queue it again frame after
        // frame.
        return true;
    }
    if (!ApplyButton(_keys[size_t(event.Id)], event.Down)) {
        return false;
    }
    if (event.Down) { // a press, or a repeat of a held key
        _keyPresses.push_back({Key(event.Id), event.Mods});
    }
    return true;
}

bool Input::ApplyButton(Button& button, bool down) {
    if (down == button.Held) {
        return true; // a repeat, or a release of something never pressed
    }
    // A press waits if the button was released this frame, and a release waits if it was pressed,
    // so the two do not fall into one frame.
    if (down ? button.Released : button.Pressed) {
        return false; // it changed once this frame already
    }
    button.Held = down;
    (down ? button.Pressed : button.Released) = true;
    return true;
}

bool Input::ApplyTouch(const Event& event) {
    Touch* touch = FindTouch(event.Id);
    switch (event.Kind) {
    case EventKind::TouchDown:
        if (touch == nullptr) {
            _touches.push_back({event.Id, event.Position, {0.0f, 0.0f}, TouchPhase::Began});
            return true;
        }
        // The same finger id again: its release was lost. End the old touch first (unless it only
        // began this frame, which must be seen) and begin the new one next frame.
        if (touch->Phase != TouchPhase::Began) {
            touch->Phase = TouchPhase::Ended;
        }
        // The event comes back next frame. A touch ended here has been erased by then, so the new
        // one begins; one that had just begun is ended on that retry and replaced a frame later.
        return false;
    case EventKind::TouchMove:
        if (touch != nullptr) {
            // Several moves in one frame add up: from x 0 to 3 and then 5 gives a delta of 5.
            touch->DeltaPosition += event.Position - touch->Position;
            touch->Position = event.Position;
            // A touch that began this frame stays Began even if it moves, so its start is not
            // missed.
            if (touch->Phase == TouchPhase::Stationary) {
                touch->Phase = TouchPhase::Moved;
            }
        }
        return true;
    default: // up or cancel
        if (touch == nullptr) {
            return true;
        }
        // The end waits a frame so that callers see the touch as Began first.
        if (touch->Phase == TouchPhase::Began) {
            return false;
        }
        // A cancel carries no position, so the touch keeps its last one.
        if (event.Kind == EventKind::TouchUp) {
            touch->DeltaPosition += event.Position - touch->Position;
            touch->Position = event.Position;
        }
        touch->Phase = event.Kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
}

// The pointer leads into the vector and holds until a touch is added or erased.
Touch* Input::FindTouch(int64_t id) {
    const auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.Id == id; });
    return it == _touches.end() ? nullptr : &*it;
}

std::optional<glm::vec2> Input::TapThisFrame() const {
    // Any touch in the list, even one just ended, takes precedence over the mouse. New touches go
    // to the back, so the front is the oldest and a second finger does not count as a tap.
    if (!_touches.empty()) {
        return _touches.front().Phase == TouchPhase::Began ? std::optional(_touches.front().Position) : std::nullopt;
    }
    return _mouse.Pressed ? std::optional(_mousePosition) : std::nullopt;
}

Pointer Input::PrimaryPointer() const {
    if (!_touches.empty()) {
        const Touch& t = _touches.front();
        // An ended touch is still reported for its last frame, as up and no longer held; after
        // that the mouse takes over if no other touch remains.
        const bool up = t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled;
        return {t.Position, true, !up, t.Phase == TouchPhase::Began, up};
    }
    return {_mousePosition, false, _mouse.Held, _mouse.Pressed, _mouse.Released};
}

} // namespace Quorvane::Host
