// Pseudo-random range draws, safe from any number of threads at once.
//
// One seed is taken per run from the high-resolution clock, so every run draws
// different values. Each thread draws from its own xoshiro256** generator,
// seeded from the run's seed and the order in which threads first draw, so no
// lock is taken and no two threads share a stream.
//
// RandomRange is inline: the writer draws 10000 values while it holds the
// store's write lock, and a call per draw into another unit cost more than the
// draw itself.
#pragma once

#include <array>
#include <cstdint>

namespace rwdemo {

// Takes the run's seed from the clock. Call once at start-up, before the first
// draw; a draw made earlier takes the seed itself, and later calls change
// nothing.
void Randomize();

// The seed this run draws from (taken now if it was not yet).
std::uint64_t RandomSeed();

namespace random_internal {

__extension__ using TUint128 = unsigned __int128;

// xoshiro256** by Blackman and Vigna: small, fast and statistically sound.
// All zeros means "not seeded yet": the generator never reaches that state
// from any other.
class TXoshiro256 {
 public:
  [[nodiscard]] bool IsSeeded() const noexcept {
    return (FState[0] | FState[1] | FState[2] | FState[3]) != 0;
  }

  void Seed(const std::array<std::uint64_t, 4>& AState) noexcept { FState = AState; }

  std::uint64_t Next() noexcept {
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
  static constexpr std::uint64_t RotateLeft(std::uint64_t AValue, unsigned AShift) noexcept {
    return (AValue << AShift) | (AValue >> (64U - AShift));
  }

  std::array<std::uint64_t, 4> FState{};
};

// The calling thread's generator. Constant-initialised, so reaching it costs
// no guard check.
inline thread_local constinit TXoshiro256 tGenerator{};

// Seeds the calling thread's generator on its first draw.
void SeedThisThread();

[[noreturn]] void ThrowEmptyRange();

}  // namespace random_internal

// A run of draws on one thread, such as one pass of a worker: it works on a
// copy of the thread's generator, which a loop keeps in registers, and puts
// the copy back when it goes. While one lives, its thread draws only through
// it (another draw would be repeated by it).
class TRandomDraws {
 public:
  TRandomDraws() : FGenerator(random_internal::tGenerator) {
    if (!FGenerator.IsSeeded()) [[unlikely]] {
      random_internal::SeedThisThread();
      FGenerator = random_internal::tGenerator;
    }
  }
  TRandomDraws(const TRandomDraws&) = delete;
  TRandomDraws& operator=(const TRandomDraws&) = delete;
  TRandomDraws(TRandomDraws&&) = delete;
  TRandomDraws& operator=(TRandomDraws&&) = delete;
  ~TRandomDraws() { random_internal::tGenerator = FGenerator; }

  // An integer r with AFrom <= r < ATo, every value equally likely (Lemire's
  // unbiased bounded draw). Throws std::invalid_argument unless AFrom < ATo.
  std::int32_t Range(std::int32_t AFrom, std::int32_t ATo) {
    using random_internal::TUint128;
    if (AFrom >= ATo) [[unlikely]] {
      random_internal::ThrowEmptyRange();
    }
    const auto range = static_cast<std::uint64_t>(std::int64_t{ATo} - AFrom);
    // Multiply a 64-bit word by the range into 128 bits and keep the high
    // word; redraw the rare low words that would favour some results.
    TUint128 product = TUint128{FGenerator.Next()} * range;
    auto low = static_cast<std::uint64_t>(product);
    if (low < range) [[unlikely]] {
      const std::uint64_t threshold = (0U - range) % range;
      while (low < threshold) {
        product = TUint128{FGenerator.Next()} * range;
        low = static_cast<std::uint64_t>(product);
      }
    }
    return static_cast<std::int32_t>(AFrom + static_cast<std::int64_t>(product >> 64U));
  }

 private:
  random_internal::TXoshiro256 FGenerator;
};

// One draw: an integer r with AFrom <= r < ATo, every value equally likely.
// Throws std::invalid_argument unless AFrom < ATo.
inline std::int32_t RandomRange(std::int32_t AFrom, std::int32_t ATo) {
  TRandomDraws draws;
  return draws.Range(AFrom, ATo);
}

}  // namespace rwdemo
