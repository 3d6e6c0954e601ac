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
    // The program's names are ASCII.
    for (const wchar_t* c = description; *c != L'\0'; ++c) {
      name.push_back(static_cast<char>(*c));
    }
    ::LocalFree(description);
  }
  ::CloseHandle(thread);
  return name;
}

}  // namespace rwdemo::test
