/*
 * Sells the server's catalog through a fixed pool of rows built once and refilled at each refresh
 * with the entries of the chosen tab. RefreshShop drives it: it asks for the catalog when needed,
 * tints the tabs and quantities, assigns entries to rows and writes the message line. Taps only
 * change the tab or quantity, which the next refresh shows, or start a purchase, which goes from
 * Purchase through the confirm dialog to Buy. Server answers arrive later and are matched against
 * the session counter _oturum, which Reset advances, so one player's answers don't reach the next.
 * Build must come before any refresh.
 */
#include "app/ShopPage.h"

#include "app/ConfirmPanel.h"
#include "app/RowPictures.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "app/SpriteLibrary.h"
#include "audio/UiSound.h"
#include "core/Gear.h"
#include "core/Roster.h"
#include "host/app/Host.h"
#include "ui/UiSprites.h"

#include <algorithm>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;
using Server::ShopEntry;

namespace {

constexpr const char* LoadingText = "Katalog yükleniyor…";
constexpr const char* OfflineText = "Çevrimdışı: mağaza kullanılamıyor.";
constexpr std::string_view ErrorColour = "<color=#E05C5A>";
constexpr std::string_view FaintColour = "  <color=#6E7580>";
constexpr std::string_view EndColour = "</color>";
// These kinds are compared both with an entry's kind and with the chosen tab's key, so a tab lists
// exactly the entries whose kind equals its key.
constexpr std::string_view CharacterKind = "character";
constexpr std::string_view ItemKind = "item";
constexpr std::string_view IsotopeKind = "izotop";
constexpr std::string_view GemKind = "gem";

constexpr glm::vec2 TopLeft{0, 1};
constexpr glm::vec2 TopRight{1, 1};
constexpr glm::vec2 LeftMiddle{0, 0.5f};
constexpr glm::vec2 RightMiddle{1, 0.5f};
constexpr float UnselectedNeonOpacity = 0.28f;
constexpr float RowHeight = 112;
// The title and the subtitle reach to the price, which ends 222 + 150 before the right edge.
constexpr float TextsEnd = -222 - 150 - 24;

Color WithAlpha(Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

// A one-line label stretched from `left` of the row to `TextsEnd` before its right edge.
TextLabel& RowText(const char* name, Element& row, float size, Color colour, float top, float height) {
    Element& element = UiKit::Label(name, row, "", size, colour);
    element.SetAnchors({0, 1}, {1, 1});
    element.SetPivot({0, 1});
    // The left edge at 116 leaves 16 after the thumbnail, which spans 20 to 100. Measured down
    // from the row's top, the title takes 16 to 50 and the subtitle 56 to 100, inside the
    // RowHeight of 112.
    element.SetOffsetMin({116, top - height});
    element.SetOffsetMax({TextsEnd, top});
    TextLabel& label = LabelOf(element);
    label.Wrap = false;
    return label;
}

// An item is described by its slot. A kind that matches none of the first three falls through to
// the gem pack's name.
std::string_view KindName(const ShopEntry& entry) {
    if (entry.kind == CharacterKind) {
        return "Karakter";
    }
    if (entry.kind == ItemKind) {
        return entry.slot;
    }
    return entry.kind == IsotopeKind ? "İzotop" : "Elmas paketi";
}

// The view points into `entry`, so it has to be used or copied while the entry lives.
std::string_view Title(const ShopEntry& entry) { return entry.label.empty() ? entry.name : entry.label; }

// Only items are coloured by rarity; the other kinds each have one fixed colour.
Color RarityBarColour(const ShopEntry& entry) {
    if (entry.kind == ItemKind) {
        return UiTheme::RarityColour(entry.rarity);
    }
    if (entry.kind == GemKind) {
        return UiTheme::Gem;
    }
    return entry.kind == IsotopeKind ? UiTheme::Gold : UiTheme::Accent;
}

// The money price of a gem pack, "49,99 TL", in the Turkish notation.
template <size_t N>
void AppendMoney(FixedText<N>& text, int32_t priceMinor) {
    // 4999 gives "49,99 TL" and 4905 gives "49,05 TL": cents below ten need the extra zero. A
    // negative price is written as "0,00 TL".
    const int32_t minor = std::max(priceMinor, 0);
    const int32_t cents = minor % 100;
    text << minor / 100 << (cents < 10 ? ",0" : ",") << cents << " TL";
}

} // namespace

ShopPage::ShopPage(ScreenServices& services) : _services(services) {}

// The size of the row pool that all tabs share. It comes from the game's own rosters, not from the
// catalog, so it is known before anything is fetched; a tab with more entries than this shows only
// the first ones.
int32_t ShopPage::ShopRowCount() {
    return int32_t(Core::Roster::Characters().size() + Core::GearCatalog::Items().size()) + 8;
}

// --- Building -----------------------------------------------------------------------------------

void ShopPage::Build(Element& panel) {
    BuildTabs(panel);
    BuildQuantities(panel);
    Element& area = UiKit::Rect("ShopScroll", panel);
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({24, 144});
    area.SetOffsetMax({-24, -334});
    _shopScrollRoot = &area;
    _shopList = &UiKit::Scroll("ShopList", area, 12);
    _shopWidgets.reserve(size_t(ShopRowCount()));
    for (size_t i = 0; i < size_t(ShopRowCount()); ++i) {
        BuildShopRow(*_shopList, i);
    }
    // Last, because Show uses the tabs, the quantity row and the scroll area made above.
    Show(false);
}

void ShopPage::BuildTabs(Element& panel) {
    Element& row = UiKit::Rect("ShopTabs", panel);
    UiKit::Place(row, TopLeft, TopLeft, {24, -252}, {1000, 68});
    UiKit::Row(row, 12, {}, TextAlign::MiddleLeft);
    _shopTabs = &row;
    for (size_t i = 0; i < ShopTabKeys.size(); ++i) {
        const std::string_view key = ShopTabKeys[i];
        // The tap only stores the key; the tints, the rows and the quantity row follow at the next
        // refresh.
        Element& tab = UiKit::Button(
            "ShopTab_" + std::string(key), row, std::string(ShopTabLabels[i]), [this, key] { SelectTab(key); },
            UiTheme::Surface, 24, UiKit::Cue::Tab);
        UiKit::FixedSize(tab, 240, 68);
        // Tabs have no neon outline, so that pointer stays null; RefreshShop touches the outline
        // of the quantity buttons only.
        _shopTabButtons[i] = TabWidget{tab.Get<Image>(), nullptr, &CaptionOf(tab)};
    }
}

void ShopPage::BuildQuantities(Element& panel) {
    Element& row = UiKit::Rect("ShopQty", panel);
    UiKit::Place(row, TopRight, TopRight, {-24, -252}, {560, 68}, glm::vec2(1, 0));
    UiKit::Row(row, 12, {}, TextAlign::MiddleRight);
    _shopQtyRow = &row;
    Element& caption = UiKit::Label("Caption", row, "ADET", 24, UiTheme::InkFaint, TextAlign::MiddleRight);
    UiKit::FixedSize(caption, 110, 44);
    LabelOf(caption).CharacterSpacing = 4;
    LabelOf(caption).Wrap = false;
    for (size_t i = 0; i < ShopQuantities.size(); ++i) {
        const int32_t quantity = ShopQuantities[i];
        Element& button = UiKit::NeonButton("Qty" + std::to_string(quantity), row, std::to_string(quantity),
                                            [this, quantity] { SelectQuantity(quantity); });
        UiKit::FixedSize(button, 96, 68);
        // The outline is found by its child name and used without a check, so NeonButton must keep
        // a child "Neon" that carries an image.
        _shopQtyButtons[i] = TabWidget{button.Get<Image>(), button.FindChild("Neon")->Get<Image>(), &CaptionOf(button)};
    }
}

void ShopPage::BuildShopRow(Element& list, size_t index) {
    ShopWidget widget;
    Element& row = UiKit::Panel("ShopRow_" + std::to_string(index), list, UiTheme::Surface);
    UiKit::FixedHeight(row, RowHeight);
    widget.Root = &row;
    widget.Row = row.Get<Image>();

    Element& bar = UiKit::Panel("Rarity", row, UiTheme::Accent);
    bar.SetAnchors({0, 0}, {0, 1});
    bar.SetOffsetMin({0, 0});
    bar.SetOffsetMax({6, 0});
    widget.RarityBar = bar.Get<Image>();
    Element& thumb = UiKit::Picture("Thumb", row);
    UiKit::Place(thumb, LeftMiddle, LeftMiddle, {20, 0}, {80, 80}, LeftMiddle);
    widget.Thumb = thumb.Get<Image>();
    widget.Thumb->HitTestable = false;

    widget.Title = &RowText("Title", row, 30, UiTheme::Ink, -16, 34);
    widget.Title->Weight = Host::FontWeight::Bold;
    widget.Sub = &RowText("Sub", row, 20, UiTheme::InkSoft, -56, 44);

    // Measured from the row's right edge, the buy button spans 16 to 166, this icon 186 to 216 and
    // the price 222 to 372. TextsEnd, at 396, keeps the texts 24 clear of the price; moving one of
    // these means moving the others.
    Element& icon = UiKit::Icon("PriceIcon", row, _services.Sprites.IconSprite("Icons/elmas"), UiTheme::Gem, 30);
    UiKit::Place(icon, RightMiddle, RightMiddle, {-186, 0}, {30, 30}, RightMiddle);
    widget.PriceIcon = icon.Get<Image>();
    Element& price = UiKit::Label("Price", row, "", 30, UiTheme::Gold, TextAlign::MiddleRight);
    UiKit::Place(price, RightMiddle, RightMiddle, {-222, 0}, {150, 34}, RightMiddle);
    widget.Price = &LabelOf(price);
    widget.Price->Weight = Host::FontWeight::Bold;
    widget.Price->Wrap = false;

    // The handler keeps the index, not the address of `widget`, which is a local moved into the
    // vector below. Build calls with rising indices, so the index is also the row's place in
    // _shopWidgets.
    Element& buy = UiKit::Button(
        "Buy", row, "AL", [this, index] { Purchase(index); }, UiTheme::AccentDim, 24);
    UiKit::Place(buy, RightMiddle, RightMiddle, {-16, 0}, {150, 72}, RightMiddle);
    NoWrap(buy);
    widget.Buy = buy.Get<Host::Ui::Button>();
    widget.BuyLabel = &CaptionOf(buy);
    row.SetActive(false);
    _shopWidgets.push_back(std::move(widget));
}

// --- Actions ------------------------------------------------------------------------------------

void ShopPage::SelectTab(std::string_view key) { _shopTab = key; }

void ShopPage::SelectQuantity(int32_t quantity) {
    _shopQty = quantity;
    _services.Sound.TapSecondary();
}

void ShopPage::Purchase(size_t index) {
    // An empty Sku marks a row that shows no entry.
    if (_shopBusy || index >= _shopWidgets.size() || _shopWidgets[index].Sku.empty()) {
        return;
    }
    const ShopWidget& row = _shopWidgets[index];
    FixedText<96> total;
    total << row.Total;
    // Quantity and Total are what RefreshRow last wrote, so the dialog quotes the sum seen on the
    // row.
    const std::string body = "<b>" + std::to_string(row.Quantity) + " adet " + row.Title->Text + "</b> alacaksın.\n" +
                             "<color=#F0C644>" + std::string(total.View()) + " elmas</color> harcanacak.";
    // The sku and quantity are copied: while the dialog is open, refreshes may give this row
    // another entry or quantity, and the purchase must stay the one described.
    _services.Confirm.OnayIste(ConfirmTitle, body,
                               [this, sku = row.Sku, quantity = row.Quantity] { Buy(sku, quantity); });
}

void ShopPage::Buy(const std::string& sku, int32_t quantity) {
    // Checked again because the confirmation comes later than the check in Purchase.
    if (_shopBusy) {
        return;
    }
    _shopBusy = true;
    _shopMessage.reset();
    _services.Server.Buy(
        sku,
        [this, oturum = _oturum](bool ok, const std::string& error) {
            // Cleared before the session check: Reset leaves the flag set, so a late answer for an
            // earlier session must still release it, or no one could buy again.
            _shopBusy = false;
            if (oturum != _oturum) {
                return; // the player who bought has left; the next one hears nothing of it
            }
            if (ok) {
                _shopMessage.reset();
                _services.Sound.Confirm();
            } else {
                _shopMessage = error;
                _services.Sound.Error();
            }
        },
        quantity);
}

void ShopPage::Reset() {
    // Requests keep the counter's value from when they were sent. One sent at 3 no longer matches
    // once this makes it 4, and its answer is dropped. Clearing the catalog flags lets the next
    // session fetch its own; the chosen tab and quantity stay.
    ++_oturum;
    _catalogRequested = false;
    _catalogFailed = false;
    _catalogLoaded = false;
    _shopMessage.reset();
}

// --- Refresh ------------------------------------------------------------------------------------

void ShopPage::Show(bool shown) {
    _shopTabs->SetActive(shown);
    _shopScrollRoot->SetActive(shown);
    // The quantity row also depends on the tab, which is why RefreshShop calls Show at every
    // refresh and not just on opening.
    _shopQtyRow->SetActive(shown && TakesQuantity());
}

// Characters and gem packs are always counted singly; RefreshRow applies the same split.
bool ShopPage::TakesQuantity() const { return _shopTab == ItemKind || _shopTab == IsotopeKind; }

// A catalog that failed is asked for again when the page opens anew, not every frame: a server
// that is down is not asked sixty times a second.
void ShopPage::RequestCatalog() {
    const int64_t frame = _services.Host.Clock().FrameCount();
    // While the page is open it is refreshed every frame, so a gap means it was closed. After
    // frame 100, frame 101 continues the same visit, while frame 130 is a new one. Calling this
    // less than once a frame would make every call look like a reopening.
    const bool reopened = frame > _lastRefreshFrame + 1;
    _lastRefreshFrame = frame;
    if (reopened && _catalogFailed) {
        _catalogRequested = false;
    }
    if (_catalogRequested || !_services.Server.IsSignedIn()) {
        return;
    }
    // Set before the answer comes, so the following frames don't send the request again. After a
    // success it stays set until Reset.
    _catalogRequested = true;
    _services.Server.FetchCatalog([this, oturum = _oturum](bool ok, const std::string& error) {
        if (oturum != _oturum) {
            return;
        }
        _catalogFailed = !ok;
        _catalogLoaded = ok;
        if (ok) {
            _shopMessage.reset();
        } else {
            // Catalog and purchase failures share this one message; the latest outcome of either
            // replaces or clears it.
            _shopMessage = error;
        }
    });
}

void ShopPage::RefreshShop(TextLabel& body, const std::optional<Server::Profile>& profile) {
    if (!_services.Server.IsSignedIn()) {
        SetText(body, OfflineText);
        Show(false);
        return;
    }
    RequestCatalog();
    Show(true);
    for (size_t i = 0; i < ShopTabKeys.size(); ++i) {
        _shopTabButtons[i].Fill->Tint = ShopTabKeys[i] == _shopTab ? UiTheme::AccentDim : UiTheme::Surface;
    }
    for (size_t i = 0; i < ShopQuantities.size(); ++i) {
        const bool chosen = ShopQuantities[i] == _shopQty;
        TabWidget& button = _shopQtyButtons[i];
        button.Fill->Tint = chosen ? UiTheme::AccentDim : UiTheme::Surface;
        button.Neon->Tint = WithAlpha(UiTheme::Accent, chosen ? 1.0f : UnselectedNeonOpacity);
        button.Label->Tint = chosen ? UiTheme::Ink : UiTheme::InkSoft;
    }

    // `shown` counts the rows filled and stops at the pool's size, while `count` goes on over all
    // entries of the tab for the message line.
    size_t shown = 0;
    int32_t count = 0;
    for (const ShopEntry& entry : _services.Server.Catalog()) {
        if (entry.kind != _shopTab) {
            continue;
        }
        ++count;
        if (shown < _shopWidgets.size()) {
            RefreshRow(_shopWidgets[shown++], entry, profile);
        }
    }
    for (size_t i = shown; i < _shopWidgets.size(); ++i) {
        _shopWidgets[i].Root->SetActive(false);
        // Makes Purchase refuse the hidden row, and makes RefreshRow fill it anew when an entry
        // returns to it.
        _shopWidgets[i].Sku.clear();
    }
    RefreshBody(body, profile, count);
}

void ShopPage::RefreshBody(TextLabel& body, const std::optional<Server::Profile>& profile, int32_t count) {
    FixedText<640> text;
    // A catalog that loaded empty goes on to the balance line, and so does one with entries whose
    // later fetch failed; that error then follows on its own line below.
    if (_services.Server.Catalog().empty() && !_catalogLoaded) {
        // Until a catalog is here the line says it is coming, or why it did not.
        if (_catalogFailed && _shopMessage) {
            text << ErrorColour << *_shopMessage << EndColour;
        } else {
            text << LoadingText;
        }
        SetText(body, text.View());
        return;
    }
    text << "Bakiye: " << (profile ? profile->credits : 0) << " elmas.";
    if (_shopTab == GemKind) {
        text << FaintColour << "Elmas paketleri henüz satın alınamıyor." << EndColour;
    } else if (_shopTab == IsotopeKind) {
        // What the catalog's packs give for their price, so the line never states a rate the shop
        // does not charge.
        text << FaintColour;
        // A pack giving 100 for 20 adds "100 izotop = 20 elmas · ". Each pack ends with the
        // separator because the player's own amount always follows.
        for (const ShopEntry& entry : _services.Server.Catalog()) {
            if (entry.kind == IsotopeKind && entry.grantsIzotop > 0) {
                text << entry.grantsIzotop << " izotop = " << entry.credits << " elmas · ";
            }
        }
        text << (profile ? profile->izotop : 0) << " izotopun var" << EndColour;
    } else {
        text << FaintColour << count << " ürün" << EndColour;
    }
    if (_shopMessage) {
        text << "\n" << ErrorColour << *_shopMessage << EndColour;
    }
    SetText(body, text.View());
}

void ShopPage::RefreshRow(ShopWidget& row, const ShopEntry& entry, const std::optional<Server::Profile>& profile) {
    row.Root->SetActive(true);
    // Rebuilding the title and looking up the picture is left out while the row keeps the same
    // entry; the rest below depends on the profile, quantity or purchase state and is redone each
    // time.
    if (row.Sku != entry.sku || row.Kind != entry.kind || row.Name != entry.name) {
        FillEntry(row, entry);
    }
    const bool character = entry.kind == CharacterKind;
    const bool gem = entry.kind == GemKind;
    // Ownership blocks only characters. Items can be bought repeatedly, so they show a count
    // instead.
    const bool owned = character && _services.Server.IsUnlocked(entry.name);
    const int32_t ownedCount = entry.kind == ItemKind ? _services.Server.ItemAdedi(entry.name) : 0;

    FixedText<512> sub;
    if (gem) {
        sub << KindName(entry) << "  ·  " << entry.grantsCredits << " elmas";
    } else {
        sub << KindName(entry);
        if (entry.kind == ItemKind) {
            sub << " · " << entry.rarity;
        }
        if (!entry.detail.empty()) {
            sub << "  ·  " << entry.detail;
        }
        if (ownedCount >= 1) {
            sub << "   ·   <color=#F0C644>sende " << ownedCount << EndColour;
        }
    }
    SetText(*row.Sub, sub.View());

    row.Quantity = character || gem ? 1 : _shopQty;
    // Widened before multiplying: 10 × 300,000,000 is 3,000,000,000, more than an int32_t holds.
    row.Total = int64_t(row.Quantity) * entry.credits;
    FixedText<32> price;
    if (gem) {
        AppendMoney(price, entry.priceMinor);
    } else {
        price << row.Total;
    }
    SetText(*row.Price, price.View());
    row.Price->Tint = gem ? UiTheme::Ink : UiTheme::Gold;
    // Gem packs are priced in money, so the gem icon would be wrong beside them; without a loaded
    // sprite it stays off too.
    row.PriceIcon->Enabled = !gem && row.PriceIcon->Picture != nullptr;

    // `profile` is tested before it is read, so without one nothing can be bought. A balance equal
    // to the total is enough: 300 buys three at 100, 299 does not.
    row.Buy->Interactable = !owned && !gem && profile && !_shopBusy && profile->credits >= row.Total;
    FixedText<32> label;
    // The order matters: an owned character or a gem pack keeps its caption during a purchase,
    // while the other rows show "…". Otherwise a quantity of 5 reads "AL ×5" and 1 just "AL".
    if (owned) {
        label << "SENDE";
    } else if (gem) {
        label << "YAKINDA";
    } else if (_shopBusy) {
        label << "…";
    } else if (row.Quantity >= 2) {
        label << "AL ×" << row.Quantity;
    } else {
        label << "AL";
    }
    SetText(*row.BuyLabel, label.View());
    // A button out of reach fades its caption, as the loadout's toggles do.
    row.BuyLabel->Tint = row.Buy->Interactable ? UiTheme::Ink : UiTheme::InkFaint;
    row.Row->Tint = owned ? UiTheme::SurfaceRaised : UiTheme::Surface;
}

// What changes only with the entry a row shows: its picture, title and rarity colour.
void ShopPage::FillEntry(ShopWidget& row, const ShopEntry& entry) {
    // These three are what RefreshRow compares; storing them here is what keeps the next refresh
    // from filling the row again.
    row.Sku = entry.sku;
    row.Kind = entry.kind;
    row.Name = entry.name;
    SetText(*row.Title, Title(entry));
    row.RarityBar->Tint = RarityBarColour(entry);
    if (entry.kind == IsotopeKind) {
        ShowPicture(*row.Thumb, PictureAt(_services.Sprites, "Icons/izotop", UiTheme::Gold));
    } else if (entry.kind == CharacterKind) {
        ShowPicture(*row.Thumb, PictureAt(_services.Sprites, "Portraits/" + entry.name, UiTheme::Gem));
    } else if (entry.kind == ItemKind) {
        ShowPicture(*row.Thumb, PictureAt(_services.Sprites, "Items/" + entry.name, UiTheme::Gem));
    } else {
        ShowPicture(*row.Thumb, PictureAt(_services.Sprites, "Icons/elmas", UiTheme::Gem));
    }
}

} // namespace Quorvane::App
