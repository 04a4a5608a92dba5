// The interface in the frame of the headless host: input read from the runtime, taps by name,
// pasting, text input following the focus, the overlay under the canvas, and the behaviours
// running before the frame is drawn.
#include <gtest/gtest.h>

#include "host/app/SdlEvents.h"
#include "tests/support/UiTaps.h"

namespace Quorvane::Host {
namespace {

using Testing::FindElement;
using Testing::TapElement;

class UiLayerTest : public ::testing::Test {
protected:
    UiLayerTest() : ui(host.Add<UiLayer>(host.Assets())) {}

    // An element placed by anchors and pivot (both at `corner`), with a button counting clicks.
    Ui::Element& AddButton(Ui::Element& parent, std::string name, glm::vec2 corner, glm::vec2 size, int& clicks) {
        Ui::Element& e = parent.AddChild(std::move(name));
        e.SetAnchors(corner, corner);
        e.SetPivot(corner);
        e.SetSizeDelta(size);
        Ui::Button& button = e.Add<Ui::Button>();
        button.Target = &e.Add<Ui::Image>();
        button.OnClick.push_back([&clicks] { ++clicks; });
        return e;
    }
    // A one-line field as the toolkit builds one.
    Ui::Element& AddField(std::string name, glm::vec2 corner) {
        int unused = 0;
        Ui::Element& e = AddButton(ui.Canvas().Root(), std::move(name), corner, {400, 96}, unused);
        e.Remove<Ui::Button>();
        Ui::InputField& field = e.Add<Ui::InputField>();
        field.Target = e.Get<Ui::Image>();
        Ui::Element& text = e.AddChild("Text");
        text.SetAnchors({0, 0}, {1, 1});
        text.SetSizeDelta({0, 0});
        field.TextViewport = &text;
        field.TextComponent = &text.Add<Ui::TextLabel>();
        return e;
    }
    void ClickAt(glm::vec2 pixels) {
        host.Input().Click(pixels.x, pixels.y);
        host.Step();
        host.Step();
    }

    HeadlessHost host{1920, 1080};
    UiLayer& ui;
};

TEST_F(UiLayerTest, ReadsThePointerKeysAndTextOfTheFrame) {
    Input& input = host.Input();
    Ui::UiInput read;
    input.MouseMove({30, 40});
    input.MouseButton(true);
    input.MouseWheel(2);
    input.PressKey(Key::Tab, {.Shift = true});
    input.PressKey(Key::Backspace);
    input.Type("ş");
    input.BeginFrame();
    ReadUiInput(input, read);
    EXPECT_EQ(read.Pointer.Position, glm::vec2(30, 40));
    EXPECT_TRUE(read.Pointer.Present && read.Pointer.Pressed && read.Pointer.Down);
    EXPECT_FALSE(read.Pointer.Released);
    EXPECT_EQ(read.Pointer.Wheel, glm::vec2(0, 2));
    EXPECT_EQ(read.Keys, (std::vector<KeyPress>{{Key::Tab, {.Shift = true}}, {Key::Backspace}}));
    EXPECT_EQ(read.Text, "ş");

    input.MouseButton(false);
    input.MouseLeave();
    input.BeginFrame();
    ReadUiInput(input, read);
    EXPECT_TRUE(read.Pointer.Released);
    EXPECT_FALSE(read.Pointer.Present || read.Pointer.Down); // the mouse is gone: no hover
    EXPECT_TRUE(read.Keys.empty() && read.Text.empty());
    EXPECT_EQ(read.Pointer.Wheel, glm::vec2(0, 0));

    input.TouchDown(4, {500, 600}); // a finger is present wherever the mouse is
    input.BeginFrame();
    ReadUiInput(input, read);
    EXPECT_EQ(read.Pointer.Position, glm::vec2(500, 600));
    EXPECT_TRUE(read.Pointer.Present && read.Pointer.Pressed);
}

// The window reports the mouse from its top-left corner, the interface lays out from the
// lower-left one: a click in each corner of the window must land on the button of that corner,
// at every window size and on a HiDPI window.
TEST_F(UiLayerTest, AClickInACornerOfTheWindowHitsTheElementAnchoredThere) {
    struct Corner {
        const char* Name;
        glm::vec2 Anchor;
        bool Right, Bottom; // of the window as SDL sees it
    };
    const Corner corners[] = {{"TopLeft", {0, 1}, false, false},
                              {"TopRight", {1, 1}, true, false},
                              {"BottomLeft", {0, 0}, false, true},
                              {"BottomRight", {1, 0}, true, true}};
    int clicks[4] = {};
    for (int i = 0; i < 4; ++i) {
        AddButton(ui.Canvas().Root(), corners[i].Name, corners[i].Anchor, {60, 40}, clicks[i]);
    }
    struct Window {
        glm::ivec2 Points, Pixels;
    };
    for (const Window window :
         {Window{{1920, 1080}, {1920, 1080}}, Window{{1280, 720}, {1280, 720}}, Window{{960, 540}, {1920, 1080}}}) {
        host.Resize(window.Pixels.x, window.Pixels.y);
        host.Step();
        for (int i = 0; i < 4; ++i) {
            const int x = corners[i].Right ? window.Points.x - 1 : 0;
            const int y = corners[i].Bottom ? window.Points.y - 1 : 0;
            int before[4];
            std::copy(std::begin(clicks), std::end(clicks), before);
            ClickAt(PixelsFromWindowPoint(x, y, window.Points, window.Pixels));
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(clicks[j] - before[j], i == j ? 1 : 0)
                    << "click at " << corners[i].Name << " of " << window.Points.x << "x" << window.Points.y << ", "
                    << corners[j].Name << " clicked";
            }
        }
    }
    EXPECT_FLOAT_EQ(ui.Canvas().ScaleFactor(), 1.0f);
}

TEST_F(UiLayerTest, TapsTheShowingElementOfANameAndFollowsTurns) {
    int rosterPlay = 0, menuPlay = 0, knob = 0;
    Ui::Element& root = ui.Canvas().Root();
    Ui::Element& roster = root.AddChild("Roster");
    Ui::Element& menu = root.AddChild("Menu");
    for (Ui::Element* screen : {&roster, &menu}) {
        screen->SetAnchors({0, 0}, {1, 1});
        screen->SetSizeDelta({0, 0});
    }
    AddButton(roster, "Play", {0.25f, 0.5f}, {200, 100}, rosterPlay);
    AddButton(menu, "Play", {0.75f, 0.5f}, {200, 100}, menuPlay);
    menu.SetActive(false);
    // Turned half round: the knob of the upper-right corner shows at the lower left.
    Ui::Element& spinner = root.AddChild("Spinner");
    spinner.SetSizeDelta({400, 400});
    spinner.SetRotation(180);
    AddButton(spinner, "Knob", {1, 1}, {100, 100}, knob);
    host.Step();

    EXPECT_TRUE(TapElement(host, ui, "Play"));
    EXPECT_EQ(rosterPlay, 1);
    roster.SetActive(false);
    menu.SetActive(true);
    host.Step();
    EXPECT_TRUE(TapElement(host, ui, "Menu/Play"));
    EXPECT_EQ(menuPlay, 1);
    EXPECT_EQ(rosterPlay, 1);
    EXPECT_TRUE(TapElement(host, ui, "Knob"));
    EXPECT_EQ(knob, 1);

    const float time = host.Clock().UnscaledTime();
    EXPECT_FALSE(TapElement(host, ui, "Roster/Play")); // hidden
    EXPECT_FALSE(TapElement(host, ui, "Shop"));
    EXPECT_FALSE(TapElement(host, ui, ""));
    EXPECT_EQ(host.Clock().UnscaledTime(), time); // nothing was stepped
    EXPECT_EQ(FindElement(ui, "Menu/Play"), &menu.Child(0));
}

TEST_F(UiLayerTest, TextInputFollowsTheFocusAndPasteReadsTheClipboard) {
    Ui::Element& name = AddField("Name", {0, 1});
    Ui::Element& code = AddField("Code", {0, 0});
    name.Get<Ui::InputField>()->CharacterLimit = 8;
    host.Step();
    HeadlessApplication& app = host.App();
    EXPECT_FALSE(app.TextInputActive());

    ASSERT_TRUE(TapElement(host, ui, "Name"));
    EXPECT_TRUE(app.TextInputActive());
    app.SetClipboardText("Ay\nşe\tGül1234");
    host.Input().PressKey(Key::Paste);
    host.Step();
    // Control characters dropped, cut at the limit.
    EXPECT_EQ(name.Get<Ui::InputField>()->Text, "AyşeGül1");

    host.Input().PressKey(Key::Tab, {.Shift = true}); // backwards, wrapping to the last field
    host.Step();
    EXPECT_EQ(ui.Canvas().FocusedField(), &code);
    EXPECT_TRUE(app.TextInputActive());
    host.Input().PressKey(Key::Escape);
    host.Step();
    EXPECT_FALSE(app.TextInputActive());

    ui.Canvas().Focus(&code); // focused by another component: seen at the end of the frame
    host.Step();
    EXPECT_TRUE(app.TextInputActive());
    ClickAt({960, 540}); // nothing there
    EXPECT_EQ(ui.Canvas().FocusedField(), nullptr);
    EXPECT_FALSE(app.TextInputActive());
}

TEST_F(UiLayerTest, TheOverlayIsDrawnUnderTheCanvasAndDoesNotTakeWhatTheCanvasCovers) {
    constexpr Color Marker{1, 0, 1, 1};
    int overlayClicks = 0;
    ui.DrawOverlay = [&](Overlay& overlay) {
        overlay.SolidRect({600, 300, 10, 10}, Marker);
        overlayClicks += overlay.Button({0, 0, 200, 100}, "TESLİM OL") ? 1 : 0;
    };
    int canvasClicks = 0;
    Ui::Element& cover = AddButton(ui.Canvas().Root(), "Cover", {1, 0}, {100, 100}, canvasClicks);
    host.Step();
    // At 1080 lines the overlay's scale is 1.5: its button spans 300 x 150 pixels from the top left.
    const auto& vertices = host.Draw2D().Vertices();
    const auto first = [&](uint32_t rgba) {
        return std::find_if(vertices.begin(), vertices.end(), [rgba](const Vertex2D& v) { return v.Rgba == rgba; });
    };
    ASSERT_NE(first(Marker.PackRgba8()), vertices.end());
    ASSERT_NE(first(Color{1, 1, 1, 1}.PackRgba8()), vertices.end());
    EXPECT_LT(first(Marker.PackRgba8()), first(Color{1, 1, 1, 1}.PackRgba8())); // overlay, then canvas
    EXPECT_EQ(first(Marker.PackRgba8())->X, 900);

    host.Input().Tap(150, 1005);
    host.Step();
    EXPECT_TRUE(ui.PointerOverInterface());
    host.Step();
    EXPECT_EQ(overlayClicks, 1);

    // The canvas's element moves over the overlay's button: the tap is the canvas's alone.
    cover.SetAnchors({0, 1}, {0, 1});
    cover.SetPivot({0, 1});
    cover.SetSizeDelta({200, 100});
    host.Step();
    ASSERT_TRUE(TapElement(host, ui, "Cover"));
    EXPECT_EQ(canvasClicks, 1);
    EXPECT_EQ(overlayClicks, 1);

    ui.DrawOverlay = nullptr;
    host.Step();
    EXPECT_EQ(first(Marker.PackRgba8()), vertices.end());
}

// Paints its element's image with a marker colour when the element is shown, and keeps the screen
// it was given.
class ShownMarker final : public Ui::Behaviour {
public:
    static constexpr Color Marker{0, 1, 1, 1};
    using Behaviour::Behaviour;
    Ui::ScreenInfo Screen;

private:
    void OnShown(const Ui::BehaviourFrame& frame) override {
        Target().Get<Ui::Image>()->Tint = Marker;
        Screen = frame.Screen;
    }
};

// A later component that shows an element in its Update.
class Shower final : public Component {
public:
    explicit Shower(Ui::Element& element) : _element(element) {}
    void Update() override { _element.SetActive(true); }

private:
    Ui::Element& _element;
};

TEST_F(UiLayerTest, AnElementShownInAComponentsUpdateRunsItsBehavioursInThatFramesDrawing) {
    int unused = 0;
    Ui::Element& panel = AddButton(ui.Canvas().Root(), "Panel", {0, 0}, {100, 100}, unused);
    panel.SetActive(false);
    const ShownMarker& marker = panel.AddBehaviour<ShownMarker>();
    host.App().SetSafeAreaOverride(ScreenRect{10, 20, 1800, 1000});
    host.Step();
    host.Add<Shower>(panel);
    host.Step();
    const auto& vertices = host.Draw2D().Vertices();
    EXPECT_NE(std::find_if(vertices.begin(), vertices.end(),
                           [](const Vertex2D& v) { return v.Rgba == ShownMarker::Marker.PackRgba8(); }),
              vertices.end());
    EXPECT_EQ(marker.Screen, (Ui::ScreenInfo{1920, 1080, {10, 20, 1800, 1000}}));
}

// A later component that reads in its Update, as the battle board does, whether the frame's tap
// is the interface's.
class TapReader final : public Component {
public:
    explicit TapReader(const UiLayer& ui) : _ui(ui) {}
    void Update() override {
        if (GetHost().Input().TapThisFrame()) {
            Taken.push_back(_ui.PointerOverInterface());
        }
    }
    std::vector<bool> Taken;

private:
    const UiLayer& _ui;
};

TEST_F(UiLayerTest, ATouchOnAnOverlayPanelOrButtonIsTheInterfacesFromItsFirstFrame) {
    ui.DrawOverlay = [](Overlay& overlay) {
        overlay.Button({0, 0, 200, 100}, "TESLİM OL");
        overlay.Box({0, 200, 300, 100});
        overlay.SolidRect({600, 300, 100, 100}, {1, 0, 1, 1});
    };
    TapReader& reader = host.Add<TapReader>(ui);
    host.Step();
    // At 1080 lines the scale is 1.5: the button spans 300 x 150 pixels from the top left, the
    // panel 450 x 150 pixels from 300 down; a plain rectangle takes no touch.
    for (const glm::vec2 tap : {glm::vec2{150, 1005}, glm::vec2{400, 700}, glm::vec2{975, 555}, glm::vec2{900, 100}}) {
        host.Input().Tap(tap.x, tap.y);
        host.Step();
        host.Step(); // the touch ends
    }
    EXPECT_EQ(reader.Taken, (std::vector<bool>{true, true, false, false}));

    ui.DrawOverlay = nullptr;
    host.Step();
    host.Input().Tap(150, 1005);
    host.Step();
    EXPECT_FALSE(reader.Taken.back()) << "an overlay no longer drawn covers nothing";
}

} // namespace
} // namespace Quorvane::Host
