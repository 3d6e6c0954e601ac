// The file operations whose form differs from one system to another: what
// a file is replaced and read with (see experiment/output_file.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <variant>

namespace rwdemo {

// Makes APath as a new, empty file, or fails (file_exists) when anything is
// there already: a name no one else has taken.
[[nodiscard]] std::error_code CreateNewFile(const std::filesystem::path& APath);

// Writes APath's data through to the disk, so that a rename over an older
// file cannot leave an empty one after a crash.
[[nodiscard]] std::error_code SyncFile(const std::filesystem::path& APath);

// Writes the entries of the folder AFolder (a rename in it) through to the
// disk. Windows has no such call; MoveFileEx writes through instead.
[[nodiscard]] std::error_code SyncFolder(const std::filesystem::path& AFolder);

// Whether this process may write to APath, which exists, without opening it:
// opening a FIFO for writing waits for a reader.
[[nodiscard]] std::error_code CheckWritable(const std::filesystem::path& APath);

// Whether APath is the very file that this process's standard output is (the
// same device and inode): two outputs would mix into it.
[[nodiscard]] bool IsStandardOutput(const std::filesystem::path& APath);

// Removes APath without allocating or locking: safe in a signal handler.
void RemoveFileNow(const std::filesystem::path::value_type* APath) noexcept;

// A file opened to be read to its end: a regular file, or standard input
// (named "-", or by a path to the file that standard input is). Never waits
// to open: a FIFO or a device that is not standard input is refused.
class TInputFile {
 public:
  // The file, or why it cannot be read, in the system's words.
  [[nodiscard]] static std::variant<TInputFile, std::string> Open(const std::string& APath);

  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;
  TInputFile(TInputFile&& AOther) noexcept;
  TInputFile& operator=(TInputFile&&) = delete;
  ~TInputFile();

  // Reads up to ABuffer's size; 0 at the end. Throws std::system_error.
  std::size_t Read(std::span<char> ABuffer);

 private:
  explicit TInputFile(int AHandle, bool AOwned) : FHandle(AHandle), FOwned(AOwned) {}

  int FHandle;
  bool FOwned;
};

}  // namespace rwdemo
