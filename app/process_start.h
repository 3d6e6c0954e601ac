// What the process sets up before any mode runs: first of all, before even
// the command line's answers are written, SIGPIPE and SIGXFSZ ignored (a
// dead pipe or a file-size limit fails a write, which is then reported,
// instead of killing); then standard descriptors that are what they claim
// (a closed one opened on /dev/null, so that no socket takes its number and
// gets the toolkit's warnings), one malloc arena (a
// thread's own takes 64 MB of address space; the workers allocate nothing
// while they run), and checks that the descriptors and the address space a
// start needs are there. A start that runs out of address space midway may
// crash inside the libraries; refused beforehand, it ends with one line.
#pragma once

#include <cstdint>
#include <string>

namespace rwdemo {

// The descriptors the program and its toolkit open at start-up, with room.
inline constexpr long kDescriptorsNeeded = 32;

// The address space each mode's start needs, in MiB: the largest peak
// measured on the tested systems (VmPeak; docs/RELIABILITY.md), with about
// half as much again for other systems' libraries.
inline constexpr std::uint64_t kWindowAddressSpaceMiB = 160;
inline constexpr std::uint64_t kLabAddressSpaceMiB = 176;
inline constexpr std::uint64_t kExperimentAddressSpaceMiB = 112;
inline constexpr std::uint64_t kStepAddressSpaceMiB = 256;
inline constexpr std::uint64_t kSearchAddressSpaceMiB = 176;

// One line naming the limit and the need when the address-space limit
// ALimitBytes is below ANeededMiB, or an empty string.
std::string AddressSpaceShortageMessage(std::uint64_t ALimitBytes, std::uint64_t ANeededMiB);

// One line naming the limit when fewer than kDescriptorsNeeded descriptor
// numbers are free below it (ALimit: the soft limit, AFree: the free numbers
// below it), or an empty string.
std::string DescriptorShortageMessage(long ALimit, long AFree);

// Ignores SIGPIPE and SIGXFSZ: before anything is written.
void IgnoreWriteSignals();

// The rest of the above, for a mode that needs AAddressSpaceMiB, before anything
// opens a descriptor or starts a thread. Returns one line saying why the
// program cannot go on (/dev/null cannot be opened, too few descriptors, too
// little address space), or an empty string.
std::string SetUpProcess(std::uint64_t AAddressSpaceMiB);

}  // namespace rwdemo
