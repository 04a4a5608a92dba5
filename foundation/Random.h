#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Quorvane::Foundation {

// A source of uniform draws. The game's match set-up (opponent, search time, arena) and the
// server's draws go through this interface so that a seed gives the same match everywhere.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // Uniform integer in [0, n); 0 when n <= 0.
    virtual int32_t Next(int32_t n) = 0;
    // Uniform integer in [a, b); a when b <= a.
    virtual int32_t Next(int32_t a, int32_t b) = 0;
    // Uniform real in [0, 1).
    virtual double NextDouble() = 0;
};

// xoshiro128** seeded through splitmix64, with Lemire's bounded integers. The algorithm is fixed
// here rather than taken from <random> distributions, whose output differs between standard
// libraries: one seed must give one sequence on every compiler and on the game server.
class SeededRandom final : public IRandomSource {
public:
    explicit SeededRandom(uint64_t seed);

    int32_t Next(int32_t n) override;
    int32_t Next(int32_t a, int32_t b) override;
    double NextDouble() override;

    uint32_t NextUInt32();
    uint64_t NextUInt64();

private:
    uint32_t Bounded(uint32_t range);
    std::array<uint32_t, 4> _state{};
};

// A generator seeded from the clock and the process's entropy source, for draws that need no
// reproducibility (a solo start without a given source, the cue pitch).
class TimeSeededRandom final : public IRandomSource {
public:
    TimeSeededRandom();

    int32_t Next(int32_t n) override { return _inner.Next(n); }
    int32_t Next(int32_t a, int32_t b) override { return _inner.Next(a, b); }
    double NextDouble() override { return _inner.NextDouble(); }

private:
    SeededRandom _inner;
};

// A fresh 128-bit identifier from the entropy source, as 32 lower-case hexadecimal digits.
std::string NewRandomIdHex();

} // namespace Quorvane::Foundation
