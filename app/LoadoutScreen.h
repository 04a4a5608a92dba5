#pragma once

#include "app/FetchRetry.h"
#include "app/ScreenBuilders.h"
#include "app/ScreenServices.h"
#include "app/ShellPart.h"
#include "core/Gear.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

class SetupSave;

// The page of one character, opened from a roster card's "DETAY": its portrait, class and lore,
// a stat card comparing its base stats with what its gear makes of them, the item in each slot,
// and a scrolling grid of every item it could wear, each with its equip button. A locked
// character shows the same page with the gear out of reach and a button that buys its unlock.
class LoadoutScreen : public ShellPart {
public:
    LoadoutScreen(ScreenServices& services, SetupSave& setupSave);

    void Build(Element& parent) override;
    Element& Root() { return *_loadoutScreen; }
    // Every frame while the screen shows.
    void RefreshLoadout();
    void Refresh() override { RefreshLoadout(); }
    // On sign-out and every new sign-in: the client forgets the catalog, so it is asked for again.
    void ForgetCatalog() {
        _catalogRetry.Forget();
        _catalogError.clear();
    }

    // Slot names and the pictures standing in for an item that has none.
    static const char* SlotAdi(Core::GearSlot slot);
    static const char* SlotIcon(Core::GearSlot slot);

private:
    // An item key the grid may list, with the texts of it that never change.
    struct GearKey {
        std::string Key;
        const Core::GearDefinition* Gear = nullptr;
        int32_t Level = 0;
        std::string Name;  // DisplayName
        std::string Badge; // TierName in capitals
        std::string Summary;
        std::string Colour; // the rarity colour as RRGGBB, for the slot line
    };
    // One gear row, refilled in place by the refresh.
    struct GearWidget {
        const GearKey* Id = nullptr;
        Element* Cell = nullptr;
        Host::Ui::Image* Row = nullptr;
        Host::Ui::Image* RarityBar = nullptr;
        Host::Ui::Image* Icon = nullptr;
        Host::Ui::TextLabel* Name = nullptr;
        Host::Ui::TextLabel* Badge = nullptr;
        Host::Ui::TextLabel* Sub = nullptr;
        Host::Ui::Button* Toggle = nullptr;
        Host::Ui::TextLabel* ToggleLabel = nullptr;
    };
    // What the refresh found out about the character once per frame.
    struct Shown {
        const Core::CharacterDefinition* Character = nullptr;
        bool Unlocked = true;
    };

    void BuildHeader(Element& screen);
    void BuildStatCard(Element& screen);
    void BuildUnlock(Element& screen);
    GearWidget& BuildGearRow(Element& parent, const GearKey& key);
    Host::Ui::TextLabel& Paragraph(Element& parent, float x, float y, float w, float h);
    void KusamSatirlariniEsle();
    void KartKilidiniAc();

    void ShowCharacter(const Shown& shown);
    void RefreshStats(const Shown& shown);
    void RefreshSlots(const std::string& name);
    void RefreshUnlock(const std::string& name);
    void RefreshGearRow(GearWidget& row, const Shown& shown);
    void FitToWindow();
    // The entry of a key the grid may list; null for any other text.
    const GearKey* KeyEntry(std::string_view key) const;

    ScreenServices& _services;
    SetupSave& _setupSave;
    Element* _loadoutScreen = nullptr;
    Element* _loadoutPage = nullptr; // what the screen shows, scrolling on a short screen
    Host::Ui::TextLabel* _loadName = nullptr;
    Host::Ui::TextLabel* _loadClass = nullptr;
    Host::Ui::TextLabel* _loadStory = nullptr;
    Host::Ui::TextLabel* _loadRole = nullptr;
    Host::Ui::TextLabel* _loadTactic = nullptr;
    Host::Ui::TextLabel* _loadPassive = nullptr;
    Host::Ui::TextLabel* _loadStats = nullptr;
    Host::Ui::TextLabel* _loadSlots = nullptr;
    std::array<Host::Ui::TextLabel*, 3> _loadStatValues{};
    PortraitWidget _loadPortrait;
    // The class line and the four paragraphs, narrowed on screens too narrow for them beside the
    // stat card; and the slot line, narrowed so it never runs into the name.
    std::array<Element*, 5> _loreColumn{};
    Element* _slotLine = nullptr;
    glm::vec2 _fittedTo{-1, -1};
    Element* _unlockButton = nullptr;
    Element* _unlockNote = nullptr;
    Host::Ui::Button* _loadUnlock = nullptr;
    Host::Ui::TextLabel* _loadUnlockLabel = nullptr;
    Host::Ui::TextLabel* _loadUnlockNote = nullptr;
    Element* _gearGrid = nullptr;
    bool _unlockBusy = false;
    // The shop catalog holds the unlock's price: asked again after a failure (FetchRetry), and
    // the failure's text shown instead of a price until it comes.
    FetchRetry _catalogRetry;
    std::string _catalogError;
    // The refusal of the last unlock, shown under the button until the next try or another
    // character.
    std::optional<std::string> _unlockError;

    // Every key the grid may list, and the same in grid order: per slot, per catalog item, the
    // base id and then its forged levels.
    std::map<std::string, GearKey, std::less<>> _keyTexts;
    std::vector<const GearKey*> _keys;
    std::map<std::string, GearWidget, std::less<>> _gearRows;
    // Which of `_keys` the grid lists, and their rows in that order; redone only when it changes.
    std::vector<bool> _listed;
    std::vector<GearWidget*> _activeRows;

    // The character whose portrait, name, class line and lore are up, and whether it was locked.
    std::string _shownName;
    std::optional<bool> _shownUnlocked;
    // Reused for every composed text, so a frame that changes nothing allocates nothing.
    std::string _text;
    std::string _sku;
};

} // namespace Quorvane::App
