#pragma once

#include "app/ScreenServices.h"
#include "core/Gear.h"
#include "core/Units.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::App {

// The menu's collection of cards ("kartlar", inventory tab "karakter"): one row per roster
// character with its lock state, its fragments towards unlocking, its gear markers and its stats
// with gear. A tap closes the menu and opens the character's loadout with its voice.
class CollectionPage {
public:
    explicit CollectionPage(ScreenServices& services);

    // Fills the menu's grid with one row per roster character, in roster order; the rows slide in
    // one after another each time the grid shows.
    void Build(Element& list);
    // Every frame while the page shows: the count of the `open` cards into the menu's `body` line,
    // then the rows.
    void RefreshCollection(Host::Ui::TextLabel& body, int32_t open);
    // How many roster characters the player may use (all of them offline).
    int32_t UnlockedCount() const;

private:
    struct CollectionWidget {
        std::string Name;
        Host::Ui::Image* Row = nullptr;
        Host::Ui::Image* Portrait = nullptr;
        // The stand-in portrait (the class's sign) is tinted in the class colour, a picture white.
        bool StandIn = false;
        Host::Ui::Image* LockIcon = nullptr;
        Element* FragmentTrack = nullptr;
        Element* FragmentFill = nullptr;
        std::array<Host::Ui::Image*, Core::GearCatalog::SlotCount> GearDots{};
        Host::Ui::TextLabel* Title = nullptr;
        Host::Ui::TextLabel* ClassChip = nullptr;
        Host::Ui::TextLabel* Sub = nullptr;
        Host::Ui::TextLabel* Status = nullptr;
    };

    void BuildCollectionRow(Element& parent, const Core::CharacterDefinition& character, int32_t position);
    void RefreshRow(CollectionWidget& row);
    void OpenCharacter(const std::string& name);

    ScreenServices& _services;
    std::vector<CollectionWidget> _collectionRows;
};

} // namespace Quorvane::App
