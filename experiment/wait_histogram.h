// TWaitHistogram: every wait for the lock, counted where it ends, in a fixed
// set of buckets of atomics, so that no wait is ever dropped and recording
// one never allocates or waits. TWaitCounts: a copy of the counts, which the
// figures subtract, add the waits still open to, and read percentiles from.
//
// Precision: a wait under 128 ns has a bucket of its own; above, each power
// of two is cut into 64 buckets, and a percentile is read as the longest
// wait its bucket holds: never below the wait it stands for, and at most
// 1/64 (1.6 %) above. The longest wait is kept exactly besides, and caps
// every percentile, so that a single wait reads the same in each.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rwdemo {

class TWaitCounts {
 public:
  // A bucket for each wait under 2^7 ns; 2^6 for each power of two above,
  // up to 2^63 ns.
  static constexpr std::int32_t kExactBelowLog2 = 7;
  static constexpr std::int32_t kStepsLog2 = 6;
  static constexpr std::size_t kBuckets =
      (std::size_t{1} << kExactBelowLog2) + (63 - kExactBelowLog2) * (std::size_t{1} << kStepsLog2);

  [[nodiscard]] static std::size_t Bucket(std::int64_t ANanoseconds) noexcept;

  void Add(std::int64_t ANanoseconds) noexcept { ++FCounts[Bucket(ANanoseconds)]; }
  // The waits counted here but not in ABefore, an earlier copy of the same
  // histogram.
  [[nodiscard]] TWaitCounts Since(const TWaitCounts& ABefore) const noexcept;
  [[nodiscard]] std::uint64_t Total() const noexcept;
  // The nearest-rank APercent percentile, in ns, as the longest wait its
  // bucket holds; 0 when there is no wait.
  [[nodiscard]] std::int64_t Percentile(double APercent) const noexcept;

 private:
  friend class TWaitHistogram;
  std::array<std::uint64_t, kBuckets> FCounts{};
};

class TWaitHistogram {
 public:
  TWaitHistogram() = default;
  TWaitHistogram(const TWaitHistogram&) = delete;
  TWaitHistogram& operator=(const TWaitHistogram&) = delete;
  TWaitHistogram(TWaitHistogram&&) = delete;
  TWaitHistogram& operator=(TWaitHistogram&&) = delete;
  ~TWaitHistogram() = default;

  // Any thread, at once: the longest raised, then the wait counted.
  void Add(std::int64_t ANanoseconds) noexcept;
  // Every wait added so far; each bucket read on its own, so a wait added
  // meanwhile is either in this copy or in the next one. A longest taken
  // after it covers every wait in it.
  [[nodiscard]] TWaitCounts Counts() const noexcept;
  // The longest wait added since the last call; takes it. One consumer.
  [[nodiscard]] std::int64_t TakeLongest() noexcept;

 private:
  std::array<std::atomic<std::uint64_t>, TWaitCounts::kBuckets> FCounts{};
  std::atomic<std::int64_t> FLongest{0};
};

}  // namespace rwdemo
