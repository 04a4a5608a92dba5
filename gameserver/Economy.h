#pragma once

#include "gameserver/Bodies.h"
#include "gameserver/Context.h"

#include <string>
#include <vector>

namespace Quorvane::GameServer {

// The starting holdings of a new account and its welcome box.
void CreateStartingPlayer(StoreTransaction& tx, const std::string& accountId, int64_t now);

// Leagues by rating: "Bronz" below 1100, "Gümüş" below 1250, "Altın" below 1400, "Platin" below
// 1600, "Elmas" from there; points to the next threshold, 0 in the top league.
std::string LeagueFor(int32_t rating);
int32_t PointsToNextLeague(int32_t rating);
// Seasons of 28 days counted from 1 at `seasonStartDay` (a UTC day number); 1 before it.
int32_t SeasonNumber(int64_t now, int64_t seasonStartDay);

// Adds (or with a negative delta removes) copies of an item key.
void AddItems(StoreTransaction& tx, const std::string& accountId, const std::string& key, int32_t delta);
// Adds fragments of a character; reaching `FragmentsNeeded` unlocks a locked character and spends
// them. True when this unlocked the character.
bool AddFragments(StoreTransaction& tx, const std::string& accountId, const std::string& name, int32_t amount);
// A "Box" grant waiting to be claimed.
void GrantBox(StoreTransaction& tx, const std::string& accountId, const std::string& sourceLabel, int64_t now);

inline constexpr int32_t FragmentsNeeded = 10;

// The profile, rewards, daily, shop, forge and setup routes. Every method that changes holdings
// runs in one write transaction; answers are the JSON texts the client reads.
class Economy {
public:
    explicit Economy(ServerContext& context) : _context(context) {}

    std::string Profile(const std::string& accountId);

    std::string Rewards(const std::string& accountId);
    std::string ClaimReward(const std::string& accountId, const std::string& grantId);
    std::string ClaimDaily(const std::string& accountId);

    std::string Catalog(const std::string& accountId);
    // `count` as given in the query, checked here (1 to 99).
    std::string Buy(const std::string& accountId, const std::string& sku, const std::string& count);

    static std::string Recipes();
    std::string Synthesize(const std::string& accountId, const SynthesizeBody& body);

    void SaveSetup(const std::string& accountId, const SetupBody& body);

private:
    // What a claimed grant gave: in words for the player, and named for the client's reveal.
    struct Opened {
        std::string text;
        Wire::GrantedReward granted;
    };
    // Changes the holdings by what the grant (or the box it is) holds.
    Opened OpenGrant(StoreTransaction& tx, const GrantRecord& grant);
    Opened OpenBox(StoreTransaction& tx, const std::string& accountId);

    ServerContext& _context;
};

// The setup save's rule for loadout lines: each line names a roster character once, its keys are
// catalog gear, one per slot, every key owned and worn by one character only. Empty when the lines
// pass, otherwise the refusal text.
std::string CheckLoadoutLines(const std::vector<std::string>& lines, const std::vector<ItemCount>& owned);

} // namespace Quorvane::GameServer
