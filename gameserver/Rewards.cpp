/*
 * Lists a player's open grants, pays them out when claimed and gives the daily credits.
 * ClaimReward checks the grant, lets OpenGrant pay it into the player's holdings and then marks it
 * claimed, all in one transaction. A box goes on to OpenBox, which draws the content from the
 * context's random source. Both return the text to show together with the structured reward for
 * the answer.
 */
#include "gameserver/Economy.h"

#include "core/Gear.h"
#include "core/Roster.h"
#include "gameserver/ApiError.h"
#include "gameserver/KeptRequests.h"

#include <algorithm>

namespace Quorvane::GameServer {

namespace {

constexpr const char* GrantNotFound = "Ödül bulunamadı.";
constexpr const char* GrantClaimed = "Bu ödül zaten alındı.";

Wire::Reward ToReward(const GrantRecord& grant) {
    return {grant.id,     grant.kind,        grant.amount, grant.characterName,
            grant.itemId, grant.sourceLabel, grant.opened, std::nullopt};
}

// In roster order, so a given random draw picks the same character whatever order the store
// returns the unlocked ones in.
std::vector<std::string> LockedCharacters(StoreTransaction& tx, const std::string& accountId) {
    const auto unlocked = tx.UnlockedCharactersOf(accountId);
    std::vector<std::string> locked;
    for (const auto& character : Core::Roster::Characters()) {
        if (std::find(unlocked.begin(), unlocked.end(), character.Name) == unlocked.end()) {
            locked.push_back(character.Name);
        }
    }
    return locked;
}

std::string FragmentText(int32_t amount, const std::string& name, bool unlocked) {
    std::string text = std::to_string(amount) + " " + name + " parçası";
    return unlocked ? text + " · " + name + " açıldı!" : text;
}

std::string IzotopText(int32_t amount) { return std::to_string(amount) + " izotop"; }

} // namespace

std::string Economy::Rewards(const std::string& accountId) {
    return _context.store.Reading([&](StoreTransaction& tx) {
        std::vector<Wire::Reward> list;
        for (const GrantRecord& grant : tx.OpenGrantsOf(accountId)) {
            list.push_back(ToReward(grant));
        }
        return Wire::Json::Write(list);
    });
}

std::string Economy::ClaimReward(const std::string& accountId, const std::string& grantId) {
    return WriteOnce(_context, [&](StoreTransaction& tx) {
        auto grant = tx.GrantById(grantId);
        // Another player's grant is answered as unknown: its existence is not theirs to learn.
        if (!grant || grant->accountId != accountId) {
            throw ApiError(404, GrantNotFound);
        }
        // Has to come before OpenGrant, which pays at once: without it a repeated claim would pay
        // again.
        if (grant->claimed) {
            throw ApiError(409, GrantClaimed);
        }
        Opened opened = OpenGrant(tx, *grant);
        grant->opened = opened.text;
        grant->claimed = true;
        tx.MarkGrantClaimed(grant->id, grant->opened);
        Wire::Reward answer = ToReward(*grant);
        answer.granted = std::move(opened.granted);
        return Wire::Json::Write(answer);
    });
}

// Applies the payout as well as describing it, so it must run once per grant. Box, Character,
// Fragment and Item are matched by name; whatever else arrives is paid as credits.
Economy::Opened Economy::OpenGrant(StoreTransaction& tx, const GrantRecord& grant) {
    const std::string& owner = grant.accountId;
    if (grant.kind == "Box") {
        return OpenBox(tx, owner);
    }
    if (grant.kind == "Character") {
        tx.UnlockCharacter(owner, grant.characterName);
        return {grant.characterName + " açıldı!", {"Character", grant.characterName, 1}};
    }
    if (grant.kind == "Fragment") {
        // AddFragments runs as an argument: it does the write, and its result decides whether the
        // text announces an unlocked character.
        return {
            FragmentText(grant.amount, grant.characterName, AddFragments(tx, owner, grant.characterName, grant.amount)),
            {"Fragment", grant.characterName, grant.amount}};
    }
    if (grant.kind == "Item") {
        AddItems(tx, owner, grant.itemId, 1);
        return {Core::GearCatalog::DisplayName(grant.itemId), {"Item", grant.itemId, 1}};
    }
    auto player = tx.PlayerById(owner);
    player->credits += grant.amount;
    tx.UpdatePlayer(*player);
    return {std::to_string(grant.amount) + " elmas", {"Credits", "", grant.amount}};
}

// A box holds one item (most often a standard one), fragments of a character the player has not
// unlocked, or izotop.
Economy::Opened Economy::OpenBox(StoreTransaction& tx, const std::string& accountId) {
    Foundation::IRandomSource& rng = _context.random;
    // The bound is excluded, so rolls are 0 to 99: 45 of them give an item, the next 30 fragments
    // and the last 25 izotop.
    const int32_t roll = rng.Next(100);
    const auto locked = LockedCharacters(tx, accountId);
    if (roll < 45) {
        // A second roll of 100 splits 70 Standart, 25 Nadir and 5 Efsanevi, so with even draws an
        // Efsanevi item comes from 225 boxes in 10,000.
        const int32_t rarityRoll = rng.Next(100);
        const auto rarity = rarityRoll < 70   ? Core::GearRarity::Standart
                            : rarityRoll < 95 ? Core::GearRarity::Nadir
                                              : Core::GearRarity::Efsanevi;
        const auto items = Core::GearCatalog::ForRarity(rarity);
        const Core::GearDefinition* item = items[size_t(rng.Next(int32_t(items.size())))];
        AddItems(tx, accountId, item->Id, 1);
        return {item->Name, {"Item", item->Id, 1}};
    }
    // With every character unlocked these 30 rolls fall through to izotop, which then takes 55 in
    // 100.
    if (roll < 75 && !locked.empty()) {
        const std::string& name = locked[size_t(rng.Next(int32_t(locked.size())))];
        const int32_t amount = rng.Next(2, 5);
        return {FragmentText(amount, name, AddFragments(tx, accountId, name, amount)), {"Fragment", name, amount}};
    }
    const int32_t amount = rng.Next(15, 41);
    auto player = tx.PlayerById(accountId);
    player->izotop += amount;
    tx.UpdatePlayer(*player);
    return {IzotopText(amount), {"Izotop", "", amount}};
}

std::string Economy::ClaimDaily(const std::string& accountId) {
    // Read once, so the comparison, the streak and the stored day agree even when midnight passes
    // during the write.
    const int64_t today = UtcDay(_context.clock.NowSeconds());
    return WriteOnce(_context, [&](StoreTransaction& tx) {
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        // A second claim on the same day is answered, not refused: the streak stays as it is and
        // the credits are 0.
        if (player->lastDailyDay == today) {
            return Wire::Json::Write(Wire::DailyResult{false, true, player->dailyStreak, 0});
        }
        // Worked out before lastDailyDay is overwritten and before DailyCredits reads the new
        // streak. After a claim on day 99 with a streak of 3, day 100 makes it 4, while day 101
        // starts over at 1.
        player->dailyStreak = player->lastDailyDay == today - 1 ? player->dailyStreak + 1 : 1;
        player->lastDailyDay = today;
        const int32_t credits = Wire::DailyCredits(player->dailyStreak);
        player->credits += credits;
        tx.UpdatePlayer(*player);
        return Wire::Json::Write(Wire::DailyResult{true, false, player->dailyStreak, credits});
    });
}

} // namespace Quorvane::GameServer
