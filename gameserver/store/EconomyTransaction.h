#pragma once

#include "gameserver/store/TransactionPart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

struct PlayerRecord {
    std::string id;
    int32_t credits = 0;
    int32_t izotop = 0;
    int32_t rating = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t dailyStreak = 0;
    // UTC day number of the last daily claim; -1 before the first.
    int64_t lastDailyDay = -1;
    std::vector<std::string> selectedTeam;
    std::vector<std::string> loadoutLines;
    // Rewarded matches on the UTC day `rewardDay` (the daily cap).
    int64_t rewardDay = -1;
    int32_t rewardedMatches = 0;
};

struct ItemCount {
    std::string key;
    int32_t count = 0;
};

struct FragmentCount {
    std::string characterName;
    int32_t count = 0;
};

struct GrantRecord {
    std::string id;
    std::string accountId;
    std::string kind;
    int32_t amount = 0;
    std::string characterName;
    std::string itemId;
    std::string sourceLabel;
    std::string opened;
    bool claimed = false;
    int64_t createdAt = 0;
};

// The player's figures and holdings, reward grants and forge results, inside one transaction.
class EconomyTransaction : protected TransactionPart {
public:
    using TransactionPart::TransactionPart;

    // The player's figures and holdings.
    void InsertPlayer(const PlayerRecord& player);
    std::optional<PlayerRecord> PlayerById(const std::string& id);
    void UpdatePlayer(const PlayerRecord& player);
    std::vector<ItemCount> ItemsOf(const std::string& id);
    int32_t ItemCountOf(const std::string& id, const std::string& key);
    // Sets the count of one key; a count of 0 removes the key.
    void SetItemCount(const std::string& id, const std::string& key, int32_t count);
    std::vector<std::string> UnlockedCharactersOf(const std::string& id);
    void UnlockCharacter(const std::string& id, const std::string& name);
    std::vector<FragmentCount> FragmentsOf(const std::string& id);
    void SetFragments(const std::string& id, const std::string& name, int32_t count);

    // Reward grants.
    void InsertGrant(const GrantRecord& grant);
    std::optional<GrantRecord> GrantById(const std::string& grantId);
    std::vector<GrantRecord> OpenGrantsOf(const std::string& accountId);
    void MarkGrantClaimed(const std::string& grantId, const std::string& opened);

    // Forge results by the client's synthesis token, made at `now`.
    std::optional<std::string> SynthesisResult(const std::string& accountId, const std::string& token);
    void InsertSynthesisResult(const std::string& accountId, const std::string& token, const std::string& resultJson,
                               int64_t now);
};

} // namespace Quorvane::GameServer
