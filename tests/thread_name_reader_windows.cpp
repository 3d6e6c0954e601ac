/*
 * Resolves the description getter at run time, opens the thread by its id and converts the text it
 * gets back. A failed lookup, open or query ends in an empty name. The two deleters release the
 * handle and the system's string on every return path.
 */
#include <windows.h>

#include <memory>
#include <type_traits>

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

struct TCloseHandle {
  void operator()(HANDLE AHandle) const { ::CloseHandle(AHandle); }
};
struct TLocalFree {
  void operator()(PWSTR AText) const { ::LocalFree(AText); }
};

}  // namespace

std::string ReadThreadName(TThreadID AThreadID) {
  // Looked up once, on the first call, and kept even when null.
  static const TGetThreadDescription getDescription = LookUpGetThreadDescription();
  if (getDescription == nullptr) {
    return {};
  }
  const std::unique_ptr<std::remove_pointer_t<HANDLE>, TCloseHandle> thread(
      ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(AThreadID)));
  if (thread == nullptr) {
    return {};
  }
  PWSTR raw = nullptr;
  if (FAILED(getDescription(thread.get(), &raw)) || raw == nullptr) {
    return {};
  }
  const std::unique_ptr<wchar_t, TLocalFree> description(raw);
  // Back from UTF-16 to the program's UTF-8.
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, description.get(), -1, nullptr, 0, nullptr, nullptr);
  // The length counts the terminator, because -1 converts it too: "Writer" gives 7, an empty
  // description 1, a failure 0.
  if (length <= 1) {
    return {};
  }
  // Six characters for a length of 7; the last byte written is the null at the string's own end.
  std::string name(static_cast<std::size_t>(length - 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, description.get(), -1, name.data(), length, nullptr, nullptr);
  return name;
}

}  // namespace rwdemo::test
