// The new files being written right now, each beside the file it is to
// replace. A signal that ends the process removes them first, so that what
// is left is the user's old file, and no half-written new one beside it.
#pragma once

#include <filesystem>

namespace rwdemo {

// Registers APath for as long as it lives. Up to four at once; a fifth is
// not registered (and is then removed only by its writer).
class TFileInProgress {
 public:
  explicit TFileInProgress(const std::filesystem::path& APath);
  TFileInProgress(const TFileInProgress&) = delete;
  TFileInProgress& operator=(const TFileInProgress&) = delete;
  TFileInProgress(TFileInProgress&&) = delete;
  TFileInProgress& operator=(TFileInProgress&&) = delete;
  ~TFileInProgress();

 private:
  int FSlot = -1;
};

// Removes every registered file. Safe in a signal handler: no allocation,
// no lock.
void RemoveFilesInProgress() noexcept;

}  // namespace rwdemo
