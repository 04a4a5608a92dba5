/*
 * Lists the player's gear in a fixed pool of rows that Build creates once, all hidden. Each
 * refresh brings the candidate list up to date with the profile, gives item i to row i and hides
 * the rows left over. A row remembers the key and count it shows, so ShowItem rewrites only what
 * changed, and a tap hands the row's current key to the callback.
 */
#include "app/MaterialsList.h"

#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

constexpr glm::vec2 LeftMiddle{0, 0.5f};
constexpr glm::vec2 RightMiddle{1, 0.5f};

// Stretches from 112 units inside the row's left edge to 140 before its right edge. `y` is the top
// of the label, measured down from the top of the row: -18 with a height of 34 covers 18 to 52
// units below it, and the second line starts at 54.
TextLabel& WideLabel(const char* name, Element& row, float size, Color colour, float y, float height) {
    Element& element = UiKit::Label(name, row, "", size, colour, TextAlign::MiddleLeft);
    element.SetAnchors({0, 1}, {1, 1});
    element.SetPivot({0, 1});
    element.SetOffsetMin({112, y - height});
    element.SetOffsetMax({-140, y});
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    // A long name or stat line shrinks rather than running under the count.
    label.AutoSize = true;
    label.MaxSize = size;
    label.MinSize = 14;
    return label;
}

// Hangs from the middle of the row's right edge, with `x` as the negative gap to that edge. The
// arrow covers 16 to 40 units from the edge and the count's box ends at 44, so they stay apart.
TextLabel& SideLabel(const char* name, Element& row, const char* text, float size, Color colour, float x,
                     glm::vec2 labelSize) {
    Element& element = UiKit::Label(name, row, text, size, colour, TextAlign::MiddleRight);
    UiKit::Place(element, RightMiddle, RightMiddle, {x, 0}, labelSize, RightMiddle);
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    return label;
}

} // namespace

MaterialsList::MaterialsList(ScreenServices& services, std::function<void(const std::string&)> open)
    : _services(services), _open(std::move(open)) {}

void MaterialsList::Build(Element& list) {
    for (size_t i = 0; i < RowCount; ++i) {
        _materialRows.push_back(BuildMaterialRow(list, i));
    }
}

MaterialsList::MaterialWidget MaterialsList::BuildMaterialRow(Element& parent, size_t index) {
    MaterialWidget widget;
    Element& card = UiKit::Card("Material" + std::to_string(index), parent, UiTheme::Surface, UiTheme::Line, 8);
    UiKit::FixedHeight(card, 104);
    card.SetActive(false);
    widget.Root = &card;
    widget.Row = card.Get<Image>();
    Host::Ui::Button& button = card.Add<Host::Ui::Button>();
    button.Target = widget.Row;
    button.Tints = UiKit::TouchColours();
    // Captures the index and not the widget: the vector may move its widgets while it grows, and
    // the key changes as the row is reused. The captured `this` means the list must stay where it
    // was built.
    button.OnClick.push_back([this, index] { _open(_materialRows[index].Key); });

    Element& rarity = UiKit::Panel("Rarity", card, UiTheme::Line);
    rarity.SetAnchors({0, 0}, {0, 1});
    rarity.SetOffsetMin({0, 10});
    rarity.SetOffsetMax({6, -10});
    widget.RarityBar = rarity.Get<Image>();
    // The bar and the picture are left out of hit testing, so a tap on them counts for the card's
    // button.
    widget.RarityBar->HitTestable = false;
    Element& thumb = UiKit::Picture("Thumb", card);
    UiKit::Place(thumb, LeftMiddle, LeftMiddle, {22, 0}, {74, 74}, LeftMiddle);
    widget.Thumb = thumb.Get<Image>();
    widget.Thumb->PreserveAspect = true;
    widget.Thumb->HitTestable = false;
    widget.Title = &WideLabel("Title", card, 24, UiTheme::Ink, -18, 34);
    widget.Sub = &WideLabel("Sub", card, 20, UiTheme::InkSoft, -54, 30);
    widget.Count = &SideLabel("Count", card, "", 40, UiTheme::Gold, -44, {120, 48});
    widget.Count->Weight = Host::FontWeight::Bold;
    SideLabel("Go", card, ">", 30, UiTheme::InkFaint, -16, {24, 34});
    return widget;
}

void MaterialsList::RefreshMaterials(TextLabel& body) {
    _candidates.Follow(_services.Server.Player());
    const std::vector<ForgeCandidate>& list = _candidates.Items();
    for (size_t i = 0; i < _materialRows.size(); ++i) {
        MaterialWidget& row = _materialRows[i];
        // With three items, rows 0 to 2 are shown and the rest hidden; a hidden row keeps its old
        // key and texts.
        row.Root->SetActive(i < list.size());
        if (i < list.size()) {
            ShowItem(row, list[i]);
        }
    }
    // Otherwise the body line keeps what the caller wrote there before.
    if (list.empty()) {
        SetText(body, EmptyText);
    }
}

// What a key shows is worked out when the row takes that key, and the count when it changes.
void MaterialsList::ShowItem(MaterialWidget& row, const ForgeCandidate& candidate) {
    if (row.Key != candidate.Key) {
        row.Key = candidate.Key;
        const Core::GearDefinition& item = *Core::GearCatalog::ById(row.Key);
        SetText(*row.Title, Core::GearCatalog::DisplayName(row.Key));
        const Core::GearCatalog::Stats added = Katki(row.Key);
        FixedText<160> sub;
        sub << item.SlotName() << "  ·  " << Core::ToString(item.Rarity) << "  ·  ";
        Signed(sub, added.Attack) << " SAL  ";
        Signed(sub, added.Defense) << " SAV  ";
        Signed(sub, added.Speed) << " HIZ";
        SetText(*row.Sub, sub.View());
        const ItemPicture picture = PictureOf(_services.Sprites, row.Key);
        row.Thumb->Picture = picture.Sprite;
        row.Thumb->Enabled = picture.Sprite != nullptr;
        row.Thumb->Tint = PictureTint(picture);
        // The level is read from the key, so another level means another key and passes the check
        // above.
        row.RarityBar->Tint = UiTheme::RarityColour(item.Rarity, Core::GearCatalog::LevelOf(row.Key));
        // -1 stands for no count shown, which makes the check below write the count for the new
        // key.
        row.ShownCount = -1;
    }
    if (row.ShownCount != candidate.Count) {
        row.ShownCount = candidate.Count;
        FixedText<24> count;
        count << "×" << candidate.Count;
        SetText(*row.Count, count.View());
    }
}

} // namespace Quorvane::App
