/*
 * Tracks one forge run as a small state machine driven by the frame time. Start hands out a
 * ticket, Answer stores what came back for it, and Advance gives the outcome once both the minimum
 * time and an answer are there.
 */
#include "gameclient/SynthesisRun.h"

#include "foundation/Random.h"

#include <algorithm>
#include <utility>

namespace Quorvane::Server {

float SynthesisRun::Progress() const { return _busy ? 1 - std::clamp(_secondsLeft / MinSeconds, 0.0f, 1.0f) : 0; }

SynthesisRun::Ticket SynthesisRun::Start() {
    _busy = true;
    _secondsLeft = MinSeconds;
    _result.reset();
    _error.reset();
    if (!_token) {
        _token = Foundation::NewRandomIdHex();
    }
    return {*_token, ++_run};
}

void SynthesisRun::Answer(uint64_t run, std::optional<Wire::ForgeResult> result, const std::string& error) {
    if (run != _run) {
        return;
    }
    _result = std::move(result);
    if (!_result) {
        _error = error;
    }
}

std::optional<SynthesisRun::Outcome> SynthesisRun::Advance(float seconds) {
    if (!_busy) {
        return std::nullopt;
    }
    _secondsLeft -= seconds;
    if (_secondsLeft > 0 || (!_result && !_error)) {
        return std::nullopt;
    }
    _busy = false;
    // The exchanges leave both members empty; a plain move would leave them holding a moved-from
    // value.
    Outcome outcome{std::exchange(_result, std::nullopt), std::exchange(_error, std::nullopt).value_or("")};
    if (outcome.Result) {
        _token.reset();
    }
    return outcome;
}

void SynthesisRun::Reset() {
    // Raising the number makes an answer still on its way fail the comparison in Answer.
    ++_run;
    _busy = false;
    _secondsLeft = 0;
    _result.reset();
    _error.reset();
    _token.reset();
}

} // namespace Quorvane::Server
