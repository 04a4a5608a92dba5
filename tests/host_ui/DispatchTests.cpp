/*
 * Feeds pointer, key and text input to a canvas and checks which element receives it and what
 * state it leaves behind. Each test builds its tree under the fixture's canvas, lays it out, sends
 * frames of input and then reads buttons, fields and counters. Pointer input goes by hit test to a
 * button or field; keys go to the focused field, and Enter can pass on to a form's or screen's
 * button. The field editing functions are also called directly, with no canvas, to pin down their
 * rules on limits, filters and the caret.
 */
#include "UiFixture.h"
#include "host/ui/InputEditing.h"

namespace Quorvane::Host::Ui {
namespace {

using Testing::UiTest;

// Two builders shared by the tests. Both keep a component reference while adding further
// components to the same element, so Add must not move the components already there.
class Dispatch : public UiTest {
protected:
    // The counter is captured by reference as the first listener, so it must outlive every click
    // on the button. Listeners that a test appends later run after the count has gone up.
    Element& MakeButton(Element& parent, std::string name, glm::vec2 min, glm::vec2 size, int& clicks) {
        Element& e = At(parent, std::move(name), min, size);
        Button& button = e.Add<Button>();
        // The image is both what a touch hits and what the state tint is written to.
        button.Target = &e.Add<Image>();
        button.OnClick.push_back([&clicks] { ++clicks; });
        return e;
    }
    // An input field as the toolkit builds one: field image, clipped text area, text, placeholder.
    Element& MakeField(std::string name, glm::vec2 min, ContentType content = ContentType::Standard,
                       Element* parent = nullptr) {
        // A null parent places the field directly under the canvas root.
        Element& e = At(parent != nullptr ? *parent : canvas.Root(), std::move(name), min, {400, 96});
        InputField& field = e.Add<InputField>();
        field.Target = &e.Add<Image>();
        Element& area = Fill(e, "TextArea");
        area.Add<RectClip>();
        field.TextViewport = &area;
        field.TextComponent = &Fill(area, "Text").Add<TextLabel>();
        // Left alignment lets the caret tests measure from the viewport's left edge.
        field.TextComponent->Align = TextAlign::MiddleLeft;
        field.Placeholder = &Fill(area, "Placeholder").Add<TextLabel>();
        field.Placeholder->Text = "Şifre";
        field.Content = content;
        return e;
    }
};

// Siblings added later lie on top, so each layer here is added after the ones it might block.
// Every point is chosen so that one rule alone decides the result.
TEST_F(Dispatch, HitsTheTopmostTakerThroughClipsAndGroups) {
    Element& back = At(canvas.Root(), "Back", {0, 0}, {1000, 1000});
    back.Add<Image>();
    Element& clip = At(canvas.Root(), "Clip", {0, 0}, {500, 1000});
    clip.Add<RectClip>();
    Element& wide = At(clip, "Wide", {0, 0}, {1000, 1000});
    wide.Add<Image>();
    Element& caption = At(wide, "Caption", {0, 0}, {1000, 1000});
    caption.Add<TextLabel>().HitTestable = false;
    Element& faded = At(canvas.Root(), "Faded", {0, 800}, {1000, 200});
    faded.Add<GroupOpacity>().Opacity = 0;
    At(faded, "Hidden", {0, 0}, {1000, 200}).Add<Image>();
    Element& off = At(canvas.Root(), "Off", {0, 600}, {1000, 100});
    off.Add<Image>().Enabled = false;
    Element& inactive = At(canvas.Root(), "Inactive", {0, 400}, {1000, 100});
    inactive.Add<Image>();
    inactive.SetActive(false);
    // The pivot is the centre, so unturned the square covers 1200..1400 by 0..200. Turned by 45
    // degrees it holds the points whose x and y distances from (1300, 100) add up to at most
    // 141.4: (1300, 230) gives 130 and is inside, (1390, 190) gives 180 and is outside.
    Element& turned = Place(canvas.Root().AddChild("Turned"), {0, 0}, {0, 0}, {0.5f, 0.5f}, {1300, 100}, {200, 200});
    turned.Add<Image>();
    turned.SetRotation(45);
    canvas.Layout();

    struct Case {
        glm::vec2 Point;
        const Element* Expected;
    };
    const Case cases[] = {
        {{100, 100}, &wide},    // the label lets the touch through to the image under it
        {{700, 100}, &back},    // outside the clip the clipped child takes nothing
        {{100, 900}, &wide},    // a fully transparent group takes nothing
        {{700, 650}, &back},    // a disabled image is not there
        {{700, 450}, &back},    // an inactive element is not there
        {{1300, 230}, &turned}, // a corner of the turned square, outside its unturned rectangle
        {{1390, 190}, nullptr}, // inside the unturned rectangle, outside the turned one
        {{1700, 100}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canvas.HitTest(c.Point), c.Expected) << c.Point.x << "," << c.Point.y;
    }
    // Only the opacity changes and no new layout is run, so the hit test has to read the group's
    // opacity at the time of the call.
    faded.Get<GroupOpacity>()->Opacity = 0.2f;
    EXPECT_EQ(canvas.HitTest({100, 900}), faded.FindChild("Hidden"));
}

// On a phone (2.625 pixels per dp, the canvas at its smallest scale) a small button takes touches
// out to 44 dp about its centre, but never from a target it borders nor through a panel over it.
TEST_F(Dispatch, SmallTargetsTakeTouchesOutToTheMinimumSize) {
    canvas.SetScreenSize(2400, 1080, 2.625f); // 0.55 dp a unit: 44 dp are 80 units
    // The cases are written in canvas units, while HitTest and Tap take pixels, so each point is
    // multiplied by this scale.
    const float scale = canvas.ScaleFactor();
    int small = 0, neighbour = 0, covered = 0;
    Element& card = At(canvas.Root(), "Card", {0, 0}, {1000, 600});
    card.Add<Image>();
    Element& tiny = MakeButton(card, "Tiny", {100, 100}, {40, 40}, small);       // reaches 80..160
    Element& next = MakeButton(card, "Next", {150, 100}, {200, 100}, neighbour); // right beside it
    MakeButton(canvas.Root(), "Under", {700, 100}, {40, 40}, covered);
    At(canvas.Root(), "Modal", {600, 0}, {400, 600}).Add<Image>();
    canvas.Layout();

    struct Case {
        glm::vec2 Units;
        const Element* Expected;
    };
    // Tiny's centre is (120, 120) and its reach is 40 units each way. (85, 150) lies outside its
    // 100..140 rectangle but within 80..160; (120, 75) is 45 units off the centre and falls to the
    // card. (155, 120) is within that reach too, but Next's own rectangle starts at 150 and comes
    // first.
    const Case cases[] = {
        {{120, 120}, &tiny},  // on it
        {{85, 150}, &tiny},   // on the card, within its reach
        {{120, 75}, &card},   // beyond its reach
        {{155, 120}, &next},  // the neighbour's own rectangle stays the neighbour's
        {{705, 95}, nullptr}, // under the modal panel: the panel takes it
    };
    for (const Case& c : cases) {
        const Element* hit = canvas.HitTest(c.Units * scale);
        // A null expectation stands for the modal panel, which has no reference of its own here.
        EXPECT_EQ(hit, c.Expected != nullptr ? c.Expected : canvas.Root().FindChild("Modal"))
            << c.Units.x << "," << c.Units.y;
    }
    const UiRect area = canvas.TouchArea(tiny);
    // The area is in units: 80 units times the scale give pixels, and dividing by 2.625 pixels per
    // dp gives the 44 dp.
    EXPECT_NEAR(area.Size().x * scale / 2.625f, 44, 0.01f);
    EXPECT_EQ(canvas.TouchArea(next).Size(), glm::vec2(200, 100)) << "a large target keeps its rectangle";
    // Widening the touch area must leave the element's layout rectangle as it is.
    EXPECT_EQ(next.Rect().Size(), glm::vec2(200, 100));
    // The point is outside the drawn button, so this shows that a click uses the same enlarged
    // area as the hit test.
    Tap(glm::vec2(85, 150) * scale);
    EXPECT_EQ(small, 1);
    EXPECT_EQ(covered, 0);
}

TEST_F(Dispatch, ClickRunsListenersInOrderOnlyWhenReleasedOnTheSameButton) {
    int clicks = 0;
    Element& ok = MakeButton(canvas.Root(), "Ok", {100, 100}, {200, 96}, clicks);
    std::vector<int> order;
    ok.Get<Button>()->OnClick.push_back([&] { order.push_back(2); });
    // Inserted in front of the existing listeners, so list position and not the time of adding
    // decides the order.
    ok.Get<Button>()->OnClick.insert(ok.Get<Button>()->OnClick.begin(), [&] { order.push_back(1); });
    Frame();
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // A press without a release leaves the button in Pressed. The click waits for the release, so
    // dragging off the button cancels it.
    PointerFrame({150, 150}, true, true, false);
    EXPECT_EQ(ok.Get<Button>()->State, SelectionState::Pressed);
    PointerFrame({600, 600}, false, false, true); // released elsewhere
    EXPECT_EQ(clicks, 1);

    // A button that is not interactable takes no click and shows Disabled even after a full tap on
    // it.
    ok.Get<Button>()->Interactable = false;
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ok.Get<Button>()->State, SelectionState::Disabled);
}

TEST_F(Dispatch, ButtonTintCrossFadesLinearly) {
    int clicks = 0;
    Element& e = MakeButton(canvas.Root(), "Plain", {100, 100}, {200, 96}, clicks);
    Button& button = *e.Get<Button>();
    button.Tints.Highlighted = {1.12f, 1.12f, 1.12f, 1};
    button.Tints.FadeSeconds = 0.1f;
    e.Get<Image>()->Tint = {0.5f, 0.5f, 0.5f, 1};
    UiInput hover;
    hover.Pointer.Present = true;
    // The pointer is present but off the button, which gives a settled starting tint of 1 before
    // the fade.
    hover.Pointer.Position = {900, 900};
    Frame(hover);
    EXPECT_EQ(button.CurrentTint, (Color{1, 1, 1, 1}));
    hover.Pointer.Position = {150, 150};
    Frame(hover); // the fade starts this frame
    for (int frame = 1; frame <= 3; ++frame) {
        Frame(hover);
        // The frame that starts the fade already advances it by one step, hence frame + 1. After
        // the first pass t is 2/6 and the tint 1.04; after the third t is 4/6 and the tint 1.08.
        const float t = std::min(1.0f, float(frame + 1) / 6.0f); // 1/60 s steps of a 0.1 s fade
        EXPECT_NEAR(button.CurrentTint.R, 1 + 0.12f * t, 1e-4f);
    }
    // More frames than the fade has left, so the tint must stop at its target and not run past it.
    for (int frame = 0; frame < 10; ++frame)
        Frame(hover);
    EXPECT_EQ(button.State, SelectionState::Highlighted);
    // The state tint is kept apart from the image's own Tint, so the fade never overwrites the
    // colour the screen has set.
    EXPECT_NEAR(e.Get<Image>()->StateTint.R, 1.12f, 1e-5f);
    DrawList list;
    canvas.Draw(list);
    ASSERT_EQ(list.Vertices().size(), 4u);
    // The two tints are multiplied when drawn: 0.5 x 1.12 = 0.56. A state tint above 1 therefore
    // brightens, and must not be clamped before the product.
    EXPECT_EQ(list.Vertices()[0].Rgba, (Color{0.56f, 0.56f, 0.56f, 1}.PackRgba8()));
}

// InsertText and ApplyEditKey return whether the text changed, not whether the key was handled:
// Home moves the caret and still returns false, as does Backspace at the start.
TEST_F(Dispatch, FieldEditingFiltersLimitsAndMasks) {
    InputField field;
    field.CharacterLimit = 5;
    EXPECT_TRUE(InsertText(field, "şifre1"));
    EXPECT_EQ(field.Text, "şifre");
    // The caret and the limit count characters, not bytes: the text is five characters but six
    // bytes of UTF-8.
    EXPECT_EQ(field.Caret, 5u);
    EXPECT_FALSE(ApplyEditKey(field, Key::Home, ""));
    EXPECT_FALSE(ApplyEditKey(field, Key::Backspace, ""));
    EXPECT_TRUE(ApplyEditKey(field, Key::Delete, ""));
    EXPECT_EQ(field.Text, "ifre");
    ApplyEditKey(field, Key::Right, "");
    ApplyEditKey(field, Key::Right, "");
    // The caret is at 2 and the text has four of its five characters. The newline is dropped
    // before the limit is applied, so the one free place goes to the Ş and the x is lost.
    EXPECT_TRUE(ApplyEditKey(field, Key::Paste, "\nŞx"));
    EXPECT_EQ(field.Text, "ifŞre") << "pasted at the caret, cut at the limit, control characters dropped";
    ApplyEditKey(field, Key::End, "");
    EXPECT_TRUE(ApplyEditKey(field, Key::Backspace, ""));
    EXPECT_EQ(field.Text, "ifŞr");
    field.Content = ContentType::Password;
    // Masking affects the displayed text only, with one bullet per character; field.Text keeps the
    // real one.
    EXPECT_EQ(DisplayedText(field), "••••");

    InputField code;
    code.DigitsOnly = true;
    EXPECT_TRUE(InsertText(code, "12a3 4"));
    EXPECT_EQ(code.Text, "1234");
    // When the filter leaves nothing to insert, the text stays as it was and the result is false.
    EXPECT_FALSE(InsertText(code, "abc"));
    EXPECT_TRUE(ApplyEditKey(code, Key::Paste, "+90 (555) 12"));
    EXPECT_EQ(code.Text, "12349055512") << "a paste keeps only the digits, as typing does";
    EXPECT_FALSE(ApplyEditKey(code, Key::Paste, "yok"));
}

TEST_F(Dispatch, TapFocusesTypingEditsTabMovesAndEnterSubmits) {
    Element& user = MakeField("User", {100, 700});
    Element& pass = MakeField("Pass", {100, 500}, ContentType::Password);
    int submitted = 0, back = 0;
    Element& screen = canvas.Root();
    Element& signIn = MakeButton(screen, "SignIn", {100, 300}, {400, 96}, submitted);
    // The default button is tied to a screen element, here the root itself, and is what Enter
    // presses further down.
    canvas.SetDefaultButton(screen, signIn);
    canvas.OnBack = [&] { ++back; };
    canvas.ReadClipboard = [] { return std::string("gizli"); };
    std::vector<std::string> ended;
    user.Get<InputField>()->OnEndEdit.push_back([&](const std::string& text) { ended.push_back(text); });
    Frame();

    // The middle of the User field: 100 + 400/2 and 700 + 96/2.
    Tap({300, 748});
    ASSERT_EQ(canvas.FocusedField(), &user);
    EXPECT_TRUE(canvas.WantsTextInput());
    Keys({}, "oyuncu");
    // Left puts the caret before the last u, so Backspace removes the c: oyuncu becomes oyunu.
    Keys({{Key::Left}, {Key::Backspace}});
    EXPECT_EQ(user.Get<InputField>()->Text, "oyunu");
    EXPECT_EQ(user.Get<InputField>()->TextComponent->Text, "oyunu");
    EXPECT_FALSE(user.Get<InputField>()->Placeholder->Enabled);

    Keys({{Key::Tab}});
    EXPECT_EQ(canvas.FocusedField(), &pass);
    // Moving the focus away ends the edit, and the listener gets the final text exactly once.
    EXPECT_EQ(ended, std::vector<std::string>{"oyunu"});
    // Text and a key in the same frame: the typed text goes in first and the paste follows it,
    // which gives !gizli and not gizli!.
    Keys({{Key::Paste}}, "!");
    EXPECT_EQ(pass.Get<InputField>()->Text, "!gizli");
    EXPECT_EQ(pass.Get<InputField>()->TextComponent->Text, "••••••");
    EXPECT_TRUE(pass.Get<InputField>()->Placeholder->Enabled == false);
    Keys({{Key::Tab, {.Shift = true}}});
    EXPECT_EQ(canvas.FocusedField(), &user);

    Keys({{Key::Enter}});
    EXPECT_EQ(canvas.FocusedField(), nullptr);
    EXPECT_EQ(submitted, 1);
    // Enter has already cleared the focus, so this Escape arrives with no field being edited and
    // goes to OnBack.
    Keys({{Key::Escape}});
    EXPECT_EQ(back, 1);

    Tap({300, 548});
    Tap({1500, 900}); // a tap on nothing takes the focus away
    EXPECT_EQ(canvas.FocusedField(), nullptr);
}

// The form lies inside the screen, and each has a button of its own, so the two counters tell
// which one Enter chose.
TEST_F(Dispatch, EnterSendsTheFormOfTheFocusedFieldElseTheScreensDefault) {
    Element& screen = At(canvas.Root(), "Screen", {0, 0}, {1920, 1080});
    Element& form = At(screen, "Form", {0, 0}, {1920, 1080});
    Element& field = MakeField("Phone", {100, 700}, ContentType::Standard, &form);
    int formSent = 0, screenSent = 0;
    Element& send = MakeButton(form, "Send", {100, 300}, {400, 96}, formSent);
    Element& fallback = MakeButton(screen, "Default", {600, 300}, {400, 96}, screenSent);
    canvas.SetDefaultButton(screen, fallback);
    canvas.SetSubmitButton(form, send);
    Frame();

    canvas.Focus(&field);
    Keys({{Key::Enter}});
    EXPECT_EQ(formSent, 1);
    EXPECT_EQ(screenSent, 0);
    // Submitting drops the focus. That is why the next Enter, with no change to the tree, goes to
    // the screen's button.
    EXPECT_EQ(canvas.FocusedField(), nullptr);
    Keys({{Key::Enter}});
    EXPECT_EQ(screenSent, 1) << "nothing focused: the screen's default button";
    // With its button inactive the form has nothing to press, and Enter falls back to the screen's
    // default instead of being lost.
    send.SetActive(false);
    canvas.Focus(&field);
    Keys({{Key::Enter}});
    EXPECT_EQ(formSent, 1) << "a hidden form button is not pressed";
    EXPECT_EQ(screenSent, 2);
}

TEST_F(Dispatch, CaretStaysInsideALongFieldAndBlinks) {
    Element& e = MakeField("Mail", {100, 700});
    Frame();
    Tap({300, 748});
    Keys({}, "cok.uzun.bir.eposta.adresi@ornek.com.tr");
    InputField& field = *e.Get<InputField>();
    const float width = field.TextViewport->Rect().Size().x;
    // CaretX measures from the start of the text, and OffsetX is how far the label has been
    // scrolled. The 30 must match the size the label is drawn at, or the sum misses the edge.
    const float caret = field.TextComponent->Block.CaretX(field.Caret, 30, 0) + field.TextComponent->OffsetX;
    EXPECT_LT(field.TextComponent->OffsetX, 0.0f);
    // Scrolling goes just far enough to put the caret on the viewport's right edge.
    EXPECT_NEAR(caret, width, 0.01f);
    DrawList list;
    canvas.Draw(list);
    const size_t withCaret = list.Vertices().size();
    float lowest = 1e9f, highest = -1e9f;
    for (const DrawCommand& command : list.Commands()) {
        // Commands without a texture, such as the plain field image, are skipped, so that only
        // glyph corners count towards the height.
        for (uint32_t i = command.FirstIndex; command.Source != nullptr && i < command.FirstIndex + command.IndexCount;
             ++i) {
            const Vertex2D& glyph = list.Vertices()[list.Indices()[i]];
            lowest = std::min(lowest, glyph.Y), highest = std::max(highest, glyph.Y);
        }
    }
    // At size 30 a wrapped second line would start about 36 lower and push the span past this
    // bound.
    EXPECT_LT(highest - lowest, 45.0f) << "a field's text stays on one line";
    for (int i = 0; i < 40; ++i)
        Frame(); // two thirds of a second: the caret is off
    list.Clear();
    canvas.Draw(list);
    // The caret is one quad, so exactly four vertices disappear when it blinks off.
    EXPECT_EQ(list.Vertices().size() + 4, withCaret);
}

// The text is short enough not to scroll, so a boundary's position is simply the viewport's left
// edge plus CaretX.
TEST_F(Dispatch, ATapInAFieldPutsTheCaretOnTheNearestCharacterBoundary) {
    Element& e = MakeField("Name", {100, 700});
    Frame();
    Tap({300, 748});
    Keys({}, "Çağrı Işık");
    InputField& field = *e.Get<InputField>();
    TextBlock& block = field.TextComponent->Block;
    const float left = field.TextViewport->Rect().Min.x;
    for (const size_t index : {size_t(0), size_t(3), size_t(10)}) {
        // One unit right of a boundary is still nearest to it; the tap further down tries one unit
        // to the left.
        Tap({left + block.CaretX(index, 30, 0) + 1, 748});
        EXPECT_EQ(field.Caret, index);
    }
    Tap({480, 748});
    EXPECT_EQ(field.Caret, 10u) << "past the end of the text";
    Tap({left + block.CaretX(3, 30, 0) - 1, 748});
    Keys({}, "x");
    EXPECT_EQ(field.Text, "Çağxrı Işık") << "typing goes in where the player tapped";
}

TEST_F(Dispatch, AButtonThatDestroysItselfOnClickIsForgotten) {
    int clicks = 0;
    Element& doomed = MakeButton(canvas.Root(), "Doomed", {100, 100}, {200, 96}, clicks);
    // This listener runs after the counting one and destroys the element while its own click is
    // being handled, so the dispatch must not use the button afterwards. From then on the test
    // asks only the canvas and leaves `doomed` alone.
    doomed.Get<Button>()->OnClick.push_back([&doomed] { doomed.Destroy(); });
    canvas.SetDefaultButton(canvas.Root(), doomed);
    Frame();
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(canvas.Root().ChildCount(), 0u);
    EXPECT_EQ(canvas.Selected(), nullptr);
    Keys({{Key::Enter}}); // the default button is gone: nothing happens
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace Quorvane::Host::Ui
