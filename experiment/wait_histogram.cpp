/*
 * Counts waits in buckets that widen with the wait, and reads percentiles back from the counts.
 * Highest undoes Bucket, up to the bucket's width, so the two must change together. Threads add to
 * the atomic histogram; Counts copies it, and subtracting and ranking work on the plain copy.
 */
#include "experiment/wait_histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rwdemo {

namespace {

constexpr std::int64_t kExactBelow = std::int64_t{1} << TWaitCounts::kExactBelowLog2;
constexpr std::int32_t kSubBucketsLog2 = TWaitCounts::kStepsLog2;
constexpr std::int64_t kSubBuckets = std::int64_t{1} << kSubBucketsLog2;

// The longest wait bucket AIndex holds, in ns.
std::int64_t Highest(std::size_t AIndex) {
  const auto index = static_cast<std::int64_t>(AIndex);
  if (index < kExactBelow) {
    return index;
  }
  // Bucket 164: above is 36 and shift 0 + 7 - 6 = 1, so end is (64 + 36 + 1) << 1 = 202 and the
  // longest wait 201.
  const std::int64_t above = index - kExactBelow;
  const std::int64_t shift = above / kSubBuckets + TWaitCounts::kExactBelowLog2 - kSubBucketsLog2;
  // Unsigned: the last bucket ends at 2^63 - 1.
  const auto end = static_cast<std::uint64_t>(kSubBuckets + above % kSubBuckets + 1)
                   << static_cast<std::uint64_t>(shift);
  return static_cast<std::int64_t>(end - 1);
}

}  // namespace

std::size_t TWaitCounts::Bucket(std::int64_t ANanoseconds) noexcept {
  if (ANanoseconds < kExactBelow) {
    // A negative wait counts as 0, which keeps the index inside the array.
    return static_cast<std::size_t>(std::max<std::int64_t>(ANanoseconds, 0));
  }
  // 200 ns: log2 is 7 and shift 1, so sub is 100 - 64 = 36 and the bucket 128 + 0 + 36 = 164.
  const auto value = static_cast<std::uint64_t>(ANanoseconds);
  const auto log2 = static_cast<std::int32_t>(std::bit_width(value)) - 1;
  const std::int32_t shift = log2 - kSubBucketsLog2;
  const std::uint64_t sub = (value >> static_cast<std::uint32_t>(shift)) - kSubBuckets;
  return static_cast<std::size_t>(kExactBelow) +
         static_cast<std::size_t>(log2 - kExactBelowLog2) * kSubBuckets +
         static_cast<std::size_t>(sub);
}

TWaitCounts TWaitCounts::Since(const TWaitCounts& ABefore) const noexcept {
  TWaitCounts since;
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    // Stops at 0 where ABefore has the larger count, as the unsigned difference would wrap.
    since.FCounts[bucket] = FCounts[bucket] - std::min(FCounts[bucket], ABefore.FCounts[bucket]);
  }
  return since;
}

std::uint64_t TWaitCounts::Total() const noexcept {
  std::uint64_t total = 0;
  for (const std::uint64_t count : FCounts) {
    total += count;
  }
  return total;
}

std::int64_t TWaitCounts::Percentile(double APercent) const noexcept {
  const std::uint64_t total = Total();
  if (total == 0) {
    return 0;
  }
  // The median of 5 waits has rank ceil(2.5) = 3; the lower bound gives 0 percent rank 1.
  const auto rank = std::clamp<std::uint64_t>(
      static_cast<std::uint64_t>(std::ceil(APercent / 100.0 * static_cast<double>(total))), 1,
      total);
  std::uint64_t seen = 0;
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    seen += FCounts[bucket];
    if (seen >= rank) {
      return Highest(bucket);
    }
  }
  return Highest(kBuckets - 1);
}

void TWaitHistogram::Add(std::int64_t ANanoseconds) noexcept {
  std::int64_t longest = FLongest.load(std::memory_order_relaxed);
  // A failed exchange reloads longest, so the loop also ends once another thread has stored a wait
  // as long.
  while (ANanoseconds > longest &&
         !FLongest.compare_exchange_weak(longest, ANanoseconds, std::memory_order_relaxed)) {
  }
  // Release: a copy of the counts that holds this wait also sees what came
  // before it, the longest raised and the wait's ask cleared by the lab.
  FCounts[TWaitCounts::Bucket(ANanoseconds)].fetch_add(1, std::memory_order_release);
}

TWaitCounts TWaitHistogram::Counts() const noexcept {
  TWaitCounts counts;
  for (std::size_t bucket = 0; bucket < TWaitCounts::kBuckets; ++bucket) {
    counts.FCounts[bucket] = FCounts[bucket].load(std::memory_order_acquire);
  }
  return counts;
}

std::int64_t TWaitHistogram::TakeLongest() noexcept {
  // One atomic step, so that a wait raised between a read and a reset is not lost.
  return FLongest.exchange(0, std::memory_order_relaxed);
}

}  // namespace rwdemo
