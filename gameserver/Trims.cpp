/*
 * Turns a table of retention rules into small deletes: the timed sweep gives each rule its own
 * cutoff and writes until that kind has run dry, while a new match result is inserted and its
 * player's history trimmed in one transaction.
 */
#include "gameserver/Trims.h"

#include "gameserver/Accounts.h"
#include "gameserver/KeptRequests.h"
#include "gameserver/Pvp.h"
#include "gameserver/Social.h"

namespace Quorvane::GameServer {

namespace {

constexpr int64_t SweepIntervalSeconds = 60;

struct Rule {
    Expired what;
    // How long before now the rows run out.
    int64_t keptSeconds;
    int32_t batch;
};

constexpr Rule Rules[] = {
    {Expired::EndedMatches, Pvp::KeptSeconds, Trims::BatchMatches},
    {Expired::Tokens, Accounts::TokenLifetimeSeconds, Trims::BatchRows},
    // Sign-in checks look back twice the lockout window.
    {Expired::SignInFailures, 2 * Accounts::LockoutWindowSeconds, Trims::BatchRows},
    {Expired::ResetTokens, 0, Trims::BatchRows},
    {Expired::SoloSetups, Trims::SoloSetupsKeptSeconds, Trims::BatchRows},
    {Expired::ClaimedGrants, Trims::ClaimedGrantsKeptSeconds, Trims::BatchRows},
    {Expired::Syntheses, Trims::SynthesesKeptSeconds, Trims::BatchRows},
    {Expired::KeptRequests, KeptRequestSeconds, Trims::BatchRows},
    {Expired::ServerMarks, KeptRequestSeconds, Trims::BatchRows},
};

} // namespace

void Trims::Sweep() {
    const int64_t now = _context.clock.NowSeconds();
    if (now - _last >= SweepIntervalSeconds) {
        // Set before the removal, so if a store write throws, the next attempt waits a full
        // interval instead of coming with the next call.
        _last = now;
        RemoveExpired(now);
    }
}

void Trims::RemoveExpired(int64_t now) {
    for (const Rule& rule : Rules) {
        const int64_t before = now - rule.keptSeconds;
        // A full batch means more rows may be left: with a batch of 200, 450 expired rows take
        // three writes (200, 200, 50), and exactly 400 need a third that removes none.
        while (_context.store.Writing([&](StoreTransaction& tx) {
            return tx.RemoveExpired(rule.what, before, rule.batch);
        }) == rule.batch) {
        }
    }
}

void RecordMatchResult(StoreTransaction& tx, const MatchResultRecord& result) {
    tx.InsertMatchResult(result);
    tx.TrimMatchResultsOf(result.accountId, Social::HistoryLength, result.endedAt - Pvp::KeptSeconds);
}

} // namespace Quorvane::GameServer
