#pragma once

#include "app/ForgeFigures.h"
#include "app/ScreenServices.h"

#include <functional>
#include <string>
#include <vector>

namespace Quorvane::App {

// The menu's materials ("kartlar", inventory tab "malzeme"): one row per kind of gear the player
// holds, with its slot, rarity and what it adds to the reference character, and the count. A row
// opens the item's detail; it plays no cue of its own.
class MaterialsList {
public:
    static constexpr size_t RowCount = 60;
    static constexpr const char* EmptyText =
        "Henüz malzemen yok. Mağazadan item alabilir ya da sandıklardan kazanabilirsin.";

    // `open` shows the detail of an item key.
    MaterialsList(ScreenServices& services, std::function<void(const std::string&)> open);

    // Fills the menu's material grid with its fixed pool of rows.
    void Build(Element& list);
    // Every frame while the tab shows; with nothing to list, the menu's `body` line says so.
    void RefreshMaterials(Host::Ui::TextLabel& body);

private:
    struct MaterialWidget {
        std::string Key;
        Element* Root = nullptr;
        Host::Ui::Image* Row = nullptr;
        Host::Ui::Image* Thumb = nullptr;
        Host::Ui::Image* RarityBar = nullptr;
        Host::Ui::TextLabel* Title = nullptr;
        Host::Ui::TextLabel* Sub = nullptr;
        Host::Ui::TextLabel* Count = nullptr;
        int32_t ShownCount = -1;
    };

    MaterialWidget BuildMaterialRow(Element& parent, size_t index);
    void ShowItem(MaterialWidget& row, const ForgeCandidate& candidate);

    ScreenServices& _services;
    std::function<void(const std::string&)> _open;
    CandidateList _candidates;
    std::vector<MaterialWidget> _materialRows;
};

} // namespace Quorvane::App
