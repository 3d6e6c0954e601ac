// Pseudo-random range draws, safe from any number of threads at once.
//
// One seed is taken per run from the high-resolution clock, so every run draws
// different values. Each thread draws from its own xoshiro256** generator,
// seeded from the run's seed and the order in which threads first draw, so no
// lock is taken and no two threads share a stream.
#pragma once

#include <cstdint>

namespace rwdemo {

// Takes the run's seed from the clock. Call once at start-up, before the first
// draw; a draw made earlier takes the seed itself, and later calls change
// nothing.
void Randomize();

// The seed this run draws from (taken now if it was not yet).
std::uint64_t RandomSeed();

// An integer r with AFrom <= r < ATo, every value equally likely (Lemire's
// unbiased bounded draw). Throws std::invalid_argument unless AFrom < ATo.
std::int32_t RandomRange(std::int32_t AFrom, std::int32_t ATo);

}  // namespace rwdemo
