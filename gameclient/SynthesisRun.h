#pragma once

#include "wire/EconomyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Quorvane::Server {

// One run of the forge's reactor: from the player's "run" to the outcome it shows. A run lasts at
// least MinSeconds and longer while the server takes its time. It carries a token the server
// applies once: a run that ends in an error keeps it, so running again asks the same synthesis and
// the server answers a repeat with the stored result; an outcome drops it. It holds no interface,
// starts no server call and reads no clock: the forge page sends the request a start names, passes
// the answer and the frame time, and shows what it says.
class SynthesisRun {
public:
    static constexpr float MinSeconds = 3.2f;

    // What a start sends: the token, and the run number its answer must come back with.
    struct Ticket {
        std::string Token;
        uint64_t Run = 0;
    };
    // How a run ended: the server's result, or the error that left the chamber charged.
    struct Outcome {
        std::optional<Wire::ForgeResult> Result;
        std::string Error;
    };

    bool Busy() const { return _busy; }
    // From 0 at the start to 1 at MinSeconds; 0 while idle.
    float Progress() const;
    // The token the next run sends, while one that got no outcome waits for its retry.
    const std::optional<std::string>& PendingToken() const { return _token; }

    Ticket Start();
    // The server's answer to run `run`; an answer to a forgotten run changes nothing.
    void Answer(uint64_t run, std::optional<Wire::ForgeResult> result, const std::string& error);
    // Frame step: the outcome, once, in the first step after both the time and the answer came.
    std::optional<Outcome> Advance(float seconds);
    // A new charge of the chamber: the next run is a new synthesis.
    void NewCharge() { _token.reset(); }
    // Sign-out and sign-in: idle, and the answer of a run under way forgotten.
    void Reset();

private:
    bool _busy = false;
    float _secondsLeft = 0;
    std::optional<Wire::ForgeResult> _result;
    std::optional<std::string> _error;
    std::optional<std::string> _token;
    // Counts the runs, so the answer to one forgotten by a sign-out changes nothing.
    uint64_t _run = 0;
};

} // namespace Quorvane::Server
