/*
 * Works out what the forge shows: which items can be offered, the recipe for a level, what an item
 * adds to the stats, and its picture. CandidateList keeps the last inventory it saw and rebuilds
 * its list through ForgeAdaylari only when that changes; the other functions compute their answer
 * on each call.
 */
#include "app/ForgeFigures.h"

#include "app/LoadoutScreen.h"
#include "app/SpriteLibrary.h"
#include "core/Roster.h"
#include "ui/UiTheme.h"

#include <algorithm>

namespace Quorvane::App {

std::vector<ForgeCandidate> ForgeAdaylari(const std::optional<Server::Profile>& profile) {
    std::vector<ForgeCandidate> candidates;
    if (!profile) {
        return candidates;
    }
    for (const Server::ItemCount& item : profile->items) {
        if (Core::GearCatalog::ById(item.key) != nullptr) {
            candidates.push_back({item.key, item.count});
        }
    }
    // Largest count first, ties by key, so equal counts keep a fixed order: b×2, a×2, c×5 becomes
    // c, a, b.
    std::sort(candidates.begin(), candidates.end(), [](const ForgeCandidate& a, const ForgeCandidate& b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Key < b.Key;
    });
    return candidates;
}

bool CandidateList::Follow(const std::optional<Server::Profile>& profile) {
    // The first call never counts as unchanged. Comparing both full ranges also catches added or
    // removed items, and a mere change of order triggers a rebuild too.
    const bool same = _followed && _hadProfile == profile.has_value() &&
                      (!profile || std::equal(_seen.begin(), _seen.end(), profile->items.begin(), profile->items.end(),
                                              [](const Server::ItemCount& a, const Server::ItemCount& b) {
                                                  return a.count == b.count && a.key == b.key;
                                              }));
    if (same) {
        return false;
    }
    _followed = true;
    _hadProfile = profile.has_value();
    // Keeps the raw inventory, including items that are not gear, because the next comparison runs
    // against the whole profile.
    _seen = profile ? profile->items : std::vector<Server::ItemCount>{};
    _candidates = ForgeAdaylari(profile);
    return true;
}

int32_t CandidateList::CountOf(std::string_view key) const {
    for (const ForgeCandidate& candidate : _candidates) {
        if (candidate.Key == key) {
            return candidate.Count;
        }
    }
    return 0;
}

// Null when the table or its list is absent or no recipe starts at `level`. The result points into
// the table, so it must not be kept after that is replaced.
const Server::ForgeRecipe* ReceteFor(const Server::GameServer& server, int32_t level) {
    const std::optional<Server::ForgeRecipes>& table = server.Recipes();
    if (!table || !table->recipes) {
        return nullptr;
    }
    for (const Server::ForgeRecipe& recipe : *table->recipes) {
        if (recipe.fromLevel == level) {
            return &recipe;
        }
    }
    return nullptr;
}

const Core::CharacterDefinition& ReferenceCharacter() {
    const Core::CharacterDefinition* reference = Core::Roster::ByName("IronBulk");
    // The fallback needs a roster with at least one character.
    return reference != nullptr ? *reference : Core::Roster::Characters().front();
}

// Subtracts the reference character's bare stats from those with only this item worn: 100 attack
// bare and 112 with it gives 12.
Core::GearCatalog::Stats Katki(const std::string& key) {
    const Core::CharacterDefinition& reference = ReferenceCharacter();
    const Core::GearCatalog::Stats bare = Core::GearCatalog::StatsFor(&reference, nullptr);
    const std::vector<std::string> keys{key};
    const Core::GearCatalog::Stats with = Core::GearCatalog::StatsFor(&reference, &keys);
    return {with.Attack - bare.Attack, with.Defense - bare.Defense, with.Speed - bare.Speed};
}

ItemPicture PictureOf(SpriteLibrary& sprites, const std::string& key) {
    const Core::GearDefinition* item = Core::GearCatalog::ById(key);
    if (item == nullptr) {
        return {};
    }
    if (std::shared_ptr<Host::Sprite> picture = sprites.LoadSprite("Items/" + item->Id)) {
        return {std::move(picture), false};
    }
    return {sprites.IconSprite(LoadoutScreen::SlotIcon(item->Slot)), true};
}

Host::Color PictureTint(const ItemPicture& picture) {
    return picture.StandIn ? Ui::UiTheme::InkFaint : Host::Color{1, 1, 1, 1};
}

} // namespace Quorvane::App
