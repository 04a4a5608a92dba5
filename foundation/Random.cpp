/*
 * Expands one 64-bit seed into four 32-bit state words, which only NextUInt32 advances, so the
 * order and kind of earlier calls decide later results. TimeSeededRandom runs the same generator
 * from an entropy seed. NewRandomIdHex reads the random device directly and uses no generator
 * state.
 */
#include "foundation/Random.h"

#include <chrono>
#include <random>

namespace Quorvane::Foundation {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t EntropySeed() {
    std::random_device device;
    uint64_t seed = (uint64_t(device()) << 32) ^ device();
    seed ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return seed;
}

} // namespace

SeededRandom::SeededRandom(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    // Successive SplitMix64 outputs differ, so even seed 0 cannot give the all-zero state, from
    // which the generator would never leave zero.
    _state = {uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32)};
}

uint32_t SeededRandom::NextUInt32() {
    const uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    const uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

uint64_t SeededRandom::NextUInt64() {
    // Drawn in its own statement because | does not fix the order of its operands.
    const uint64_t high = NextUInt32();
    return (high << 32) | NextUInt32();
}

// Lemire's nearly divisionless method: unbiased and the same on every platform.
uint32_t SeededRandom::Bounded(uint32_t range) {
    uint64_t product = uint64_t(NextUInt32()) * range;
    auto low = uint32_t(product);
    if (low < range) {
        // This is 2^32 mod range; for range 6 it is 4, so low values 0 to 3 are redrawn. Being
        // below range, it needs computing only when low is too.
        const uint32_t threshold = uint32_t(-range) % range;
        while (low < threshold) {
            product = uint64_t(NextUInt32()) * range;
            low = uint32_t(product);
        }
    }
    return uint32_t(product >> 32);
}

int32_t SeededRandom::Next(int32_t n) {
    // Returns without consuming a draw, and keeps zero out of Bounded's modulo.
    if (n <= 0) {
        return 0;
    }
    return int32_t(Bounded(uint32_t(n)));
}

int32_t SeededRandom::Next(int32_t a, int32_t b) {
    if (b <= a) {
        return a;
    }
    // The 64-bit difference cannot overflow, and even the widest span, 4294967295, fits uint32_t.
    const auto range = uint32_t(int64_t(b) - int64_t(a));
    return int32_t(int64_t(a) + Bounded(range));
}

double SeededRandom::NextDouble() {
    // 53 random bits scaled into [0, 1).
    return double(NextUInt64() >> 11) * 0x1.0p-53;
}

TimeSeededRandom::TimeSeededRandom() : _inner(EntropySeed()) {}

std::string NewRandomIdHex() {
    static constexpr char Digits[] = "0123456789abcdef";
    std::random_device device;
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word) {
        const uint32_t bits = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            text[size_t(word) * 8 + size_t(nibble)] = Digits[(bits >> (28 - 4 * nibble)) & 0xF];
        }
    }
    return text;
}

} // namespace Quorvane::Foundation
