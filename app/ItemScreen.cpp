/*
 * Shows one gear item in a modal card and hands it to the forge on request. The stored item key is
 * the open state: opening sets it and shows the panel, closing clears it and hides the panel, so
 * both have to change together. What depends on the key alone is written once at opening; the
 * copies held, the wearer and the forge button are rewritten on every refresh, since they follow
 * the server client, the loadout and the forge's recipes. Build has to run first, and opening
 * before it does nothing.
 */
#include "app/ItemScreen.h"

#include "app/ForgeFigures.h"
#include "app/ForgePage.h"
#include "app/Navigation.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

constexpr const char* CloseText = "KAPAT";
constexpr const char* ForgeText = "REAKTÖRE SÜR";
constexpr const char* LoadingText = "YÜKLENİYOR…";
constexpr const char* TopText = "EN ÜST SEVİYE";
constexpr const char* NotOwned = "Envanterinde yok";
constexpr const char* NotWorn = "Hiçbir karakterde takılı değil";
constexpr const char* NoteLoading = "Sentez bilgileri alınıyor.";
constexpr const char* RecipesMissingText = "SENTEZ BİLGİSİ YOK";
// Begins with a space because it is appended directly to the error text.
constexpr const char* NoteRetrying = " Yeniden soruluyor.";
constexpr const char* NoteTop = "Bu item daha fazla yükseltilemez.";

constexpr glm::vec2 TopLeft{0, 1};

// A label from x to 40 short of the card's right edge, its top `y` below the card's top.
TextLabel& WideLabel(const char* name, Element& card, float size, Color colour, float x, float y, float height) {
    Element& element = UiKit::Label(name, card, "", size, colour, TextAlign::MiddleLeft);
    element.SetAnchors({0, 1}, {1, 1});
    element.SetPivot({0, 1});
    // y is negative downwards: the name at -46 with height 52 covers 46 to 98 below the card's
    // top, 6 clear of the tier line at -104.
    element.SetOffsetMin({x, y - height});
    element.SetOffsetMax({-40, y});
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    return label;
}

// "SALDIRI   +5", or with a forge level "SALDIRI   +5  >  +7" with the new value in `Good`.
template <size_t N>
void StatLine(FixedText<N>& text, std::string_view name, int32_t base, int32_t value) {
    text << name << "  ";
    if (base == value) {
        Signed(text, value);
        return;
    }
    Signed(text, base) << "  >  <color=#";
    text.Hex(UiTheme::Good);
    text << ">";
    Signed(text, value) << "</color>";
}

} // namespace

ItemScreen::ItemScreen(ScreenServices& services, ForgePage& forge) : _services(services), _forge(forge) {}

void ItemScreen::Build(Element& parent) {
    Element& panel = UiKit::Panel("ItemScreen", parent, {0, 0, 0, 0.78f});
    UiKit::Stretch(panel);
    panel.SetActive(false);
    _itemPanel = &panel;
    Element& card = UiKit::Card("Card", panel, UiTheme::Surface, UiTheme::Line, UiTheme::RadiusModal);
    UiKit::Center(card, 860, 720);
    BuildCard(card);
}

void ItemScreen::BuildCard(Element& card) {
    Element& rarity = UiKit::Panel("Rarity", card, UiTheme::RarityCommon);
    UiKit::TopBar(rarity, 6);
    // Inside the card's rounded corners, which a strip to the very edge would stick out of.
    rarity.SetOffsetMin({UiTheme::RadiusModal, rarity.OffsetMin().y});
    rarity.SetOffsetMax({-UiTheme::RadiusModal, rarity.OffsetMax().y});
    _itemRarityBar = rarity.Get<Image>();
    Element& icon = UiKit::Picture("Icon", card);
    UiKit::Place(icon, TopLeft, TopLeft, {40, -40}, {150, 150});
    _itemIcon = icon.Get<Image>();
    _itemIcon->PreserveAspect = true;
    _itemIcon->HitTestable = false;
    _itemName = &WideLabel("Name", card, 40, UiTheme::Ink, 210, -46, 52);
    _itemName->Weight = Host::FontWeight::Bold;
    _itemTier = &WideLabel("Tier", card, 24, UiTheme::InkSoft, 210, -104, 34);
    _itemTier->Weight = Host::FontWeight::Bold;
    _itemOwned = &WideLabel("Owned", card, 24, UiTheme::Ink, 210, -146, 34);

    Element& stats = UiKit::Card("Stats", card, UiTheme::SurfaceRaised, UiTheme::Line, UiTheme::RadiusCard);
    stats.SetAnchors({0, 1}, {1, 1});
    stats.SetPivot({0, 1});
    stats.SetOffsetMin({40, -220 - 190});
    stats.SetOffsetMax({-40, -220});
    Element& statText = UiKit::Label("StatText", stats, "", 30, UiTheme::InkSoft, TextAlign::MiddleLeft);
    UiKit::Stretch(statText, 26);
    _itemStats = &LabelOf(statText);

    _itemWhere = &WideLabel("Where", card, 24, UiTheme::InkFaint, 40, -426, 34);
    _itemNote = &WideLabel("Note", card, 20, UiTheme::InkFaint, 40, -468, 76);
    // Whole sentences go here, so this line wraps, unlike the other WideLabel lines. It ends 468 +
    // 76 = 544 below the top of the 720 high card, and the buttons begin at 720 - 132 = 588.
    _itemNote->Wrap = true;

    Element& buttons = UiKit::Rect("Buttons", card);
    buttons.SetAnchors({0, 0}, {1, 0});
    buttons.SetPivot({0, 0});
    buttons.SetOffsetMin({40, 36});
    buttons.SetOffsetMax({-40, 36 + 96});
    UiKit::Row(buttons, 16, {}, TextAlign::MiddleCenter);
    Element& close = UiKit::SecondaryButton("Close", buttons, CloseText, [this] { ItemDetayiniKapat(); });
    // The two buttons and their gap take 340 + 16 + 380 = 736 of the row's 860 - 80 = 780, which
    // leaves 44 for wider ones.
    UiKit::FixedSize(close, 340, 96);
    Element& forge = UiKit::PrimaryButton("Forge", buttons, ForgeText, [this] { SendToReactor(); });
    UiKit::FixedSize(forge, 380, 96);
    NoWrap(forge);
    _itemForge = forge.Get<Host::Ui::Button>();
    _itemForgeLabel = &CaptionOf(forge);
}

// --- Opening and closing --------------------------------------------------------------------------

void ItemScreen::ItemDetayiAc(const std::string& key) {
    // An unknown key returns before anything changes, so a detail already open stays as it is.
    // ShowKey relies on this check, as it uses the catalog entry without testing it.
    if (_itemPanel == nullptr || Core::GearCatalog::ById(key) == nullptr) {
        return;
    }
    _itemKey = key;
    _forge.RetryRecipes();
    ShowKey(key);
    _itemPanel->SetActive(true);
    _itemPanel->SetAsLastSibling();
    // Fills in the counts, wearer and forge state now, so that the card does not appear with the
    // previous item's. It has to follow the setting of _itemKey, without which it returns at once.
    RefreshItemDetail();
}

// The result tells the caller whether the press was used up here; with no detail open it is false
// and nothing changes.
bool ItemScreen::Back() {
    if (!IsOpen()) {
        return false;
    }
    ItemDetayiniKapat();
    return true;
}

// Works with nothing open and before Build, so callers need not check first.
void ItemScreen::ItemDetayiniKapat() {
    _itemKey.reset();
    if (_itemPanel != nullptr) {
        _itemPanel->SetActive(false);
    }
}

void ItemScreen::SendToReactor() {
    // Copied first, because closing resets _itemKey and a reference into it would be left
    // dangling.
    const std::string key = _itemKey.value_or("");
    ItemDetayiniKapat();
    _services.Navigation.SetMenuPage("reaktor");
    _forge.TakeIntoReactor(key);
}

// --- Refresh ------------------------------------------------------------------------------------

// What does not change while one key is open: its name, rarity, picture and stats.
void ItemScreen::ShowKey(const std::string& key) {
    const Core::GearDefinition& item = *Core::GearCatalog::ById(key);
    const Color colour = UiTheme::RarityColour(item.Rarity, Core::GearCatalog::LevelOf(key));
    SetText(*_itemName, Core::GearCatalog::DisplayName(key));
    _itemName->Tint = colour;
    _itemRarityBar->Tint = colour;
    SetText(*_itemTier, Core::GearCatalog::TierName(key) + "  ·  " + item.SlotName());
    _itemTier->Tint = colour;

    const ItemPicture picture = PictureOf(_services.Sprites, key);
    _itemIcon->Picture = picture.Sprite;
    _itemIcon->Enabled = picture.Sprite != nullptr;
    _itemIcon->Tint = PictureTint(picture);

    // The plain id gives the stats before forging, the full key those at its forge level. Where
    // the two agree, StatLine writes a single figure.
    const Core::GearCatalog::Stats base = Core::GearCatalog::ItemStats(item.Id);
    const Core::GearCatalog::Stats value = Core::GearCatalog::ItemStats(key);
    FixedText<256> stats;
    // The names are padded to eight characters, so that the values start at the same character in
    // all three lines.
    StatLine(stats, "SALDIRI ", base.Attack, value.Attack);
    stats << "\n";
    StatLine(stats, "SAVUNMA ", base.Defense, value.Defense);
    stats << "\n";
    StatLine(stats, "HIZ     ", base.Speed, value.Speed);
    SetText(*_itemStats, stats.View());
}

void ItemScreen::RefreshItemDetail() {
    if (!_itemKey) {
        return;
    }
    // Everything below relies on a key the catalog knows. Closing resets _itemKey, so the function
    // has to return before reading it again.
    if (Core::GearCatalog::ById(*_itemKey) == nullptr) {
        ItemDetayiniKapat();
        return;
    }
    const int32_t level = Core::GearCatalog::LevelOf(*_itemKey);
    const int32_t count = _services.Server.ItemAdedi(*_itemKey);
    FixedText<64> owned;
    if (count > 0) {
        owned << "Envanterinde " << count << " adet";
    } else {
        owned << NotOwned;
    }
    SetText(*_itemOwned, owned.View());
    _itemOwned->Tint = count > 0 ? UiTheme::Ink : UiTheme::InkFaint;

    const std::optional<std::string> holder = _services.Flow.Loadout().EquippedBy(*_itemKey);
    SetText(*_itemWhere, holder ? "Takılı: " + *holder : std::string(NotWorn));
    _itemWhere->Tint = holder ? UiTheme::Accent : UiTheme::InkFaint;

    // Signed out, no recipes are asked for, and ShowForge works with whatever the client already
    // holds.
    if (_services.Server.IsSignedIn()) {
        _forge.RequestRecipes();
    }
    ShowForge(level, count);
}

void ItemScreen::ShowForge(int32_t level, int32_t count) {
    const bool loading = !_services.Server.Recipes().has_value();
    const Server::ForgeRecipe* recipe = ReceteFor(_services.Server, level);
    const bool upgradable = recipe != nullptr && level < Core::GearCatalog::MaxForgeLevel;
    // Only the copies decide whether the button can be pressed; the izotop cost is told in the
    // note but not compared here. If a recipe takes 3 copies, holding 2 shows "3 ADET GEREKLİ" on
    // a disabled button, and holding 3 enables it.
    const bool enough = upgradable && count >= recipe->items;
    _itemForge->Interactable = enough;

    FixedText<64> caption;
    FixedText<160> note;
    // The loading cases come first: without a recipe list no recipe is found, and the last branch
    // would wrongly call the item fully upgraded. An error matters only while the list is missing;
    // once recipes are there it is not shown.
    if (loading && _forge.RecipeError()) {
        caption << RecipesMissingText;
        note << *_forge.RecipeError() << NoteRetrying;
    } else if (loading) {
        caption << LoadingText;
        note << NoteLoading;
    } else if (enough) {
        caption << ForgeText;
        note << recipe->items << " kopya ve " << recipe->izotop << " izotop harcanır. Başarısızlıkta kopyalar yanar.";
    } else if (upgradable) {
        caption << recipe->items << " ADET GEREKLİ";
        note << "Sentez için " << recipe->items << " kopya gerekiyor; sende " << count << " tane var.";
    } else {
        // Reached at MaxForgeLevel, or when the loaded recipes hold none for this level.
        caption << TopText;
        note << NoteTop;
    }
    SetText(*_itemForgeLabel, caption.View());
    SetText(*_itemNote, note.View());
}

} // namespace Quorvane::App
