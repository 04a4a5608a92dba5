#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace Quorvane::Host {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen; positions in window pixels, origin at the lower-left corner.
struct Touch {
    int64_t Id = 0;
    glm::vec2 Position{0.0f};
    glm::vec2 DeltaPosition{0.0f};
    TouchPhase Phase = TouchPhase::Began;
};

// The keys the game and its interface react to; everything else arrives, if at all, as text
// input. Paste is the platform's paste gesture (Ctrl+V, Shift+Insert), not a key of its own.
enum class Key : uint8_t {
    Backspace,
    Delete,
    Enter,
    Escape,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Space,
    Paste,
    Count
};

// The modifier keys held.
struct Modifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool operator==(const Modifiers&) const = default;
};

// One key going down (or repeating while held), with the modifiers held at that moment.
struct KeyPress {
    KeyPress(Key code = Key::Enter, Modifiers mods = {}) : Code(code), Mods(mods) {}
    Key Code;
    Modifiers Mods;
    bool operator==(const KeyPress&) const = default;
};

// The pointer the interface follows: the first touch, or the mouse when no finger is down.
struct Pointer {
    glm::vec2 Position{0.0f};
    bool IsTouch = false;
    bool Held = false;     // down now
    bool Pressed = false;  // went down this frame
    bool Released = false; // went up this frame
};

// Input, delivered per frame. A backend (the SDL event pump, or a test through the same calls)
// feeds events at any time; BeginFrame(), called by the host once at the start of each frame,
// applies them. Every press is seen in the frame it happens: when a touch, button or key goes
// down and up again between two frames, the release is held back to the following frame.
class Input {
public:
    // Feeding.
    void TouchDown(int64_t id, glm::vec2 position);
    void TouchMove(int64_t id, glm::vec2 position);
    void TouchUp(int64_t id, glm::vec2 position);
    void TouchCancel(int64_t id);
    void MouseMove(glm::vec2 position); // also tells that the mouse is over the window
    void MouseLeave();                  // the mouse left the window
    void MouseButton(bool down);
    void MouseWheel(float steps);
    // A key change, taken with the modifiers last given to SetModifiers. A down while the key is
    // held already is the platform's auto-repeat: it adds to KeyPresses() only.
    void KeyChange(Key key, bool down);
    // The modifier keys held from now on (applied in order with the key changes).
    void SetModifiers(Modifiers held) { _feedModifiers = held; }
    void TextEntered(std::string_view utf8);
    // Drops every held touch, button and key (the window lost focus: their releases never come).
    void ReleaseAll();

    // Synthetic gestures for tests, each a short sequence of the calls above.
    void Tap(float x, float y, int64_t id = 1); // reported as Began next frame, Ended the frame after
    void Click(float x, float y);               // mouse press next frame, release the frame after
    // Presses and releases a key with exactly `held` modifiers, which stay held afterwards.
    void PressKey(Key key, Modifiers held = {});
    void Type(std::string_view utf8) { TextEntered(utf8); }

    void BeginFrame();

    // This frame's state.
    const std::vector<Touch>& Touches() const { return _touches; }
    size_t TouchCount() const { return _touches.size(); }
    glm::vec2 MousePosition() const { return _mousePosition; }
    bool MouseOverWindow() const { return _mouseOverWindow; }
    bool MouseHeld() const { return _mouse.Held; }
    bool MousePressed() const { return _mouse.Pressed; }
    bool MouseReleased() const { return _mouse.Released; }
    float WheelDelta() const { return _wheel; }
    bool KeyHeld(Key key) const { return _keys[size_t(key)].Held; }
    bool KeyPressed(Key key) const { return _keys[size_t(key)].Pressed; }
    bool KeyReleased(Key key) const { return _keys[size_t(key)].Released; }
    // This frame's key presses and auto-repeats in the order they came (for typing).
    const std::vector<KeyPress>& KeyPresses() const { return _keyPresses; }
    // The modifiers held at the end of the events applied this frame.
    Modifiers HeldModifiers() const { return _modifiers; }
    std::string_view Text() const { return _text; }

    // The tap of this frame: the first touch in the frame it begins; when no touch is present, a
    // press of the primary mouse button in this frame. None in any other frame.
    std::optional<glm::vec2> TapThisFrame() const;
    Pointer PrimaryPointer() const;

private:
    enum class EventKind : uint8_t {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseMove,
        MouseLeave,
        MouseButton,
        Key
    };
    struct Event {
        EventKind Kind;
        int64_t Id; // touch id, or the key
        glm::vec2 Position;
        bool Down;
        Modifiers Mods; // of a key change: held when it was fed
    };
    struct Button {
        bool Held = false, Pressed = false, Released = false;
        void NextFrame() { Pressed = Released = false; }
    };

    // Applies one event; false when it has to wait for the next frame.
    bool Apply(const Event& event);
    bool ApplyTouch(const Event& event);
    // Whether two events come from the same finger, button or key (their order must hold).
    static bool SameSource(const Event& a, const Event& b);
    bool ApplyButton(Button& button, bool down);
    bool ApplyKey(const Event& event);
    Touch* FindTouch(int64_t id);

    std::vector<Event> _pending;
    std::vector<Event> _deferred;
    std::vector<Touch> _touches;
    Button _mouse;
    std::array<Button, size_t(Key::Count)> _keys{};
    glm::vec2 _mousePosition{0.0f};
    bool _mouseOverWindow = false;
    std::vector<KeyPress> _keyPresses;
    Modifiers _modifiers;
    Modifiers _feedModifiers;
    float _wheel = 0.0f;
    float _pendingWheel = 0.0f;
    std::string _text;
    std::string _pendingText;
};

} // namespace Quorvane::Host
