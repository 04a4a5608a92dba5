#include "gameserver/Economy.h"

#include "core/Gear.h"
#include "core/Roster.h"
#include "gameserver/ApiError.h"

#include <algorithm>
#include <set>

namespace Quorvane::GameServer {

namespace {

constexpr const char* BadTeam = "Takım üç farklı açık karakterden oluşmalı.";
constexpr const char* BadLine = "Kuşam satırı okunamadı.";
constexpr const char* UnknownGear = "Kuşamda bilinmeyen eşya var.";
constexpr const char* SlotTwice = "Bir karakter her yuvada tek eşya taşıyabilir.";
constexpr const char* KeyTwice = "Bir eşya tek karakterde olabilir.";
constexpr const char* NotOwned = "Sahip olmadığın bir eşya kuşamda.";
constexpr size_t TeamSize = 3;

std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        keys.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return keys;
        }
        start = comma + 1;
    }
}

} // namespace

std::string CheckLoadoutLines(const std::vector<std::string>& lines, const std::vector<ItemCount>& owned) {
    std::set<std::string> names;
    std::set<std::string> worn;
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            return BadLine;
        }
        const std::string name = line.substr(0, eq);
        if (Core::Roster::ByName(name) == nullptr || !names.insert(name).second) {
            return BadLine;
        }
        std::set<Core::GearSlot> slots;
        for (const std::string& key : SplitKeys(line.substr(eq + 1))) {
            const auto* item = Core::GearCatalog::ById(key);
            if (key.empty() || item == nullptr || key != Core::GearCatalog::WithLevel(item->Id, Core::GearCatalog::LevelOf(key))) {
                return UnknownGear;
            }
            if (!slots.insert(item->Slot).second) {
                return SlotTwice;
            }
            if (!worn.insert(key).second) {
                return KeyTwice;
            }
            const bool has = std::any_of(owned.begin(), owned.end(),
                                         [&](const ItemCount& c) { return c.key == key && c.count >= 1; });
            if (!has) {
                return NotOwned;
            }
        }
    }
    return {};
}

void Economy::SaveSetup(const std::string& accountId, const SetupBody& body) {
    _context.store.Write([&](StoreTransaction& tx) {
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        const auto unlocked = tx.UnlockedCharactersOf(accountId);
        const std::set<std::string> distinct(body.team.begin(), body.team.end());
        const bool teamOk = body.team.size() == TeamSize && distinct.size() == TeamSize &&
                            std::all_of(body.team.begin(), body.team.end(), [&](const std::string& name) {
                                return std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end();
                            });
        if (!teamOk) {
            throw ApiError(400, BadTeam);
        }
        if (const std::string refusal = CheckLoadoutLines(body.loadoutLines, tx.ItemsOf(accountId)); !refusal.empty()) {
            throw ApiError(400, refusal);
        }
        player->selectedTeam = body.team;
        player->loadoutLines = body.loadoutLines;
        tx.UpdatePlayer(*player);
    });
}

} // namespace Quorvane::GameServer
