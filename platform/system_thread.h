// TSystemThread: a thread of the system, started with a stack of a given
// size, joined once.
//
// std::thread takes the system's default stack: 8 MiB of address space on
// Linux (the stack limit), 1 MiB on Windows, for a worker that needs a few
// KiB. Eleven workers then reserve 88 MiB on Linux, which a program under an
// address-space limit cannot spare. The start sits in one file per system:
// pthread attributes on Linux, the stack argument of the thread start on
// Windows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rwdemo {

class TSystemThread {
 public:
  using TBody = void (*)(void* AArgument);

  // Starts ABody(AArgument) on a new thread whose stack reserves AStackSize
  // bytes (rounded up to what the system accepts). Throws std::system_error
  // with the system's reason (resource_unavailable_try_again when it is short
  // of threads or memory) and starts nothing.
  TSystemThread(TBody ABody, void* AArgument, std::size_t AStackSize);
  TSystemThread(const TSystemThread&) = delete;
  TSystemThread& operator=(const TSystemThread&) = delete;
  TSystemThread(TSystemThread&&) = delete;
  TSystemThread& operator=(TSystemThread&&) = delete;
  // A thread that was never joined ends the program, as std::thread's does:
  // its body may still use what its owner is about to free.
  ~TSystemThread();

  [[nodiscard]] bool Joinable() const noexcept { return FJoinable; }
  // Returns once the body has returned; at once after the first time. Not
  // from the thread itself.
  void Join();

 private:
  // The new thread's entry: runs FBody(FArgument) of the object at ASelf,
  // which cannot move and outlives the thread.
  static void Enter(TSystemThread& ASelf) { ASelf.FBody(ASelf.FArgument); }

  const TBody FBody;
  void* const FArgument;
  // The pthread_t on Linux, the thread's HANDLE on Windows.
  std::uintptr_t FHandle = 0;
  bool FJoinable = false;
};

}  // namespace rwdemo
