// The one random generator of a running game. Seeded once, from the clock at
// start-up or from --seed; every dice roll and every uniform draw comes from it,
// so a seeded session replays exactly.
#pragma once

#include <cstdint>
#include <random>

namespace zar {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    // Restarts the sequence from the given seed.
    void Seed(uint64_t seed) {
        seed_ = seed;
        gen_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    }
    uint64_t seed() const { return seed_; }

    // One uniform draw in [0, 1), in single precision (24 random bits).
    float Rnd() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

    // A seed taken from the clock, for a game started without --seed.
    static uint64_t ClockSeed();

private:
    std::mt19937 gen_;
    uint64_t seed_ = 0;
};

}  // namespace zar
