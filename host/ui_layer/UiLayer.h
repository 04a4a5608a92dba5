#pragma once

#include <cstdint>
#include <functional>

#include "host/app/Component.h"
#include "host/assets/AssetStore.h"
#include "host/input/Input.h"
#include "host/overlay/Overlay.h"
#include "host/text/TextBlock.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiInput.h"

namespace Quorvane::Host {

// The interface's input of one frame, read from the runtime's: the primary pointer (the first
// touch, else the mouse) in window pixels from the lower-left corner, the wheel, the key presses
// in order with their modifiers, and the typed text. `out` keeps its capacity.
void ReadUiInput(const Input& input, Ui::UiInput& out);

// Window pixels per overlay unit: like the canvas, the overlay fits a 16:9 reference of
// `referenceHeight` units, by height on a window of 16:9 or wider and by width on a narrower one,
// and is never drawn smaller than one pixel per unit, nor (on a screen of `density` pixels per dp)
// smaller than the canvas's smallest readable unit, taken at the overlay's reference: so its
// buttons and texts keep the menus' sizes on a phone.
float OverlayScale(int32_t screenWidth, int32_t screenHeight, float referenceHeight, float density = 1);

// The interface of the game in the frame: one text engine, the retained canvas (the screens) and
// the immediate-mode overlay (the battle's controls). Each frame it
//
//   Update      follows the screen size, feeds the canvas the frame's input (taps, keys, typing,
//               pastes from the application's clipboard), then the canvas lays out;
//   LateUpdate  runs the elements' behaviours (on the clock's unscaled time, with the screen's
//               size and safe area), lays out again (other components changed texts and
//               visibility in their Update, the behaviours opacities and anchors), draws the
//               overlay, then the canvas, into the host's 2D list, and turns the platform's text
//               input on while a field has the focus. So an element shown in any component's
//               Update starts its behaviours in the frame that first draws it.
//
// So the picture is: the 3D scene, over it the overlay, over that the canvas. A pointer over a
// canvas element that takes touches belongs to the canvas: the overlay then sees it neither
// hover nor press. Add the layer before the components that build on it, so that their Update
// sees this frame's clicks.
class UiLayer : public Component {
public:
    explicit UiLayer(AssetStore& assets);

    Ui::Canvas& Canvas() { return _canvas; }
    const Ui::Canvas& Canvas() const { return _canvas; }
    TextEngine& Text() { return _text; }
    Quorvane::Host::Overlay& Overlay() { return _overlay; }

    // Draws the overlay of the frame: called in LateUpdate between the overlay's Begin and End
    // (nothing is drawn while it is empty). The component that sets it clears it before it goes.
    std::function<void(Quorvane::Host::Overlay&)> DrawOverlay;
    // The overlay's scale is max(1, screen height / this): its units are pixels of a screen of
    // this height, and it never shrinks below one pixel per unit.
    float OverlayReferenceHeight = 720;

    // Whether this frame's pointer lay over a canvas element or an overlay control: a tap there is
    // the interface's, not the board's.
    bool PointerOverInterface() const { return _pointerOverCanvas || _pointerOverOverlay; }
    // The interface input of this frame, as the canvas saw it.
    const Ui::UiInput& FrameInput() const { return _input; }
    // What the window shows, for checking sizes: the canvas's texts and targets and, when the
    // overlay drew in the last frame, the overlay's below them.
    Ui::LayoutReport Report();

    void Update() override;
    void LateUpdate() override;

private:
    void FollowScreenSize();
    void DrawOverlayPass();

    TextEngine _text;
    Ui::Canvas _canvas;
    Quorvane::Host::Overlay _overlay;
    Ui::UiInput _input;
    bool _pointerOverCanvas = false;
    bool _pointerOverOverlay = false;
    bool _overlayDrawn = false;
    int32_t _screenWidth = 0, _screenHeight = 0;
    float _density = 1;
};

} // namespace Quorvane::Host
