/*
 * Builds a demonstration screen as a tree of elements under the canvas root, painting its sprites
 * in code instead of loading them. BuildGallery makes the two shared nine-slice sprites first,
 * then fills a left column that a stack arranges, and places the scroll list and the shapes by
 * fixed top-left coordinates. Small helpers create an element or attach a capability and return a
 * reference, so that the caller can adjust the result or wire it to a button, field or scroll
 * view. Later siblings draw over earlier ones, so the order of the calls also decides what lies in
 * front.
 */
#include "host/ui_gallery/Gallery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/text/TextCase.h"

namespace Quorvane::Host::Ui {

namespace {

// The surfaces step from dark to lighter, so a raised row stands out from the list behind it; the
// inks step down from main text through captions to placeholders.
constexpr Color Background{0.043f, 0.051f, 0.063f, 1};
constexpr Color Surface{0.082f, 0.098f, 0.122f, 1};
constexpr Color SurfaceRaised{0.114f, 0.137f, 0.173f, 1};
constexpr Color Line{0.161f, 0.204f, 0.259f, 1};
constexpr Color Ink{0.941f, 0.953f, 0.969f, 1};
constexpr Color InkSoft{0.604f, 0.651f, 0.710f, 1};
constexpr Color InkFaint{0.435f, 0.463f, 0.514f, 1};
constexpr Color Accent{0.271f, 0.596f, 0.933f, 1};

// White sprites whose alpha draws the shape, one pixel per unit.
std::shared_ptr<Sprite> RoundedSprite(int radius, int thickness) {
    // The odd side leaves one middle pixel between the two borders, and that pixel is what
    // nine-slicing stretches: radius 16 gives 16 + 1 + 16 = 33.
    const int size = radius * 2 + 1;
    Host::Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Offsets count from the edge of the middle pixel, not its centre, so the middle row
            // and column read 0 and the straight sides stay straight. For radius 16 the outermost
            // pixel is at 15.5, which leaves a distance of 0.5 and full alpha.
            const float dx = std::max(0.0f, std::fabs(float(x) + 0.5f - float(size) / 2) - 0.5f);
            const float dy = std::max(0.0f, std::fabs(float(y) + 0.5f - float(size) / 2) - 0.5f);
            const float distance = float(radius) - std::sqrt(dx * dx + dy * dy); // inside: positive
            // The half-pixel shift turns the distance into rough pixel coverage, which smooths the
            // curve; the extreme corner of radius 16 is about 5.9 outside and gets 0.
            float alpha = std::clamp(distance + 0.5f, 0.0f, 1.0f);
            // A ring also fades out on its inner side. With thickness 2 the pixels at distances
            // 0.5 and 1.5 stay opaque and the one at 2.5 drops to 0; a thickness of 0 keeps the
            // shape filled.
            if (thickness > 0) {
                alpha *= std::clamp(float(thickness) - distance + 0.5f, 0.0f, 1.0f);
            }
            image.SetPixel(x, y, {1, 1, 1, alpha});
        }
    }
    const auto r = float(radius);
    return Sprite::Whole(Texture::Create(std::move(image)), {r, r, r, r});
}

// Only row 0 and column 0 are drawn: when the sprite is tiled, the next tile's lines close each
// 64-pixel cell. Drawing all four sides would double every inner line.
std::shared_ptr<Sprite> GridSprite() {
    Host::Image image(64, 64);
    for (int i = 0; i < 64; ++i) {
        image.SetPixel(i, 0, {1, 1, 1, 1});
        image.SetPixel(0, i, {1, 1, 1, 1});
    }
    return Sprite::Whole(Texture::Create(std::move(image)));
}

// Twice as wide as high on purpose of its use: shown in a square box, it makes a preserved aspect
// visible. Dividing by 199 and 99 lets the last column and row reach exactly 1.
std::shared_ptr<Sprite> GradientSprite() {
    Host::Image image(200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const float t = float(x) / 199.0f, s = float(y) / 99.0f;
            image.SetPixel(x, y, {0.27f + 0.6f * t, 0.3f + 0.5f * s, 0.93f - 0.6f * t, 1});
        }
    }
    return Sprite::Whole(Texture::Create(std::move(image)));
}

// Anchor and pivot are both the top-left corner, and y is negated because the interface measures
// it upward: {48, 40} becomes an anchored position of (48, -40).
Element& Placed(Element& parent, const char* name, glm::vec2 topLeft, glm::vec2 size) {
    // Hung from the parent's top-left corner, y measured downward as in a mock-up.
    Element& e = parent.AddChild(name);
    e.SetAnchors({0, 1}, {0, 1});
    e.SetPivot({0, 1});
    e.SetAnchoredPosition({topLeft.x, -topLeft.y});
    e.SetSizeDelta(size);
    return e;
}

// The anchors span the whole parent, so the element follows the parent's size; the maximum offset
// is negative to pull inward. A padding of 10 in a 190-unit box leaves 170.
Element& Stretched(Element& parent, const char* name, float padding = 0) {
    Element& e = parent.AddChild(name);
    e.SetAnchors({0, 0}, {1, 1});
    e.SetOffsetMin({padding, padding});
    e.SetOffsetMax({-padding, -padding});
    return e;
}

TextLabel& AddLabel(Element& e, std::string text, float size, Color tint, TextAlign align = TextAlign::MiddleLeft) {
    TextLabel& label = e.Add<TextLabel>();
    label.Text = std::move(text);
    label.Size = size;
    label.Tint = tint;
    label.Align = align;
    // Text must not take the pointer from the button or card it lies on; a caller that wants it to
    // do so sets this back.
    label.HitTestable = false;
    return label;
}

Element& TextLine(Element& column, std::string text, float height, float size, Color tint,
                  FontWeight weight = FontWeight::Regular) {
    Element& e = column.AddChild("Line");
    // The height is given both as a preferred size and as the element's own size, so it is there
    // for a stack that controls heights and for one that does not. The width stays 0 because the
    // column's stack assigns it.
    e.Add<LayoutSize>().PreferredHeight = height;
    e.SetSizeDelta({0, height});
    AddLabel(e, std::move(text), size, tint).Weight = weight;
    return e;
}

Image& Card(Element& e, const std::shared_ptr<Sprite>& sprite, Color fill) {
    Image& image = e.Add<Image>();
    image.Picture = sprite;
    image.Mode = ImageMode::NineSlice;
    image.Tint = fill;
    return image;
}

// Shows one button per selection state, side by side. Five widths of 150 and four gaps of 12 take
// 798 units, which fits the 900-unit column.
void AddStateButtons(Element& column, const std::shared_ptr<Sprite>& rounded) {
    Element& row = column.AddChild("Buttons");
    row.Add<LayoutSize>().PreferredHeight = 96;
    row.SetSizeDelta({0, 96});
    StackLayout& stack = row.Add<StackLayout>();
    stack.Axis = StackAxis::Horizontal;
    stack.Spacing = 12;
    stack.ControlWidth = stack.ControlHeight = stack.ExpandHeight = true;
    const std::pair<const char*, SelectionState> states[] = {
        {"Normal", SelectionState::Normal},   {"Vurgulu", SelectionState::Highlighted},
        {"Basılı", SelectionState::Pressed},  {"Seçili", SelectionState::Selected},
        {"Kapalı", SelectionState::Disabled},
    };
    for (const auto& [caption, state] : states) {
        Element& e = row.AddChild(caption);
        e.Add<LayoutSize>().PreferredWidth = 150;
        Button& button = e.Add<Button>();
        // Card runs here, so the image the button tints sits on the same element as the button.
        button.Target = &Card(e, rounded, Accent);
        button.Tints.Highlighted = {1.1f, 1.1f, 1.1f, 1};
        button.Tints.Pressed = {0.84f, 0.84f, 0.84f, 1};
        button.Tints.Disabled = {0.45f, 0.45f, 0.45f, 0.6f};
        button.Tints.FadeSeconds = 0.12f;
        // Pins the look without any pointer input. The tint still has its fade time to run, so a
        // capture has to wait some frames before it shows the final colours.
        button.ShownStateOverride = state;
        AddLabel(Stretched(e, "Label", 12), caption, 26, Ink, TextAlign::MiddleCenter).Weight = FontWeight::SemiBold;
    }
}

// Builds a caption above an input box and returns the box, not the container, because the box
// holds the InputField that the caller may want to focus. The container's 124 units are the
// caption's 24, the gap of 4 and the box's 96.
Element& AddField(Element& column, const std::shared_ptr<Sprite>& rounded, const std::shared_ptr<Sprite>& outline,
                  const char* caption, const char* placeholder, const char* text, bool password) {
    Element& container = column.AddChild("Field");
    container.Add<LayoutSize>().PreferredHeight = 124;
    container.SetSizeDelta({0, 124});
    StackLayout& stack = container.Add<StackLayout>();
    stack.Spacing = 4;
    stack.ControlWidth = stack.ExpandWidth = true;
    Element& label = container.AddChild("Label");
    label.Add<LayoutSize>().PreferredHeight = 24;
    label.SetSizeDelta({0, 24});
    TextLabel& captionLabel = AddLabel(label, caption, 20, InkSoft);
    captionLabel.CharacterSpacing = 6;
    captionLabel.Wrap = false;

    Element& input = container.AddChild("Input");
    input.SetSizeDelta({0, 96});
    InputField& field = input.Add<InputField>();
    field.Target = &Card(input, rounded, Background);
    // The border covers the whole box, so it must let presses through to the card beneath.
    Card(Stretched(input, "Border"), outline, Line).HitTestable = false;
    Element& area = Stretched(input, "TextArea", 24);
    // Clips text longer than the box to the padded area; the text and the placeholder are both
    // children of it, so they share its bounds.
    area.Add<RectClip>();
    field.TextViewport = &area;
    field.TextComponent = &AddLabel(Stretched(area, "Text"), "", 30, Ink);
    // Undoes what AddLabel set, so the typed text itself can be hit.
    field.TextComponent->HitTestable = true;
    field.Placeholder = &AddLabel(Stretched(area, "Placeholder"), placeholder, 30, InkFaint);
    field.Content = password ? ContentType::Password : ContentType::Standard;
    // The value goes to the field, not to the label, which was created without text of its own.
    field.Text = text;
    return input;
}

void AddScrollList(Element& root, const std::shared_ptr<Sprite>& rounded) {
    Element& list = Placed(root, "Scroll", {1000, 150}, {420, 620});
    Card(list, rounded, Surface);
    ScrollView& view = list.Add<ScrollView>();
    view.Elasticity = 0.1f;
    view.DecelerationRate = 0.135f;
    view.ScrollSensitivity = 30;
    Element& viewport = Stretched(list, "Viewport", 10);
    viewport.Add<RectClip>();
    Element& content = viewport.AddChild("Content");
    // Anchored along the top edge with its pivot there, the content takes the viewport's width and
    // grows downward as rows are added.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    // Starts the list already scrolled by 180 units. A row and its gap take 84, so two rows are
    // out of view and the third, starting at 168, is cut by 12.
    content.SetAnchoredPosition({0, 180});
    StackLayout& column = content.Add<StackLayout>();
    column.Spacing = 12;
    column.ControlWidth = column.ExpandWidth = true;
    // The content was given no height of its own; the fitter takes it from the stack, 50 rows of
    // 72 and 49 gaps of 12 making 4188.
    content.Add<ContentSizeFitter>();
    view.Viewport = &viewport;
    view.Content = &content;
    for (int i = 1; i <= 50; ++i) {
        Element& row = content.AddChild("Row");
        row.SetSizeDelta({0, 72});
        Card(row, rounded, SurfaceRaised);
        // Get finds the image that Card has just added, so Card must come first.
        row.Add<Button>().Target = row.Get<Image>();
        AddLabel(Stretched(row, "Label", 16),
                 "Satır " + std::to_string(i) + "  ·  Kaya  " + std::to_string(30 - i % 30) + "/30", 24, Ink);
    }
}

void AddShapes(Element& root, const std::shared_ptr<Sprite>& rounded) {
    Element& grid = Placed(root, "Grid", {1470, 150}, {400, 220});
    GridLayout& layout = grid.Add<GridLayout>();
    layout.CellSize = {64, 64};
    layout.Spacing = {12, 12};
    layout.ChildAlignment = TextAlign::UpperCenter;
    // Five cells and their gaps take 368 of the 400 units and a sixth would not fit, so 14 cells
    // make three rows, 216 of 220 high. The colour steps stay within 0 to 1: the last cell has red
    // 0.92 and blue 0.41.
    for (int i = 0; i < 14; ++i) {
        Card(grid.AddChild("Cell"), rounded, Color{0.27f + 0.05f * float(i), 0.6f, 0.93f - 0.04f * float(i), 1});
    }

    Element& faded = Placed(root, "Faded", {1470, 400}, {400, 110});
    // Set on the parent, so one value fades the card and its label together.
    faded.Add<GroupOpacity>().Opacity = 0.5f;
    Card(faded, rounded, SurfaceRaised);
    AddLabel(Stretched(faded, "Label", 20), "Yarı saydam grup: %50", 28, Ink);

    Element& picture = Placed(root, "Picture", {1470, 540}, {190, 190});
    Card(picture, rounded, Line);
    Image& art = Stretched(picture, "Art", 10).Add<Image>();
    art.Picture = GradientSprite();
    art.PreserveAspect = true;

    Element& core = Placed(root, "Core", {1730, 580}, {110, 110});
    core.SetRotation(20);
    Card(core, rounded, Accent);
    AddLabel(Stretched(core, "Label"), "20°", 30, Ink, TextAlign::MiddleCenter).Weight = FontWeight::Bold;

    Element& autoBox = Placed(root, "AutoSize", {1470, 760}, {400, 70});
    Card(autoBox, rounded, Surface);
    TextLabel& fitted = AddLabel(Stretched(autoBox, "Label", 8), "Kendiliğinden küçülen uzun başlık metni", 40, Ink,
                                 TextAlign::MiddleCenter);
    fitted.AutoSize = true;
    fitted.MinSize = 12;
    fitted.MaxSize = 40;
    // Without wrapping, the long title can only fit the 384-unit width by shrinking, down to 12 at
    // the least.
    fitted.Wrap = false;
}

} // namespace

void BuildGallery(Canvas& canvas) {
    const auto rounded = RoundedSprite(16, 0);
    const auto outline = RoundedSprite(8, 2);
    Element& root = canvas.Root();
    // The opaque background is the first child, so it lies behind everything else; the faint grid
    // lines come next.
    Stretched(root, "Background").Add<Image>().Tint = Background;
    Image& grid = Stretched(root, "GridLines").Add<Image>();
    grid.Picture = GridSprite();
    grid.Mode = ImageMode::Tiled;
    grid.Tint = {Accent.R, Accent.G, Accent.B, 0.06f};
    grid.HitTestable = false;

    // The eleven children add up to 848 units and their ten gaps to 100, so the column uses 948 of
    // its 1000; further lines must fit in what is left.
    Element& left = Placed(root, "Left", {48, 40}, {900, 1000});
    StackLayout& column = left.Add<StackLayout>();
    column.Spacing = 10;
    column.ControlWidth = column.ExpandWidth = true;
    TextLine(left, "Arayüz galerisi", 84, 68, Ink, FontWeight::Bold);
    TextLine(left, "400  İı Şş Ğğ Çç Öö Üü — Giriş yap, şifre", 40, 30, Ink, FontWeight::Regular);
    TextLine(left, "600  İı Şş Ğğ Çç Öö Üü — Giriş yap, şifre", 40, 30, Ink, FontWeight::SemiBold);
    TextLine(left, "700  İı Şş Ğğ Çç Öö Üü — Giriş yap, şifre", 40, 30, Ink, FontWeight::Bold);
    TextLine(left, "Durum: <color=#55D68B>KAZANDIN</color>  ·  <b>+25 sinyal</b>  ·  <color=#E65353>-3 can</color>", 40,
             30, InkSoft);
    TextLine(left, ToUpperInvariant("Senin takımın · sinyal · İzmir · ılık"), 40, 30, Ink, FontWeight::SemiBold);
    Element& paragraph =
        TextLine(left,
                 "KENDİ birimine dokun: onu seç.  Mavi kare: oraya git.  Kırmızı: vur. Vurmak için AYNI "
                 "hedefe tekrar dokun. Vazgeçmek için başka yere dokun.",
                 96, 24, InkSoft);
    // TextLine centres vertically, which suits single lines; this wrapped paragraph starts at the
    // top of its box instead.
    paragraph.Get<TextLabel>()->Align = TextAlign::UpperLeft;
    AddStateButtons(left, rounded);
    AddField(left, rounded, outline, "KULLANICI ADI", "Kullanıcı adın", "oyuncu_42", false);
    Element& password = AddField(left, rounded, outline, "ŞİFRE", "Şifren", "gizli123", true);
    AddField(left, rounded, outline, "E-POSTA", "ornek@eposta.com", "", false);

    Element& heading = Placed(root, "ScrollHeading", {1000, 90}, {420, 50});
    AddLabel(heading, "50 satırlık liste", 30, Ink).Weight = FontWeight::SemiBold;
    AddScrollList(root, rounded);
    AddShapes(root, rounded);
    // Focus comes last, once the whole tree stands; the reference was kept from AddField for this.
    canvas.Focus(&password);
}

} // namespace Quorvane::Host::Ui
