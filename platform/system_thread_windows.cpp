// Windows: _beginthreadex with the stack size as a reservation, so that the
// size bounds the address space taken rather than the memory committed.
// _beginthreadex rather than CreateThread, so that the C runtime is set up
// for the new thread.
#include <process.h>
#include <windows.h>

#include <cerrno>
#include <system_error>

#include "platform/system_thread.h"

namespace rwdemo {

TSystemThread::TSystemThread(TBody ABody, void* AArgument, std::size_t AStackSize)
    : FBody(ABody), FArgument(AArgument) {
  const std::uintptr_t thread = ::_beginthreadex(
      nullptr, static_cast<unsigned>(AStackSize),
      [](void* ASelf) -> unsigned {
        Enter(*static_cast<TSystemThread*>(ASelf));
        return 0;
      },
      this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) {
    // errno says why: EAGAIN for too many threads, ENOMEM, EACCES.
    throw std::system_error(errno, std::generic_category());
  }
  FHandle = thread;
  FJoinable = true;
}

void TSystemThread::Join() {
  if (!FJoinable) {
    return;
  }
  const auto handle = reinterpret_cast<HANDLE>(FHandle);  // NOLINT(performance-no-int-to-ptr)
  if (::WaitForSingleObject(handle, INFINITE) != WAIT_OBJECT_0) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "WaitForSingleObject");
  }
  ::CloseHandle(handle);
  FJoinable = false;
}

}  // namespace rwdemo
