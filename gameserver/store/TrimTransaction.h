#pragma once

#include "gameserver/store/TransactionPart.h"

#include <cstdint>
#include <string>

namespace Quorvane::GameServer {

// What a table no longer needs, found by time.
enum class Expired {
    // Matches (with their commands) that ended before the time.
    EndedMatches,
    // Bearer tokens last used before it.
    Tokens,
    // Failed sign-in attempts, of every scope, made before it.
    SignInFailures,
    // Password-reset tokens that expired before it.
    ResetTokens,
    // Solo set-ups made before it, reported or not.
    SoloSetups,
    // Grants claimed, made before it.
    ClaimedGrants,
    // Forge results kept for retried requests, made before it.
    Syntheses,
    // Answers kept for requests sent again with their idempotency key, kept before it.
    KeptRequests,
    // Readiness marks of server processes, written before it.
    ServerMarks,
};

// Removes what has run out, a bounded batch at a time, so that a sweep never holds the writer for
// long; and what each player's history keeps.
class TrimTransaction : protected TransactionPart {
public:
    using TransactionPart::TransactionPart;

    // Removes at most `limit` rows (matches, for `EndedMatches`) that ran out before `time`;
    // answers how many it removed.
    int64_t RemoveExpired(Expired what, int64_t time, int32_t limit);
    // Removes the player's results beyond the newest `keep` that ended before `time`.
    void TrimMatchResultsOf(const std::string& accountId, int32_t keep, int64_t time);
};

} // namespace Quorvane::GameServer
