#pragma once

#include "app/ScreenServices.h"
#include "gameclient/Records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::App {

// The shop tabs in order: the catalog kind each lists and its label.
inline constexpr std::array<std::string_view, 4> ShopTabKeys{"character", "item", "izotop", "gem"};
inline constexpr std::array<std::string_view, 4> ShopTabLabels{"KARAKTERLER", "İTEMLER", "İZOTOP", "ELMAS"};
// The counts an item or isotope is bought in.
inline constexpr std::array<int32_t, 4> ShopQuantities{1, 3, 5, 10};

// The menu's shop ("magaza"): the server's catalog in four tabs, a quantity row for items and
// isotope, and one row per entry with its picture, its texts, its price and its buy button. A
// purchase is confirmed first and runs one at a time. The catalog lives in the server client;
// the page holds the tab, the quantity, the busy flag and its message.
class ShopPage {
public:
    static constexpr const char* ConfirmTitle = "SATIN AL";

    explicit ShopPage(ScreenServices& services);

    // The rows built: one per roster character and per catalog item, and 8 for isotope and gem
    // packs. A catalog with more entries on a tab shows the first ones.
    static int32_t ShopRowCount();

    // The tabs, the quantity row and the list, in the menu `panel`.
    void Build(Element& panel);
    // Shows or hides the page; the quantity row shows only on the tabs that take a quantity.
    void Show(bool shown);
    // Every frame while the page shows: asks for the catalog when needed, writes the balance
    // line into the menu's `body` and refills the rows.
    void RefreshShop(Host::Ui::TextLabel& body, const std::optional<Server::Profile>& profile);
    // On sign-out and on every new sign-in: the page forgets the catalog request and its message.
    void Reset();

    const std::string& ShopTab() const { return _shopTab; }
    int32_t ShopQty() const { return _shopQty; }
    bool ShopBusy() const { return _shopBusy; }

private:
    struct TabWidget {
        Host::Ui::Image* Fill = nullptr;
        Host::Ui::Image* Neon = nullptr;
        Host::Ui::TextLabel* Label = nullptr;
    };
    // One row, refilled in place. What the row shows of its entry is kept, so an unchanged frame
    // only compares; the button acts on the entry, count and total of the last refresh.
    struct ShopWidget {
        std::string Sku;
        std::string Kind;
        std::string Name;
        Element* Root = nullptr;
        Host::Ui::Image* Row = nullptr;
        Host::Ui::Image* RarityBar = nullptr;
        Host::Ui::Image* Thumb = nullptr;
        Host::Ui::TextLabel* Title = nullptr;
        Host::Ui::TextLabel* Sub = nullptr;
        Host::Ui::Image* PriceIcon = nullptr;
        Host::Ui::TextLabel* Price = nullptr;
        Host::Ui::Button* Buy = nullptr;
        Host::Ui::TextLabel* BuyLabel = nullptr;
        int32_t Quantity = 1;
        int64_t Total = 0;
    };

    void BuildTabs(Element& panel);
    void BuildQuantities(Element& panel);
    void BuildShopRow(Element& list, size_t index);
    void RequestCatalog();
    void RefreshBody(Host::Ui::TextLabel& body, const std::optional<Server::Profile>& profile, int32_t count);
    void RefreshRow(ShopWidget& row, const Server::ShopEntry& entry, const std::optional<Server::Profile>& profile);
    void FillEntry(ShopWidget& row, const Server::ShopEntry& entry);
    void SelectTab(std::string_view key);
    void SelectQuantity(int32_t quantity);
    void Purchase(size_t row);
    void Buy(const std::string& sku, int32_t quantity);
    bool TakesQuantity() const;

    ScreenServices& _services;
    // Counts sign-outs and sign-ins: an answer to a request of an earlier session is dropped.
    uint32_t _oturum = 0;
    std::string _shopTab{ShopTabKeys.front()};
    int32_t _shopQty = ShopQuantities.front();
    bool _shopBusy = false;
    std::optional<std::string> _shopMessage;
    bool _catalogRequested = false;
    // The last catalog fetch failed: its error stands in the body line in place of the catalog,
    // and the catalog is asked for again the next time the page opens.
    bool _catalogFailed = false;
    // The last fetch brought a catalog, even an empty one.
    bool _catalogLoaded = false;
    int64_t _lastRefreshFrame = -1;

    Element* _shopTabs = nullptr;
    std::array<TabWidget, ShopTabKeys.size()> _shopTabButtons{};
    Element* _shopQtyRow = nullptr;
    std::array<TabWidget, ShopQuantities.size()> _shopQtyButtons{};
    Element* _shopScrollRoot = nullptr;
    Element* _shopList = nullptr;
    std::vector<ShopWidget> _shopWidgets;
};

} // namespace Quorvane::App
