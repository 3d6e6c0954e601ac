/*
 * Gives each drawing thread's generator its starting state. SeedThisThread combines the run's
 * clock seed, taken once, with a stream number and stretches the result into four words through
 * SplitMix64.
 */
#include "platform/random.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>

namespace rwdemo {

namespace {

std::uint64_t SplitMix64(std::uint64_t& AState) {
  std::uint64_t z = (AState += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31U);
}

std::once_flag gSeedOnce;
std::uint64_t gRunSeed = 0;  // written once under gSeedOnce
std::atomic<std::uint64_t> gNextStream{0};

}  // namespace

void Randomize() {
  std::call_once(gSeedOnce, [] {
    gRunSeed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
  });
}

std::uint64_t RandomSeed() {
  // call_once also makes the seed's write visible to every caller that returns, so the plain read
  // below cannot race.
  Randomize();
  return gRunSeed;
}

namespace random_internal {

void SeedThisThread() {
  // An odd multiplier is invertible modulo 2^64, so different stream numbers give different mixes;
  // number 0 leaves the seed unchanged.
  std::uint64_t mix = RandomSeed() ^ (gNextStream.fetch_add(1) * 0xd1b54a32d192ed03ULL);
  std::array<std::uint64_t, 4> state{};
  while ((state[0] | state[1] | state[2] | state[3]) == 0) {  // all zeros is no generator
    for (std::uint64_t& word : state) {
      word = SplitMix64(mix);
    }
  }
  tGenerator.Seed(state);
}

void ThrowEmptyRange() { throw std::invalid_argument("RandomRange needs AFrom < ATo"); }

}  // namespace random_internal

}  // namespace rwdemo
