// TLatencyHistogram: counts of nanosecond waits in log-linear buckets.
//
// A reader passing back to back makes millions of waits per run: keeping each
// one would cost more memory and time than the run measures. The buckets keep
// 64 steps per power of two (under 1.6 % error), and the largest wait exactly.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace rwdemo::bench {

class TLatencyHistogram {
 public:
  void Add(std::uint64_t ANanoseconds) {
    ++FCounts[BucketOf(ANanoseconds)];
    ++FTotal;
    FMax = std::max(FMax, ANanoseconds);
  }

  void Merge(const TLatencyHistogram& AOther) {
    for (std::size_t i = 0; i < kBuckets; ++i) {
      FCounts[i] += AOther.FCounts[i];
    }
    FTotal += AOther.FTotal;
    FMax = std::max(FMax, AOther.FMax);
  }

  [[nodiscard]] std::uint64_t Count() const { return FTotal; }
  [[nodiscard]] std::uint64_t Max() const { return FMax; }

  // The smallest bucket bound that at least AQuantile of the waits stay at or
  // under (nearest rank); 0 when empty.
  [[nodiscard]] std::uint64_t Percentile(double AQuantile) const {
    if (FTotal == 0) {
      return 0;
    }
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(AQuantile * static_cast<double>(FTotal) + 0.999999));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
      seen += FCounts[i];
      if (seen >= rank) {
        return std::min(UpperBoundOf(i), FMax);
      }
    }
    return FMax;
  }

 private:
  static constexpr unsigned kSubBits = 6;
  static constexpr std::uint64_t kSubCount = std::uint64_t{1} << kSubBits;
  static constexpr std::size_t kBuckets = (64 - kSubBits + 1) * kSubCount;

  static std::size_t BucketOf(std::uint64_t AValue) {
    if (AValue < kSubCount) {
      return static_cast<std::size_t>(AValue);
    }
    const auto octave = static_cast<unsigned>(std::bit_width(AValue)) - 1;  // >= kSubBits
    const unsigned shift = octave - kSubBits;
    return static_cast<std::size_t>((shift + 1) * kSubCount + ((AValue >> shift) - kSubCount));
  }

  // The largest value that falls in bucket AIndex.
  static std::uint64_t UpperBoundOf(std::size_t AIndex) {
    if (AIndex < kSubCount) {
      return AIndex;
    }
    const auto shift = static_cast<unsigned>(AIndex / kSubCount - 1);
    const std::uint64_t mantissa = kSubCount + AIndex % kSubCount;
    return ((mantissa + 1) << shift) - 1;
  }

  std::array<std::uint64_t, kBuckets> FCounts{};
  std::uint64_t FTotal = 0;
  std::uint64_t FMax = 0;
};

}  // namespace rwdemo::bench
