#include "app/MenuPanel.h"

#include "app/AccountPage.h"
#include "app/CollectionPage.h"
#include "app/Navigation.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenText.h"
#include "audio/UiSound.h"
#include "ui/UiSprites.h"

#include <algorithm>
#include <cmath>

namespace Quorvane::App {

using Host::TextAlign;
using Host::Ui::Image;
using Host::Ui::TextLabel;

namespace {

using namespace UiKit::Anchor;

constexpr float TabHeight = 96;
constexpr float TabEdge = 24;
// The pages' lists end this far above the panel's bottom: room for the tabs in a portrait window.
constexpr float PagesBottom = 144;
constexpr float TabMinWidth = 150;
constexpr float TabLabelMargin = 18;
constexpr float UnselectedNeonOpacity = 0.28f;
constexpr glm::vec2 GridCell{596, 104};
constexpr glm::vec2 GridSpacing{16, 12};
// The inventory tabs' row ends 24 + 700 from the left.
constexpr float BodyBesideTabsX = 24 + 700 + 24;

Color WithAlpha(Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

// The area the collection and the material grids fill.
Element& GridArea(const char* name, Element& panel) {
    Element& area = UiKit::Rect(name, panel);
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({24, PagesBottom});
    area.SetOffsetMax({-24, -266}); // clear of the inventory tabs above, which end 250 from the top
    return area;
}

} // namespace

MenuPanel::MenuPanel(ScreenServices& services, std::function<void()> signOut, PvpMatch& pvp)
    : _services(services), _collection(services), _account(services, std::move(signOut)), _shop(services),
      _history(services), _rewards(services), _friends(services, pvp), _forge(services),
      _materials(services, [this](const std::string& key) {
          if (_openItem) {
              _openItem(key);
          }
      }) {}

// --- Building -----------------------------------------------------------------------------------

void MenuPanel::Build(Element& parent) {
    Element& panel = UiKit::Panel("MenuPanel", parent, UiTheme::Background);
    UiKit::Stretch(panel);
    panel.SetActive(false);
    UiKit::Atmosphere(panel, UiTheme::Accent);
    _menuPanel = &panel;

    BuildTabs(panel);
    BuildPageTitle(panel);
    BuildClose(panel);
    Element& body = UiKit::Label("Body", panel, "", 30, UiTheme::Ink);
    _menuBodyLine = &body;
    _menuBody = &LabelOf(body);
    // A long line on a narrow screen gets smaller rather than running into the page below.
    _menuBody->AutoSize = true;
    _menuBody->MinSize = 20;
    _menuBody->MaxSize = 30;
    PlaceBody(false);
    BuildCollection(panel);
    BuildInventoryTabs(panel);
    BuildMaterials(panel);
    // The pages in the order shop, history, rewards and daily, profile, friends, forge.
    _shop.Build(panel);
    _history.Build(panel);
    _rewards.Build(panel);
    _account.Build(panel);
    _friends.Build(panel);
    _forge.Build(panel);
    // A reveal lies over whichever page is shown.
    _rewards.BuildReveal(panel);
}

void MenuPanel::BuildTabs(Element& panel) {
    Element& strip = UiKit::Rect("TabStrip", panel);
    _tabStrip = &strip;
    // Where the seven tabs are wider than the screen (a portrait window), the strip slides sideways
    // instead of squeezing their names.
    Element& row = UiKit::Scroll("Tabs", strip, 12);
    Host::Ui::ScrollView& slide = *row.Parent()->Parent()->Get<Host::Ui::ScrollView>();
    slide.Horizontal = true;
    slide.Vertical = false;
    slide.Movement = Host::Ui::MovementType::Clamped;
    row.Remove<Host::Ui::StackLayout>();
    row.SetAnchors({0, 0}, {0, 1});
    row.SetPivot({0, 0.5f});
    row.SetOffsetMin({0, 0});
    row.SetOffsetMax({0, 0});
    Host::Ui::ContentSizeFitter& fit = *row.Get<Host::Ui::ContentSizeFitter>();
    fit.Horizontal = Host::Ui::FitMode::PreferredSize;
    fit.Vertical = Host::Ui::FitMode::Unconstrained;
    UiKit::Row(row, 12, {}, TextAlign::MiddleLeft);
    for (size_t i = 0; i < MenuPageKeys.size(); ++i) {
        const std::string_view key = MenuPageKeys[i];
        Element& tab = UiKit::NeonButton(
            "Tab_" + std::string(key), row, std::string(MenuPageLabels[i]), [this, key] { SelectPage(key); },
            std::nullopt, 24, UiKit::Cue::Tab);
        _menuTabs.push_back(MakeTab(tab, key));
    }
}

// A tab is as wide as its label with a margin on either side, and at least TabMinWidth. The
// label carries the least width: a least width on the button itself would leave its row no room
// between least and wanted width to give the label.
MenuPanel::TabWidget MenuPanel::MakeTab(Element& button, std::string_view key) {
    UiKit::Row(button, 0, {TabLabelMargin, TabLabelMargin, 0, 0}, TextAlign::MiddleCenter);
    UiKit::FixedHeight(button, TabHeight);
    Element& label = *button.FindChild("Label");
    label.Add<Host::Ui::LayoutSize>().MinWidth = TabMinWidth - 2 * TabLabelMargin;
    return TabWidget{key, button.Get<Image>(), button.FindChild("Neon")->Get<Image>(), &LabelOf(label)};
}

// The tabs run along the top beside the close button; in a portrait window they run along the bottom,
// where the thumb holding the phone reaches them and the pages' lists end, so the pages use the
// height. The pages that reach down to the bottom edge then end above the tabs.
void MenuPanel::FitTabs() {
    const glm::vec2 size = _menuPanel->Rect().Size();
    if (size == _tabsFittedTo) {
        return;
    }
    _tabsFittedTo = size;
    const bool below = size.y > size.x;
    _tabStrip->SetAnchors({0, below ? 0.0f : 1.0f}, {1, below ? 0.0f : 1.0f});
    _tabStrip->SetPivot({0.5f, below ? 0.0f : 1.0f});
    if (below) {
        _tabStrip->SetOffsetMin({TabEdge, TabEdge});
        _tabStrip->SetOffsetMax({-TabEdge, TabEdge + TabHeight});
    } else {
        _tabStrip->SetOffsetMin({TabEdge, -TabEdge - TabHeight});
        _tabStrip->SetOffsetMax({-TabEdge - 96 - TabEdge, -TabEdge});
    }
    _pageTitle->SetActive(below);
    const float bottom = below ? PagesBottom : TabEdge;
    for (Element* page : {&_forge.Root(), &_account.Root()}) {
        page->SetOffsetMin({page->OffsetMin().x, bottom});
    }
    FitGrids(size.x - 2 * TabEdge);
}

// The card and material grids take as many columns as fit and widen them to fill the width, so a
// row's stat line has the room the columns left over (a phone held sideways has two columns and a
// third of the width to spare).
void MenuPanel::FitGrids(float width) {
    const float columns = std::max(1.0f, std::floor((width + GridSpacing.x) / (GridCell.x + GridSpacing.x)));
    const float cell = std::max(GridCell.x, (width - (columns - 1) * GridSpacing.x) / columns);
    for (Element* grid : {_menuList, _materialList}) {
        grid->Get<Host::Ui::GridLayout>()->CellSize = {cell, GridCell.y};
    }
}

// With the tabs along the bottom, the band they leave at the top names the page shown.
void MenuPanel::BuildPageTitle(Element& panel) {
    Element& title = UiKit::Label("PageTitle", panel, "", 36, UiTheme::Ink, TextAlign::MiddleLeft);
    UiKit::Place(title, TopLeft, TopLeft, {TabEdge, -TabEdge}, {700, TabHeight});
    LabelOf(title).Weight = Host::FontWeight::Bold;
    LabelOf(title).CharacterSpacing = 4;
    LabelOf(title).Wrap = false;
    title.SetActive(false);
    _pageTitle = &title;
}

void MenuPanel::BuildClose(Element& panel) {
    Element& close = UiKit::NeonButton(
        "Close", panel, "", [this] { Close(); }, UiTheme::InkSoft);
    UiKit::Place(close, TopRight, TopRight, {-24, -24}, {96, 96}, TopRight);
    Element& sign = UiKit::Icon("Icon", close, Ui::UiSprites::Close(), UiTheme::InkSoft, 34);
    UiKit::Center(sign, 34, 34);
}

void MenuPanel::BuildCollection(Element& panel) {
    _menuScrollRoot = &GridArea("MenuScroll", panel);
    _menuList = &UiKit::ScrollGrid("List", *_menuScrollRoot, GridCell, GridSpacing);
    _collection.Build(*_menuList);
}

void MenuPanel::BuildInventoryTabs(Element& panel) {
    Element& row = UiKit::Rect("InvTabs", panel);
    UiKit::Place(row, TopLeft, TopLeft, {24, -186}, {700, 64});
    UiKit::Row(row, 12, {}, TextAlign::MiddleLeft);
    _inventoryTabsRoot = &row;
    const std::array<std::pair<std::string_view, const char*>, 2> tabs{
        {{CharactersTab, "KARAKTERLER"}, {MaterialsTab, "MALZEMELER"}}};
    for (size_t i = 0; i < tabs.size(); ++i) {
        const std::string_view key = tabs[i].first;
        Element& tab = UiKit::NeonButton(
            "Inv_" + std::string(key), row, tabs[i].second, [this, key] { SelectInventoryTab(key); }, std::nullopt, 24,
            UiKit::Cue::Tab);
        UiKit::FixedSize(tab, 280, 64);
        _inventoryTabs[i] = TabWidget{key, tab.Get<Image>(), tab.FindChild("Neon")->Get<Image>(), &CaptionOf(tab)};
    }
}

void MenuPanel::BuildMaterials(Element& panel) {
    _materialScrollRoot = &GridArea("MaterialScroll", panel);
    _materialList = &UiKit::ScrollGrid("MaterialList", *_materialScrollRoot, GridCell, GridSpacing);
    _materials.Build(*_materialList);
}

// The body line lies under the tabs, 1400 wide; on the collection, whose inventory tabs take the
// band under the tabs, it lies beside them instead, to the right edge, so the two never cross.
void MenuPanel::PlaceBody(bool besideInventoryTabs) {
    if (_bodyBesideInventoryTabs == besideInventoryTabs && _bodyPlaced) {
        return;
    }
    _bodyPlaced = true;
    _bodyBesideInventoryTabs = besideInventoryTabs;
    if (besideInventoryTabs) {
        _menuBodyLine->SetAnchors({0, 1}, {1, 1});
        _menuBodyLine->SetPivot({0, 1});
        _menuBodyLine->SetOffsetMin({BodyBesideTabsX, -240});
        _menuBodyLine->SetOffsetMax({-24, -150});
    } else {
        UiKit::Place(*_menuBodyLine, TopLeft, TopLeft, {24, -150}, {1400, 90});
    }
}

// --- Actions ------------------------------------------------------------------------------------

void MenuPanel::SelectPage(std::string_view key) {
    _services.Navigation.SetMenuPage(key);
    if (key == "arkadas") {
        _friends.FetchFriendsAgain(); // even when already shown: the tab is the way to look again
    }
    if (key == "oduller") {
        _rewards.ForgetRewards(); // pressing the tab fetches the grants again at once
    }
}

void MenuPanel::SelectInventoryTab(std::string_view key) { _inventoryTab = key; }

void MenuPanel::Step() {
    _forge.SentezIlerlet();
    _forge.ReaktorIlerlet();
}

bool MenuPanel::Back() {
    if (_services.Flow.Screen() != Presentation::AppScreen::Roster || !_services.Navigation.MenuOpen()) {
        return false;
    }
    Close();
    return true;
}

void MenuPanel::Close() {
    if (_closed) {
        _closed();
    }
    _services.Navigation.CloseMenu();
}

void MenuPanel::ResetPages() {
    _account.Reset();
    _shop.Reset();
    _history.Reset();
    _rewards.Reset();
    _friends.Reset();
    _forge.Reset();
}

// --- Refresh ------------------------------------------------------------------------------------

void MenuPanel::RefreshMenu() {
    const int32_t open = _collection.UnlockedCount();
    const std::optional<Server::Profile>& profile = _services.Server.Player();
    const std::string& page = _services.Navigation.MenuPage();
    FitTabs();
    RefreshTabs(page);

    const bool cards = page == "kartlar";
    _inventoryTabsRoot->SetActive(cards);
    for (TabWidget& tab : _inventoryTabs) {
        ShowTab(tab, tab.Key == _inventoryTab);
    }
    _menuScrollRoot->SetActive(cards && _inventoryTab == CharactersTab);
    _materialScrollRoot->SetActive(cards && _inventoryTab == MaterialsTab);

    _history.Root().SetActive(page == "savaslar");
    _account.Root().SetActive(page == "profil");
    _friends.Root().SetActive(page == "arkadas");
    if (page == "profil") {
        _account.RefreshProfile(profile, open);
    }
    if (page == "arkadas") {
        _friends.RefreshFriends();
    }

    const bool shop = page == "magaza";
    const bool rewards = page == "oduller";
    if (!shop) {
        _shop.Show(false);
    }
    if (!rewards) {
        _rewards.Show(false);
    }
    _rewards.RefreshReveal();
    _forge.Root().SetActive(page == "reaktor");
    if (page == "reaktor") {
        _forge.RefreshForge();
    }

    PlaceBody(cards);
    if (cards) {
        _collection.RefreshCollection(*_menuBody, open);
        if (_inventoryTab == MaterialsTab) {
            _materials.RefreshMaterials(*_menuBody); // an empty list's sentence replaces the card count
        }
    } else if (shop) {
        _shop.RefreshShop(*_menuBody, profile);
    } else if (page == "savaslar") {
        _history.RefreshHistory(*_menuBody, profile);
    } else if (rewards) {
        _rewards.RefreshRewards(*_menuBody);
    } else {
        SetText(*_menuBody, ""); // the profile, friends and forge pages say nothing there
    }
}

void MenuPanel::RefreshTabs(std::string_view page) {
    for (size_t i = 0; i < _menuTabs.size(); ++i) {
        const bool selected = _menuTabs[i].Key == page;
        ShowTab(_menuTabs[i], selected);
        if (selected) {
            SetText(LabelOf(*_pageTitle), MenuPageLabels[i]);
        }
    }
}

void MenuPanel::ShowTab(TabWidget& tab, bool selected) {
    tab.Fill->Tint = selected ? UiTheme::AccentDim : UiTheme::Surface;
    tab.Neon->Tint = WithAlpha(UiTheme::Accent, selected ? 1.0f : UnselectedNeonOpacity);
    tab.Label->Tint = selected ? UiTheme::Ink : UiTheme::InkSoft;
}

} // namespace Quorvane::App
