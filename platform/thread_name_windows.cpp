// Windows: SetThreadDescription, looked up at run time, since Windows
// versions before 10 (1607) lack it; there the names are simply not set.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/thread_name.h"

namespace rwdemo {

namespace {

using TSetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);

TSetThreadDescription LookUpSetThreadDescription() {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) {
    return nullptr;
  }
  // GetProcAddress returns a generic function pointer; the cast through
  // void(*)() keeps GCC's -Wcast-function-type quiet.
  return reinterpret_cast<TSetThreadDescription>(
      reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "SetThreadDescription")));
}

// Windows names are UTF-16; the program's are UTF-8.
std::wstring Widen(std::string_view AText) {
  const int size = static_cast<int>(AText.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, AText.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, AText.data(), size, wide.data(), length);
  return wide;
}

struct TCloseHandle {
  void operator()(HANDLE AHandle) const { ::CloseHandle(AHandle); }
};
using TThreadHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, TCloseHandle>;

}  // namespace

TThreadID GetCurrentThreadId() { return static_cast<TThreadID>(::GetCurrentThreadId()); }

void NameThreadForDebugging(std::string_view AThreadName, TThreadID AThreadID) {
  static const TSetThreadDescription setDescription = LookUpSetThreadDescription();
  if (setDescription == nullptr || AThreadID <= 0) {
    return;
  }
  const TThreadHandle thread(
      ::OpenThread(THREAD_SET_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(AThreadID)));
  if (thread == nullptr) {
    return;
  }
  const std::wstring name = Widen(AThreadName.substr(0, kMaxThreadNameLength));
  setDescription(thread.get(), name.c_str());
}

}  // namespace rwdemo
