// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded randomness for the resource generator. Everything the generator
// draws comes from these functions, so one seed always gives the same bytes:
// no library distributions (their algorithms differ between standard
// libraries), no time, no thread identity.
#pragma once

#include <cstdint>

namespace resgen {

// splitmix64: one 64-bit state, full period, good enough for artwork.
inline uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A stateless hash of a lattice point and a seed, for noise lattices: 32-bit
// multiply-xorshift mixing, cheap enough to run several times per pixel.
inline uint32_t HashPoint(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x27D4EB2Du ^ uint32_t(y) * 0x165667B1u ^ seed * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() { return SplitMix64(state_); }
    // [0, 1) with 24 bits, exact in float.
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    // 0 .. n-1; the modulo bias is irrelevant for artwork.
    int below(int n) { return int((next() >> 33) % uint64_t(n)); }
    bool chance(float p) { return uniform() < p; }
    // Roughly normal (Irwin-Hall of four), mean 0, standard deviation 1.
    float normal() {
        const float s = uniform() + uniform() + uniform() + uniform();
        return (s - 2.0f) * 1.7320508f;
    }
    // A derived generator, so adding draws to one feature does not shift others.
    Rng fork(uint64_t salt) { return Rng(next() ^ (salt * 0x9E3779B97F4A7C15ull)); }

  private:
    uint64_t state_;
};

} // namespace resgen
