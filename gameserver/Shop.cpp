/*
 * Lists what the shop offers and carries out purchases paid in credits. Catalog and Buy share the
 * price tables below and meet through the sku: the texts Catalog sends out are the ones Buy
 * recognises, so a change to one side needs the other. Buy checks what it can without the store
 * first, then loads the player, charges, grants and saves inside one WriteOnce call. Refusals
 * leave as ApiError with a status and a text for the player.
 */
#include "gameserver/Economy.h"

#include "core/Gear.h"
#include "core/Roster.h"
#include "gameserver/ApiError.h"
#include "gameserver/KeptRequests.h"

#include <algorithm>
#include <charconv>

namespace Quorvane::GameServer {

namespace {

constexpr int32_t CharacterPrice = 1200;
// Catalog puts this before a character's name and Buy cuts it off again, which keeps character
// skus apart from pack and item ids.
constexpr const char* CharacterSkuPrefix = "char:";
constexpr const char* PaymentsClosed = "Ödeme bu sunucuda kapalı.";
constexpr const char* UnknownSku = "Ürün bulunamadı.";
constexpr const char* BadCount = "Adet 1 ile 99 arasında olmalı.";
constexpr const char* AlreadyUnlocked = "Bu karakter zaten açık.";

// Here credits is the price of one pack and izotop the amount it gives: two of "izotop_200" cost
// 1000 credits and add 400.
struct IzotopPack {
    const char* sku;
    const char* label;
    int32_t izotop;
    int32_t credits;
};
const IzotopPack IzotopPacks[] = {{"izotop_50", "50 İzotop", 50, 150}, {"izotop_200", "200 İzotop", 200, 500}};

// Listed so the shop page shows them; this server takes no payments.
struct GemPack {
    const char* sku;
    const char* label;
    int32_t priceMinor;
    int32_t grantsCredits;
};
const GemPack GemPacks[] = {{"gem_500", "500 Elmas", 4999, 500},
                            {"gem_1200", "1200 Elmas", 9999, 1200},
                            {"gem_2600", "2600 Elmas", 19999, 2600}};

// Uses the name as the label too, which is what characters show; the other kinds replace the label
// afterwards.
Wire::ShopEntry Entry(const std::string& sku, const char* kind, const std::string& name, int32_t credits) {
    Wire::ShopEntry e;
    e.sku = sku;
    e.kind = kind;
    e.name = name;
    e.credits = credits;
    e.label = name;
    return e;
}

// The whole text must be a number from 1 to 99, so "", "0", "100" and "5x" all end in a 400.
int32_t ReadCount(const std::string& text) {
    int32_t count = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (ec != std::errc() || end != text.data() + text.size() || count < 1 || count > 99) {
        throw ApiError(400, BadCount);
    }
    return count;
}

} // namespace

std::string Economy::Catalog(const std::string& accountId) {
    const auto unlocked =
        _context.store.ReadingStatement([&](StoreTransaction& tx) { return tx.UnlockedCharactersOf(accountId); });
    std::vector<Wire::ShopEntry> entries;
    for (const auto& character : Core::Roster::Characters()) {
        // Unlocked characters are left out because they can be bought once; Buy checks again,
        // since a catalog may be out of date by then.
        if (std::find(unlocked.begin(), unlocked.end(), character.Name) == unlocked.end()) {
            entries.push_back(Entry(CharacterSkuPrefix + character.Name, "character", character.Name, CharacterPrice));
        }
    }
    for (const auto& item : Core::GearCatalog::Items()) {
        auto e = Entry(item.Id, "item", item.Id, item.Price);
        e.rarity = Core::ToString(item.Rarity);
        e.slot = item.SlotName();
        e.label = item.Name;
        e.detail = item.Summary();
        entries.push_back(std::move(e));
    }
    for (const IzotopPack& pack : IzotopPacks) {
        auto e = Entry(pack.sku, "izotop", pack.sku, pack.credits);
        e.grantsIzotop = pack.izotop;
        e.label = pack.label;
        entries.push_back(std::move(e));
    }
    for (const GemPack& pack : GemPacks) {
        // The price in credits is 0 because gem packs are priced through priceMinor; Buy refuses
        // their skus.
        auto e = Entry(pack.sku, "gem", pack.sku, 0);
        e.priceMinor = pack.priceMinor;
        e.grantsCredits = pack.grantsCredits;
        e.label = pack.label;
        entries.push_back(std::move(e));
    }
    return Wire::Json::Write(Wire::CatalogPayload{std::move(entries)});
}

std::string Economy::Buy(const std::string& accountId, const std::string& sku, const std::string& countText) {
    const int32_t count = ReadCount(countText);
    if (std::any_of(std::begin(GemPacks), std::end(GemPacks), [&](const GemPack& p) { return sku == p.sku; })) {
        throw ApiError(400, PaymentsClosed);
    }
    return WriteOnce(_context, [&](StoreTransaction& tx) {
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        // Throws before anything is deducted, and runs before the grant in each branch, so nothing
        // is handed out unpaid. A price equal to the balance passes and leaves 0. The new balance
        // reaches the store with UpdatePlayer at the end.
        auto charge = [&](int64_t price) {
            if (price > player->credits) {
                throw ApiError(409, Texts::NotEnoughCredits);
            }
            player->credits -= int32_t(price);
        };
        const auto pack = std::find_if(std::begin(IzotopPacks), std::end(IzotopPacks),
                                       [&](const IzotopPack& p) { return sku == p.sku; });
        if (sku.rfind(CharacterSkuPrefix, 0) == 0) {
            // A character is unlocked once, whatever the count says.
            const std::string name = sku.substr(std::string(CharacterSkuPrefix).size());
            if (Core::Roster::ByName(name) == nullptr) {
                throw ApiError(404, UnknownSku);
            }
            const auto unlocked = tx.UnlockedCharactersOf(accountId);
            if (std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end()) {
                throw ApiError(409, AlreadyUnlocked);
            }
            charge(CharacterPrice);
            tx.UnlockCharacter(accountId, name);
        } else if (pack != std::end(IzotopPacks)) {
            // Widened before multiplying, so the full price is compared with the balance and
            // cannot wrap around in 32 bits.
            charge(int64_t(pack->credits) * count);
            player->izotop += pack->izotop * count;
        } else if (const auto* item = Core::GearCatalog::ById(sku); item != nullptr && item->Id == sku) {
            charge(int64_t(item->Price) * count);
            AddItems(tx, accountId, item->Id, count);
        } else {
            throw ApiError(404, UnknownSku);
        }
        // Saves the lowered credits and any added izotop together, after the branch has finished;
        // the reply then reports these same two balances.
        tx.UpdatePlayer(*player);
        return Wire::Json::Write(Wire::BuyResult{player->credits, player->izotop});
    });
}

} // namespace Quorvane::GameServer
