/*
 * Runs the interface in two halves per frame. Update snapshots the pointer, keys and text, decides
 * whether the pointer lies on the canvas or else on the overlay, and hands the snapshot to the
 * canvas. LateUpdate lays out and draws, and its overlay pass reuses the snapshot, the canvas hit
 * and the screen size that Update stored, so Update has to come first.
 */
#include "host/ui_layer/UiLayer.h"

#include <algorithm>

#include "host/app/Host.h"

namespace Quorvane::Host {

void ReadUiInput(const Input& input, Ui::UiInput& out) {
    // Both sides count window pixels from the lower-left corner, so positions pass unchanged.
    const Pointer pointer = input.PrimaryPointer();
    out.Pointer.Position = pointer.Position;
    out.Pointer.Present = pointer.IsTouch || input.MouseOverWindow();
    out.Pointer.Down = pointer.Held;
    out.Pointer.Pressed = pointer.Pressed;
    out.Pointer.Released = pointer.Released;
    out.Pointer.Wheel = {0.0f, input.WheelDelta()};
    out.Keys.assign(input.KeyPresses().begin(), input.KeyPresses().end());
    out.Text.assign(input.Text());
}

// The canvas and the overlay are built from _text, so it must stay declared before them in the
// class.
UiLayer::UiLayer(AssetStore& assets) : _text(&assets), _canvas(_text), _overlay(_text) {
    _canvas.ReadClipboard = [this] { return GetHost().App().ClipboardText(); };
}

void UiLayer::Update() {
    FollowScreenSize();
    Host& host = GetHost();
    ReadUiInput(host.Input(), _input);
    const Ui::PointerInput& pointer = _input.Pointer;
    // A release counts even if the pointer is no longer present, so the end of a tap is still
    // matched to what lies under it.
    const bool pointed = pointer.Present || pointer.Released;
    _pointerOverCanvas = pointed && _canvas.HitTest(pointer.Position) != nullptr;
    // The canvas wins where both lie under the pointer, so the two flags are never true together.
    // The overlay answers from its earlier passes, since this frame's pass comes in LateUpdate.
    _pointerOverOverlay = pointed && !_pointerOverCanvas && DrawOverlay && _overlay.CoversPixel(pointer.Position);
    _canvas.Update(_input, host.Clock());
}

void UiLayer::LateUpdate() {
    const Application& app = GetHost().App();
    _canvas.RunBehaviours(GetHost().Clock(), {app.ScreenWidth(), app.ScreenHeight(), app.SafeArea()});
    _canvas.Layout();
    DrawOverlayPass();
    _canvas.Draw(GetHost().Draw2D());
    GetHost().App().SetTextInputActive(_canvas.WantsTextInput());
}

void UiLayer::FollowScreenSize() {
    const Application& app = GetHost().App();
    if (app.ScreenWidth() != _screenWidth || app.ScreenHeight() != _screenHeight || app.Density() != _density) {
        _screenWidth = app.ScreenWidth();
        _screenHeight = app.ScreenHeight();
        _density = app.Density();
        _canvas.SetScreenSize(_screenWidth, _screenHeight, _density);
    }
}

float OverlayScale(int32_t screenWidth, int32_t screenHeight, float referenceHeight, float density) {
    const float height = std::max(referenceHeight, 1.0f);
    // The tighter axis decides: at a reference of 720, a 1920 x 1080 window gives min(1.5, 1920 /
    // 1280) = 1.5, and a 1080 x 1920 one gives min(2.67, 0.84) = 0.84, which the floor of 1 below
    // then raises.
    const float fit = std::min(float(screenHeight) / height, float(screenWidth) / (height * 16 / 9));
    const float readable =
        Ui::Canvas::MinimumDpPerUnit * std::max(density, 0.0f) * Ui::Canvas::ReferenceHeight / height;
    return std::max({1.0f, fit, readable});
}

Ui::LayoutReport UiLayer::Report() {
    Ui::LayoutReport report = _canvas.Report();
    if (_overlayDrawn) {
        _overlay.AddToReport(report);
    }
    return report;
}

void UiLayer::DrawOverlayPass() {
    _overlayDrawn = static_cast<bool>(DrawOverlay);
    if (!_overlayDrawn) {
        return;
    }
    // Works on a copy, so FrameInput keeps what the canvas saw. Down and Released stay as they are
    // even over the canvas, so the overlay can still see a press end there.
    Ui::PointerInput pointer = _input.Pointer;
    if (_pointerOverCanvas) {
        // The canvas lies over the overlay: what it covers, the overlay neither hovers nor takes.
        pointer.Present = pointer.Pressed = false;
    }
    const float scale = OverlayScale(_screenWidth, _screenHeight, OverlayReferenceHeight, _density);
    _overlay.Begin(_screenWidth, _screenHeight, scale, pointer, GetHost().Draw2D());
    const auto draw = DrawOverlay; // it may replace itself while it draws
    draw(_overlay);
    _overlay.End();
}

} // namespace Quorvane::Host
