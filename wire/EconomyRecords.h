#pragma once

// Wire records of reward grants, the daily reward, the shop, the forge and the saved setup.

#include "wire/AccountRecords.h"

namespace Quorvane::Wire {

// What a claim gave, for the client to show: `kind` "Item" (`key` the gear id), "Fragment" or
// "Character" (`key` the character's name), "Izotop" or "Credits" (no key); `amount` how many.
struct GrantedReward {
    std::string kind;
    std::string key;
    int32_t amount = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("kind", &GrantedReward::kind), Json::Key("key", &GrantedReward::key),
                          Json::Key("amount", &GrantedReward::amount)};
    }
};

// A grant waiting to be claimed, or the answer of a claim.
struct Reward {
    std::string grantId;
    std::string kind; // "Character", "Fragment", "Item", "Box", anything else: gems
    int32_t amount = 0;
    std::string characterName;
    std::string itemId;
    std::string sourceLabel;
    std::string opened;                   // in a claim answer: what came out, may be empty
    std::optional<GrantedReward> granted; // in a claim answer: what came out; none in the open list
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("grantId", &Reward::grantId), Json::Key("kind", &Reward::kind),
                          Json::Key("amount", &Reward::amount),   Json::Key("characterName", &Reward::characterName),
                          Json::Key("itemId", &Reward::itemId),   Json::Key("sourceLabel", &Reward::sourceLabel),
                          Json::Key("opened", &Reward::opened),   Json::Key("granted", &Reward::granted)};
    }
};

// The daily reward the server pays on day `streak` of a streak: 50 gems, 10 more each further day
// in a row, from the seventh day on the most, 110, for as long as the streak lasts. The rewards
// page tells the player this rule, so both read it from here.
constexpr int32_t DailyTopDay = 7;
constexpr int32_t DailyCredits(int32_t streak) {
    return 50 + 10 * (streak < 1 ? 0 : streak >= DailyTopDay ? DailyTopDay - 1 : streak - 1);
}

// The two flags are separate values, and both are false in a default-constructed result, so "not
// granted" alone does not mean "already claimed".
struct DailyResult {
    bool granted = false;
    bool alreadyClaimed = false;
    int32_t streak = 0;
    int32_t credits = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("granted", &DailyResult::granted),
                          Json::Key("alreadyClaimed", &DailyResult::alreadyClaimed),
                          Json::Key("streak", &DailyResult::streak), Json::Key("credits", &DailyResult::credits)};
    }
};

struct ShopEntry {
    std::string sku;  // a character is "char:" + its name
    std::string kind; // "character", "item", "izotop" or "gem"
    std::string name;
    int32_t credits = 0; // price in gems, per unit
    int32_t priceMinor = 0;
    int32_t grantsCredits = 0;
    int32_t grantsIzotop = 0; // isotopes one unit of an isotope pack gives
    std::string rarity;
    std::string slot;
    std::string label; // empty: the screens show `name`
    std::string detail;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("sku", &ShopEntry::sku),
                          Json::Key("kind", &ShopEntry::kind),
                          Json::Key("name", &ShopEntry::name),
                          Json::Key("credits", &ShopEntry::credits),
                          Json::Key("priceMinor", &ShopEntry::priceMinor),
                          Json::Key("grantsCredits", &ShopEntry::grantsCredits),
                          Json::Key("grantsIzotop", &ShopEntry::grantsIzotop),
                          Json::Key("rarity", &ShopEntry::rarity),
                          Json::Key("slot", &ShopEntry::slot),
                          Json::Key("label", &ShopEntry::label),
                          Json::Key("detail", &ShopEntry::detail)};
    }
};

// The optional separates an answer without a list from a list with no entries; test it before
// iterating, since dereferencing an empty optional is undefined behaviour.
struct CatalogPayload {
    std::optional<std::vector<ShopEntry>> entries;
    static constexpr auto JsonFields() { return std::tuple{Json::Key("entries", &CatalogPayload::entries)}; }
};

// Answer of a purchase: the balances after it.
struct BuyResult {
    // These are totals and not differences: a player with 100 gems who spends 30 gets 70 here, so
    // the value replaces the old balance and must not be subtracted from it.
    int32_t credits = 0;
    int32_t izotop = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("credits", &BuyResult::credits), Json::Key("izotop", &BuyResult::izotop)};
    }
};

// One row of ForgeRecipes::recipes. The row names its own `fromLevel`, so look it up by that value
// instead of assuming that its position in the vector is the level.
struct ForgeRecipe {
    int32_t fromLevel = 0;
    int32_t items = 0;
    int32_t izotop = 0;
    int32_t successPercent = 0;
    int32_t softFailurePercent = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("fromLevel", &ForgeRecipe::fromLevel), Json::Key("items", &ForgeRecipe::items),
                          Json::Key("izotop", &ForgeRecipe::izotop),
                          Json::Key("successPercent", &ForgeRecipe::successPercent),
                          Json::Key("softFailurePercent", &ForgeRecipe::softFailurePercent)};
    }
};

struct ForgeRecipes {
    int32_t maxLevel = 0;
    int32_t bonusPerLevel = 0;
    // Optional for the same reason as CatalogPayload::entries: a missing table can be told from an
    // empty one.
    std::optional<std::vector<ForgeRecipe>> recipes;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("maxLevel", &ForgeRecipes::maxLevel),
                          Json::Key("bonusPerLevel", &ForgeRecipes::bonusPerLevel),
                          Json::Key("recipes", &ForgeRecipes::recipes)};
    }
};

struct ForgeResult {
    // The last case is open-ended, so a misspelt or new outcome is treated as a total failure;
    // adding an outcome means updating every place that compares this string.
    std::string outcome; // "Success", "SoftFailure", anything else: a total failure
    std::string producedKey;
    std::string recoveredKey;
    int32_t itemsSpent = 0;
    int32_t izotopSpent = 0;
    int32_t successPercent = 0;
    int32_t izotop = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("outcome", &ForgeResult::outcome),
                          Json::Key("producedKey", &ForgeResult::producedKey),
                          Json::Key("recoveredKey", &ForgeResult::recoveredKey),
                          Json::Key("itemsSpent", &ForgeResult::itemsSpent),
                          Json::Key("izotopSpent", &ForgeResult::izotopSpent),
                          Json::Key("successPercent", &ForgeResult::successPercent),
                          Json::Key("izotop", &ForgeResult::izotop)};
    }
};

struct SynthesizePayload {
    std::string itemKey;
    // Sending the same synthesis again must reuse its token to get the remembered answer, while a
    // second, intended synthesis needs a new one, or it would receive the first one's result.
    std::string token; // a fresh 32-digit hex id per synthesis: the server answers a repeat from memory
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("itemKey", &SynthesizePayload::itemKey),
                          Json::Key("token", &SynthesizePayload::token)};
    }
};

// Both lists travel together in one body, under the keys "team" and "loadoutLines".
struct SetupPayload {
    std::vector<std::string> team;
    std::vector<std::string> loadoutLines;
    static constexpr auto JsonFields() {
        return std::tuple{Json::Key("team", &SetupPayload::team),
                          Json::Key("loadoutLines", &SetupPayload::loadoutLines)};
    }
};

} // namespace Quorvane::Wire
