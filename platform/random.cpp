#include "platform/random.h"

#include <array>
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

constexpr std::uint64_t RotateLeft(std::uint64_t AValue, unsigned AShift) {
  return (AValue << AShift) | (AValue >> (64U - AShift));
}

// xoshiro256** by Blackman and Vigna: small, fast and statistically sound.
class TXoshiro256 {
 public:
  explicit TXoshiro256(std::uint64_t ASeed) {
    for (auto& word : FState) {
      word = SplitMix64(ASeed);
    }
  }

  std::uint64_t Next() {
    const std::uint64_t result = RotateLeft(FState[1] * 5U, 7U) * 9U;
    const std::uint64_t t = FState[1] << 17U;
    FState[2] ^= FState[0];
    FState[3] ^= FState[1];
    FState[1] ^= FState[2];
    FState[0] ^= FState[3];
    FState[2] ^= t;
    FState[3] = RotateLeft(FState[3], 45U);
    return result;
  }

 private:
  std::array<std::uint64_t, 4> FState{};
};

std::once_flag gSeedOnce;
std::uint64_t gRunSeed = 0;  // written once under gSeedOnce
std::atomic<std::uint64_t> gNextStream{0};

TXoshiro256 MakeThreadGenerator() {
  std::uint64_t mix = RandomSeed() ^ (gNextStream.fetch_add(1) * 0xd1b54a32d192ed03ULL);
  return TXoshiro256(SplitMix64(mix));
}

std::uint32_t NextWord() {
  thread_local TXoshiro256 generator = MakeThreadGenerator();
  return static_cast<std::uint32_t>(generator.Next() >> 32U);
}

}  // namespace

void Randomize() {
  std::call_once(gSeedOnce, [] {
    gRunSeed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
  });
}

std::uint64_t RandomSeed() {
  Randomize();
  return gRunSeed;
}

std::int32_t RandomRange(std::int32_t AFrom, std::int32_t ATo) {
  if (AFrom >= ATo) {
    throw std::invalid_argument("RandomRange needs AFrom < ATo");
  }
  const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(ATo) - AFrom);
  // Lemire: multiply into 64 bits, keep the high word, and redraw the few low
  // words that would favour some results.
  std::uint64_t product = std::uint64_t{NextWord()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0U - range) % range;
    while (low < threshold) {
      product = std::uint64_t{NextWord()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::int32_t>(AFrom + static_cast<std::int64_t>(product >> 32U));
}

}  // namespace rwdemo
