// Linux: the file operations on descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files.h"

namespace rwdemo {

namespace {

// Reads errno, so it has to be called before another call can change it.
std::error_code LastError() { return {errno, std::generic_category()}; }

// Opens APath with AFlags, fsyncs it and closes it.
std::error_code OpenAndSync(const std::filesystem::path& APath, int AFlags) {
  const int fd = ::open(APath.c_str(), AFlags | O_CLOEXEC);
  if (fd < 0) {
    return LastError();
  }
  std::error_code error;
  // A failed sync does not skip the close, and its error wins over one from closing.
  if (::fsync(fd) != 0) {
    error = LastError();
  }
  if (::close(fd) != 0 && !error) {
    error = LastError();
  }
  return error;
}

}  // namespace

std::error_code CreateNewFile(const std::filesystem::path& APath) {
  constexpr mode_t kEveryoneReadsAndWrites = 0666;  // less the umask, as any new file
  // O_EXCL makes the test for an existing name and the creation one step, so two processes cannot
  // both succeed. A symbolic link counts as existing, even one that leads nowhere.
  const int fd =
      ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kEveryoneReadsAndWrites);
  if (fd < 0) {
    return LastError();
  }
  return ::close(fd) == 0 ? std::error_code() : LastError();
}

std::error_code SyncFile(const std::filesystem::path& APath) {
  // Read-only is enough: what fsync writes does not depend on how it was opened.
  return OpenAndSync(APath, O_RDONLY);
}

std::error_code SyncFolder(const std::filesystem::path& AFolder) {
  return OpenAndSync(AFolder, O_RDONLY | O_DIRECTORY);
}

std::error_code CheckWritable(const std::filesystem::path& APath) {
  // AT_EACCESS checks with the effective user and group, the ones a real open uses; by default the
  // real ones would be checked.
  return ::faccessat(AT_FDCWD, APath.c_str(), W_OK, AT_EACCESS) == 0 ? std::error_code()
                                                                     : LastError();
}

bool IsStandardOutput(const std::filesystem::path& APath) {
  struct stat file {};
  struct stat output {};
  // stat follows symbolic links, so a link to the output file matches too. If either query fails,
  // the answer is false.
  return ::stat(APath.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

void RemoveFileNow(const char* APath) noexcept { ::unlink(APath); }

std::variant<TInputFile, std::string> TInputFile::Open(const std::string& APath) {
  struct stat input {};
  const bool haveInput = ::fstat(STDIN_FILENO, &input) == 0;
  if (APath == "-") {
    // Not owned, so the destructor leaves standard input open.
    return TInputFile(STDIN_FILENO, false);
  }
  // Not blocking: a FIFO with no writer would hold the open for ever.
  const int fd = ::open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return std::generic_category().message(errno);
  }
  // From here the object owns the descriptor, and each error return below closes it.
  TInputFile file(fd, true);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    return std::generic_category().message(errno);
  }
  if (S_ISDIR(opened.st_mode)) {
    return std::generic_category().message(EISDIR);
  }
  // A path such as /dev/stdin is recognised by device and inode, which lets a piped input through
  // the next test.
  const bool isInput = haveInput && opened.st_dev == input.st_dev && opened.st_ino == input.st_ino;
  if (!S_ISREG(opened.st_mode) && !isInput) {
    return "not a regular file (a pipe is read only as standard input)";
  }
  // The flag was needed only for opening. Left on, a read from an empty pipe would fail with
  // EAGAIN instead of waiting for data.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    return std::generic_category().message(errno);
  }
  return file;
}

// The source is left with -1, so only one of the two objects closes the descriptor.
TInputFile::TInputFile(TInputFile&& AOther) noexcept
    : FHandle(std::exchange(AOther.FHandle, -1)), FOwned(AOther.FOwned) {}

TInputFile::~TInputFile() {
  if (FOwned && FHandle >= 0) {
    ::close(FHandle);
  }
}

std::size_t TInputFile::Read(std::span<char> ABuffer) {
  for (;;) {
    const ssize_t count = ::read(FHandle, ABuffer.data(), ABuffer.size());
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    // A read interrupted by a signal before any data arrived is tried again.
    if (errno != EINTR) {
      throw std::system_error(LastError());
    }
  }
}

}  // namespace rwdemo
