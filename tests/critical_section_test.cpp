/*
 * Two threads contend for one section to show exclusion, then a throw shows that unwinding
 * releases it.
 */
#include "platform/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

namespace rwdemo {
namespace {

TEST(CriticalSectionTest, ExcludesOtherThreads) {
  TCriticalSection section;
  long counter = 0;
  auto add = [&] {
    for (int i = 0; i < 20000; ++i) {
      // Taken afresh each pass, so the plain counter loses no increment: 2 x 20000 = 40000.
      const TCriticalSectionGuard guard(section);
      ++counter;
    }
  };
  std::thread other(add);
  add();
  other.join();
  EXPECT_EQ(counter, 40000);
}

TEST(CriticalSectionTest, GuardReleasesOnException) {
  TCriticalSection section;
  try {
    const TCriticalSectionGuard guard(section);
    throw std::runtime_error("pass failed");
  } catch (const std::runtime_error&) {
  }
  // Locks from another thread, since a recursive lock would readmit its owner.
  std::thread other([&] { const std::lock_guard guard(section); });
  other.join();  // would hang if the section were still held
}

}  // namespace
}  // namespace rwdemo
