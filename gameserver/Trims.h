#pragma once

#include "gameserver/Context.h"

#include <cstdint>

namespace Quorvane::GameServer {

// What the store keeps of each kind of row, and the sweep that removes the rest. Each write removes
// one small batch, so a writer never waits long behind the sweep, however much has run out.
class Trims {
public:
    // Solo set-ups, claimed grants and forge results are kept this long after they were made: a
    // late or retried request still finds them (a set-up can be reported for an hour, a claim or a
    // synthesis is retried within seconds).
    static constexpr int64_t SoloSetupsKeptSeconds = 24 * 3600;
    static constexpr int64_t ClaimedGrantsKeptSeconds = 30 * 24 * 3600;
    static constexpr int64_t SynthesesKeptSeconds = 24 * 3600;
    // Rows per write. A finished match takes its commands with it (a few hundred rows), so fewer
    // of those go in one.
    static constexpr int32_t BatchRows = 200;
    static constexpr int32_t BatchMatches = 5;

    explicit Trims(ServerContext& context) : _context(context) {}

    // The sweeper's call, every second: removes what has run out once a minute.
    void Sweep();
    // Removes everything that has run out by `now`, a batch per write.
    void RemoveExpired(int64_t now);

private:
    ServerContext& _context;
    int64_t _last = 0;
};

// Records a finished match's result for a player and keeps the history at what it shows: the newest
// results, and every result of a match that still answers with it.
void RecordMatchResult(StoreTransaction& tx, const MatchResultRecord& result);

} // namespace Quorvane::GameServer
