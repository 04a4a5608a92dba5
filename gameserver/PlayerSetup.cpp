/*
 * Checks a player's chosen team and the gear its characters wear, then stores both on the player
 * record. SaveSetup does its reads, checks and update in one store transaction, so the choice is
 * judged against the unlocked characters and items seen there. CheckLoadoutLines touches no store:
 * it hands back a refusal text, which SaveSetup turns into a 400.
 */
#include "gameserver/Economy.h"

#include "core/Gear.h"
#include "core/LoadoutLines.h"
#include "core/Roster.h"
#include "gameserver/ApiError.h"
#include "gameserver/KeptRequests.h"
#include "gameserver/Pvp.h"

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

} // namespace

// An empty result means accepted; otherwise it is the text of the first rule broken, in line and
// key order. `names` and `worn` span all the lines, while the slots start afresh for each
// character.
std::string CheckLoadoutLines(const std::vector<std::string>& lines, const std::vector<ItemCount>& owned) {
    std::set<std::string> names;
    std::set<std::string> worn;
    for (const std::string& text : lines) {
        const auto line = Core::LoadoutLine::Parse(text);
        if (!line) {
            return BadLine;
        }
        const std::string name(line->Name);
        if (Core::Roster::ByName(name) == nullptr || !names.insert(name).second) {
            return BadLine;
        }
        std::set<Core::GearSlot> slots;
        for (const std::string_view piece : line->KeyList()) {
            const std::string key(piece);
            const auto* item = Core::GearCatalog::ById(key);
            // Only the exact spelling that WithLevel builds passes, because the checks below
            // compare keys as text: a second spelling of one key would not be found in `worn`.
            if (key.empty() || item == nullptr ||
                key != Core::GearCatalog::WithLevel(item->Id, Core::GearCatalog::LevelOf(key))) {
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
    WriteOnce(_context, [&](StoreTransaction& tx) {
        auto player = tx.PlayerById(accountId);
        if (!player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        if (!IsReadyTeam(body.team, tx.UnlockedCharactersOf(accountId))) {
            throw ApiError(400, BadTeam);
        }
        if (const std::string refusal = CheckLoadoutLines(body.loadoutLines, tx.ItemsOf(accountId)); !refusal.empty()) {
            throw ApiError(400, refusal);
        }
        // Both fields are replaced whole, so lines missing from the body are dropped rather than
        // merged.
        player->selectedTeam = body.team;
        player->loadoutLines = body.loadoutLines;
        tx.UpdatePlayer(*player);
    });
}

} // namespace Quorvane::GameServer
