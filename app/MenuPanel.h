#pragma once

#include "app/AccountPage.h"
#include "app/CollectionPage.h"
#include "app/ForgePage.h"
#include "app/FriendsPage.h"
#include "app/HistoryPage.h"
#include "app/MaterialsList.h"
#include "app/RewardsPage.h"
#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "app/ShopPage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::App {

class PvpMatch;

// The menu's pages in tab order: the keys the game uses for them and their tab labels.
inline constexpr std::array<std::string_view, 7> MenuPageKeys{"profil",  "kartlar",  "reaktor", "magaza",
                                                              "oduller", "savaslar", "arkadas"};
inline constexpr std::array<std::string_view, 7> MenuPageLabels{"PROFİL",  "ENVANTERİM",   "REAKTÖR",   "MAĞAZA",
                                                                "ÖDÜLLER", "SON SAVAŞLAR", "ARKADAŞLAR"};

// The menu over the roster, opened by the top bar's menu button: a row of tabs, one per page, a
// close button, a body line the pages share, and the pages themselves. The page and the inventory
// tab are kept when the menu closes. Every page is its own: the collection with the materials, the
// profile, shop, rewards, history, friends and forge pages.
class MenuPanel : public ShellPart {
public:
    static constexpr std::string_view CharactersTab = "karakter";
    static constexpr std::string_view MaterialsTab = "malzeme";

    // The menu owns its pages; the profile page signs out through the title screen, and the
    // friends page starts a friendly match through the match against a player.
    // `signOut` is the profile page's sign-out.
    MenuPanel(ScreenServices& services, std::function<void()> signOut, PvpMatch& pvp);

    // The container and, inside it, every page.
    void Build(Element& parent) override;
    Element& Root() { return *_menuPanel; }
    // Every frame while the menu shows: the tabs, which page shows, and the page shown.
    void RefreshMenu();
    void Refresh() override { RefreshMenu(); }
    // Frame step: the forge's synthesis and reactor, whether the menu shows or not.
    void Step() override;
    // Back closes the menu while it lies over the roster.
    bool Back() override;
    // Closes the menu, as its close button does.
    void Close() override;
    // On sign-out and on every new sign-in: the pages forget the player before.
    void ResetPages();
    // A history row's watch button opens the match's replay this way.
    void OnWatch(std::function<void(const std::string& matchId)> watch) { _history.OnWatch(std::move(watch)); }

    const std::string& InventoryTab() const { return _inventoryTab; }
    RewardsPage& Rewards() { return _rewards; }
    // Shows the inventory tab `key` (CharactersTab or MaterialsTab) without a cue, for the tour.
    void SetInventoryTab(std::string_view key) { _inventoryTab = key; }
    ForgePage& Forge() { return _forge; }
    // What a tap on a material row does with its item key: the shell opens the item's detail.
    void OnItemOpened(std::function<void(const std::string&)> open) { _openItem = std::move(open); }
    // Runs whenever the menu is closed through Close.
    void OnClosed(std::function<void()> closed) { _closed = std::move(closed); }

private:
    // A tab button whose look follows whether it is the one selected.
    struct TabWidget {
        std::string_view Key;
        Host::Ui::Image* Fill = nullptr;
        Host::Ui::Image* Neon = nullptr;
        Host::Ui::TextLabel* Label = nullptr;
    };

    void BuildTabs(Element& panel);
    void BuildPageTitle(Element& panel);
    void BuildClose(Element& panel);
    void BuildCollection(Element& panel);
    void BuildInventoryTabs(Element& panel);
    void BuildMaterials(Element& panel);
    TabWidget MakeTab(Element& button, std::string_view key);
    void SelectPage(std::string_view key);
    void SelectInventoryTab(std::string_view key);
    void FitTabs();
    void FitGrids(float width);
    void RefreshTabs(std::string_view page);
    void PlaceBody(bool besideInventoryTabs);
    static void ShowTab(TabWidget& tab, bool selected);

    ScreenServices& _services;
    CollectionPage _collection;
    AccountPage _account;
    ShopPage _shop;
    HistoryPage _history;
    RewardsPage _rewards;
    FriendsPage _friends;
    ForgePage _forge;
    MaterialsList _materials;
    std::function<void(const std::string&)> _openItem;
    std::function<void()> _closed;
    std::string _inventoryTab{CharactersTab};

    Element* _menuPanel = nullptr;
    std::vector<TabWidget> _menuTabs;
    Element* _tabStrip = nullptr;
    Element* _pageTitle = nullptr;
    glm::vec2 _tabsFittedTo{-1, -1};
    Element* _menuBodyLine = nullptr;
    Host::Ui::TextLabel* _menuBody = nullptr;
    bool _bodyPlaced = false;
    bool _bodyBesideInventoryTabs = false;
    Element* _menuScrollRoot = nullptr;
    Element* _menuList = nullptr;
    Element* _inventoryTabsRoot = nullptr;
    std::array<TabWidget, 2> _inventoryTabs{};
    Element* _materialScrollRoot = nullptr;
    Element* _materialList = nullptr;
};

} // namespace Quorvane::App
