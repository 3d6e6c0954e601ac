// Windows: the file operations on handles and the C runtime's descriptors.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "platform/files.h"

namespace rwdemo {

namespace {

// For Win32 calls only: the C runtime's functions below report through errno, which needs the
// generic category instead.
std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

struct THandleCloser {
  void operator()(HANDLE AHandle) const { ::CloseHandle(AHandle); }
};
using TUniqueHandle = std::unique_ptr<void, THandleCloser>;

TUniqueHandle OpenHandle(const std::filesystem::path& APath, DWORD AAccess, DWORD ACreation) {
  HANDLE handle =
      ::CreateFileW(APath.c_str(), AAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, ACreation, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW signals failure with INVALID_HANDLE_VALUE, which is not null. Turning it into null
  // makes the pointer's own test work and keeps the closer from running on it.
  return TUniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

std::error_code CreateNewFile(const std::filesystem::path& APath) {
  return OpenHandle(APath, GENERIC_WRITE, CREATE_NEW) ? std::error_code() : LastError();
}

std::error_code SyncFile(const std::filesystem::path& APath) {
  // FlushFileBuffers requires a handle with write access, so opening for reading would not do
  // here.
  const TUniqueHandle file = OpenHandle(APath, GENERIC_WRITE, OPEN_EXISTING);
  if (!file) {
    return LastError();
  }
  return ::FlushFileBuffers(file.get()) ? std::error_code() : LastError();
}

// Reports success without touching the folder, so callers need no case for this system.
std::error_code SyncFolder(const std::filesystem::path& /*AFolder*/) { return {}; }

std::error_code CheckWritable(const std::filesystem::path& APath) {
  constexpr int kWrite = 2;
  return ::_waccess(APath.c_str(), kWrite) == 0 ? std::error_code()
                                                : std::error_code(errno, std::generic_category());
}

bool IsStandardOutput(const std::filesystem::path& APath) {
  // Access 0 asks for neither reading nor writing, which is enough to query the file's identity.
  const TUniqueHandle file = OpenHandle(APath, 0, OPEN_EXISTING);
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION other{};
  // A file is identified by its volume's serial number and both halves of its index. If the file
  // cannot be opened or either query fails, the answer is false.
  return file && ::GetFileInformationByHandle(file.get(), &one) &&
         ::GetFileInformationByHandle(::GetStdHandle(STD_OUTPUT_HANDLE), &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

void RemoveFileNow(const wchar_t* APath) noexcept { ::DeleteFileW(APath); }

std::variant<TInputFile, std::string> TInputFile::Open(const std::string& APath) {
  // Binary mode keeps the runtime from turning CR LF into LF and from taking Ctrl-Z as the end.
  // The descriptor is not owned, so it stays open afterwards.
  if (APath == "-") {
    ::_setmode(0, _O_BINARY);
    return TInputFile(0, false);
  }
  std::error_code error;
  const std::filesystem::path path(APath);
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) {
    return error.message();
  }
  if (std::filesystem::is_directory(status)) {
    return std::generic_category().message(EISDIR);
  }
  // The type is tested by path before opening, so a device or pipe found here is refused without
  // being opened.
  if (!std::filesystem::is_regular_file(status)) {
    return "not a regular file (a pipe is read only as standard input)";
  }
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    return std::generic_category().message(errno);
  }
  return TInputFile(fd, true);
}

// The source is left with -1, so its destructor closes nothing.
TInputFile::TInputFile(TInputFile&& AOther) noexcept
    : FHandle(std::exchange(AOther.FHandle, -1)), FOwned(AOther.FOwned) {}

TInputFile::~TInputFile() {
  if (FOwned && FHandle >= 0) {
    ::_close(FHandle);
  }
}

std::size_t TInputFile::Read(std::span<char> ABuffer) {
  const int count = ::_read(FHandle, ABuffer.data(), static_cast<unsigned>(ABuffer.size()));
  if (count < 0) {
    throw std::system_error(errno, std::generic_category());
  }
  return static_cast<std::size_t>(count);
}

}  // namespace rwdemo
