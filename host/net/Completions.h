#pragma once

#include <chrono>
#include <cstddef>
#include <utility>

namespace Quorvane::Host::Detail {

// Runs the completions of ended transfers in the order they ended until `deadline` (at least one
// when `runAtLeastOne`), skipping those cancelled since; shared by HttpClient's transports, where
// each one's transfer type is complete. A completion may send or cancel requests: the queue and
// the map stay valid throughout.
template <class Transfers, class Finished>
void RunCompletions(Transfers& transfers, Finished& finished, std::chrono::steady_clock::time_point deadline,
                    bool runAtLeastOne) {
    for (size_t ran = 0;
         !finished.empty() && ((runAtLeastOne && ran == 0) || std::chrono::steady_clock::now() < deadline); ++ran) {
        auto [id, response] = std::move(finished.front());
        finished.pop_front();
        const auto found = transfers.find(id);
        if (found == transfers.end()) {
            continue; // cancelled after it ended
        }
        auto done = std::move(found->second->done);
        transfers.erase(found);
        if (done) {
            done(response);
        }
    }
}

} // namespace Quorvane::Host::Detail
