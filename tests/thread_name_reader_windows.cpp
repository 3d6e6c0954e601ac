#include <windows.h>

#include "tests/thread_name_reader.h"

namespace rwdemo::test {

namespace {

using TGetThreadDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);

// Looked up as the program looks up its setter: older Windows lack both.
TGetThreadDescription LookUpGetThreadDescription() {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  return kernel == nullptr ? nullptr
                           : reinterpret_cast<TGetThreadDescription>(reinterpret_cast<void (*)()>(
                                 ::GetProcAddress(kernel, "GetThreadDescription")));
}

}  // namespace

std::string ReadThreadName(TThreadID AThreadID) {
  static const TGetThreadDescription getDescription = LookUpGetThreadDescription();
  if (getDescription == nullptr) {
    return {};
  }
  const HANDLE thread =
      ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(AThreadID));
  if (thread == nullptr) {
    return {};
  }
  PWSTR description = nullptr;
  std::string name;
  if (SUCCEEDED(getDescription(thread, &description)) && description != nullptr) {
    // Back from UTF-16 to the program's UTF-8.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, description, -1, nullptr, 0, nullptr, nullptr);
    if (length > 1) {
      name.resize(static_cast<std::size_t>(length - 1));
      ::WideCharToMultiByte(CP_UTF8, 0, description, -1, name.data(), length, nullptr, nullptr);
    }
    ::LocalFree(description);
  }
  ::CloseHandle(thread);
  return name;
}

}  // namespace rwdemo::test
