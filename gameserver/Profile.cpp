/*
 * Creates a new account's player and renders the profile a client sees, with the item, fragment
 * and box helpers that reward payouts share. Those helpers and the creation write through the
 * caller's transaction, so their changes belong to whatever the caller is doing. Profile gathers
 * its rows in a single store read and derives the league, the season and the shown streak from
 * stored figures and the clock.
 */
#include "gameserver/Economy.h"

#include "core/Roster.h"
#include "foundation/Random.h"
#include "gameserver/ApiError.h"

#include <algorithm>

namespace Quorvane::GameServer {

namespace {

constexpr int32_t StartingCredits = 500;
constexpr int32_t StartingIzotop = 40;
constexpr int32_t StartingRating = 1000;
const char* const StartingCharacters[] = {"NeonRay", "VoltEdge", "LyraStormblade", "IronBulk", "FlameNova", "ByteHex"};
const char* const StartingItems[] = {"w_plazma", "a_karbon", "t_neon"};
// Must stay three distinct names out of StartingCharacters, or a new player begins with a team
// that SaveSetup would refuse.
const std::vector<std::string> StartingTeam = {"NeonRay", "IronBulk", "ByteHex"};
constexpr const char* WelcomeLabel = "Hoş geldin hediyesi";

struct League {
    int32_t below;
    const char* name;
};
// Ascending by `below`, which is exclusive: the lookups stop at the first row above the rating, so
// a row out of order would misplace ratings. 1099 is Bronz, 1100 is Gümüş, and 1600 or more runs
// past the table to TopLeague.
const League Leagues[] = {{1100, "Bronz"}, {1250, "Gümüş"}, {1400, "Altın"}, {1600, "Platin"}};
constexpr const char* TopLeague = "Elmas";
constexpr int64_t SeasonDays = 28;

} // namespace

void CreateStartingPlayer(StoreTransaction& tx, const std::string& accountId, int64_t now) {
    PlayerRecord player;
    player.id = accountId;
    player.credits = StartingCredits;
    player.izotop = StartingIzotop;
    player.rating = StartingRating;
    player.selectedTeam = StartingTeam;
    tx.InsertPlayer(player);
    for (const char* name : StartingCharacters) {
        tx.UnlockCharacter(accountId, name);
    }
    for (const char* key : StartingItems) {
        tx.SetItemCount(accountId, key, 1);
    }
    GrantBox(tx, accountId, WelcomeLabel, now);
}

std::string LeagueFor(int32_t rating) {
    for (const League& league : Leagues) {
        if (rating < league.below) {
            return league.name;
        }
    }
    return TopLeague;
}

// A rating of 1180 stops at the 1250 row and gives 70; in the top league nothing is left to reach
// and the answer is 0.
int32_t PointsToNextLeague(int32_t rating) {
    for (const League& league : Leagues) {
        if (rating < league.below) {
            return league.below - rating;
        }
    }
    return 0;
}

// Numbering starts at 1: days 0 to 27 are season 1 and day 28 opens season 2. Before the start day
// the answer is held at 1, where the division would give 0 at 28 days early.
int32_t SeasonNumber(int64_t now, int64_t seasonStartDay) {
    const int64_t days = UtcDay(now) - seasonStartDay;
    return days < 0 ? 1 : int32_t(days / SeasonDays + 1);
}

// A negative delta takes items away; the sum is not clamped here, so a caller that takes must know
// the count covers it.
void AddItems(StoreTransaction& tx, const std::string& accountId, const std::string& key, int32_t delta) {
    tx.SetItemCount(accountId, key, tx.ItemCountOf(accountId, key) + delta);
}

// True only when this call unlocked the character. The price is then deducted and the rest kept:
// with FragmentsNeeded - 1 stored, adding 3 unlocks and leaves 2. Fragments of a character already
// unlocked just add up.
bool AddFragments(StoreTransaction& tx, const std::string& accountId, const std::string& name, int32_t amount) {
    int32_t count = amount;
    for (const FragmentCount& fragments : tx.FragmentsOf(accountId)) {
        if (fragments.characterName == name) {
            count += fragments.count;
        }
    }
    const auto unlocked = tx.UnlockedCharactersOf(accountId);
    const bool locked = std::find(unlocked.begin(), unlocked.end(), name) == unlocked.end();
    const bool unlocks = locked && count >= FragmentsNeeded;
    if (unlocks) {
        tx.UnlockCharacter(accountId, name);
        count -= FragmentsNeeded;
    }
    tx.SetFragments(accountId, name, count);
    return unlocks;
}

// Nothing is drawn here: OpenBox picks the content when the grant is claimed. The kind must match
// the text OpenGrant compares with, since an unmatched kind is paid out as credits.
void GrantBox(StoreTransaction& tx, const std::string& accountId, const std::string& sourceLabel, int64_t now) {
    GrantRecord grant;
    grant.id = Foundation::NewRandomIdHex();
    grant.accountId = accountId;
    grant.kind = "Box";
    grant.amount = 1;
    grant.sourceLabel = sourceLabel;
    grant.createdAt = now;
    tx.InsertGrant(grant);
}

std::string Economy::Profile(const std::string& accountId) {
    const int64_t now = _context.clock.NowSeconds();
    return _context.store.Reading([&](StoreTransaction& tx) {
        const auto account = tx.AccountById(accountId);
        const auto player = tx.PlayerById(accountId);
        if (!account || !player) {
            throw ApiError(401, Texts::NotSignedIn);
        }
        const auto items = tx.ItemsOf(accountId);
        const auto unlocked = tx.UnlockedCharactersOf(accountId);
        Wire::Profile p;
        p.izotop = player->izotop;
        p.playerId = account->id;
        p.displayName = account->displayName;
        p.credits = player->credits;
        p.userName = account->userName;
        p.email = account->email;
        p.emailVerified = account->emailVerified;
        p.phone = account->phone;
        p.playerCode = account->playerCode;
        // Both lists must exist before the loops push through them, and a player without items
        // gets an empty list, not an absent one.
        p.unlockedCharacters.emplace();
        p.ownedItems.emplace();
        for (const ItemCount& item : items) {
            p.items.push_back({item.key, item.count});
            if (item.count >= 1) {
                p.ownedItems->push_back(item.key);
            }
        }
        // Roster order, so every screen lists the characters alike.
        for (const auto& character : Core::Roster::Characters()) {
            if (std::find(unlocked.begin(), unlocked.end(), character.Name) != unlocked.end()) {
                p.unlockedCharacters->push_back(character.Name);
            }
        }
        p.seasonNumber = SeasonNumber(now, _context.seasonStartDay);
        p.rating = player->rating;
        p.league = LeagueFor(player->rating);
        p.wins = player->wins;
        p.losses = player->losses;
        p.pointsToNextLeague = PointsToNextLeague(player->rating);
        p.selectedTeam = player->selectedTeam;
        p.loadoutLines = player->loadoutLines;
        for (const FragmentCount& fragments : tx.FragmentsOf(accountId)) {
            p.fragmentLines.push_back(fragments.characterName + "=" + std::to_string(fragments.count));
        }
        p.fragmentsNeeded = FragmentsNeeded;
        // A streak whose last claim was before yesterday is broken: the next claim is day 1 again.
        p.dailyStreak = player->lastDailyDay >= UtcDay(now) - 1 ? player->dailyStreak : 0;
        p.dailyClaimed = player->lastDailyDay == UtcDay(now);
        return Wire::Json::Write(p);
    });
}

} // namespace Quorvane::GameServer
