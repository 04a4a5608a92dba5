#pragma once

#include "app/ScreenServices.h"
#include "app/ShellPart.h"

#include <optional>
#include <string>

namespace Quorvane::App {

class ForgePage;

// The detail of one item, a modal card over everything: its picture, name, rarity and stats
// before and after forging, the copies held, who wears it, and whether the forge can take it.
// "REAKTÖRE SÜR" hands the item to the forge and switches the menu to it.
class ItemScreen : public ShellPart {
public:
    ItemScreen(ScreenServices& services, ForgePage& forge);

    void Build(Element& parent) override;
    Element& Root() { return *_itemPanel; }

    // Opens the detail of `key`; a key the gear catalog does not know opens nothing.
    void ItemDetayiAc(const std::string& key);
    void ItemDetayiniKapat();
    // Every frame while open: counts, holder and recipe follow the server's answers.
    void RefreshItemDetail();
    void Refresh() override { RefreshItemDetail(); }
    void Close() override { ItemDetayiniKapat(); }
    // Back closes an open detail.
    bool Back() override;
    bool IsOpen() const { return _itemKey.has_value(); }
    const std::optional<std::string>& ItemKey() const { return _itemKey; }

private:
    void BuildCard(Element& card);
    void ShowKey(const std::string& key);
    void ShowForge(int32_t level, int32_t count);
    void SendToReactor();

    ScreenServices& _services;
    ForgePage& _forge;
    std::optional<std::string> _itemKey;

    Element* _itemPanel = nullptr;
    Host::Ui::Image* _itemIcon = nullptr;
    Host::Ui::Image* _itemRarityBar = nullptr;
    Host::Ui::TextLabel* _itemName = nullptr;
    Host::Ui::TextLabel* _itemTier = nullptr;
    Host::Ui::TextLabel* _itemStats = nullptr;
    Host::Ui::TextLabel* _itemOwned = nullptr;
    Host::Ui::TextLabel* _itemWhere = nullptr;
    Host::Ui::TextLabel* _itemNote = nullptr;
    Host::Ui::Button* _itemForge = nullptr;
    Host::Ui::TextLabel* _itemForgeLabel = nullptr;
};

} // namespace Quorvane::App
