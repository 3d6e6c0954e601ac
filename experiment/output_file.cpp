#include "experiment/output_file.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/files_in_progress.h"

namespace rwdemo {

namespace {

namespace fs = std::filesystem;

std::string Failure(const char* AWhat, const fs::path& APath, std::error_code AError) {
  return std::string("cannot ") + AWhat + " " + APath.string() + ": " +
         (AError ? AError.message() : "unknown error");
}

std::error_code LastErrorOr(std::errc AOtherwise) {
  return errno != 0 ? std::error_code(errno, std::generic_category())
                    : std::make_error_code(AOtherwise);
}

// The file APath names: the file a symbolic link leads to, so that the link
// stays a link, or APath itself.
fs::path RealTarget(const fs::path& APath) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(APath, error))) {
    if (fs::path real = fs::canonical(APath, error); !error) {
      return real;
    }
  }
  return APath;
}

fs::path FolderOf(const fs::path& APath) {
  fs::path folder = APath.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A name beside ATarget that no file is likely to have: hidden, and marked
// as ours.
fs::path NameBeside(const fs::path& ATarget) {
  static std::atomic<std::uint64_t> next{std::random_device{}()};
  fs::path name = ".";
  name += ATarget.filename();
  name += ".rwdemo-" + std::to_string(next.fetch_add(1)) + ".new";
  return FolderOf(ATarget) / name;
}

// A new, empty file beside its target, removed when it goes unless it took
// the target's place. Registered as in progress from before it exists, so
// that a close signal removes it.
class TNewFile {
 public:
  explicit TNewFile(const fs::path& ATarget) {
    constexpr int kTries = 16;
    for (int i = 0; i < kTries; ++i) {
      FPath = NameBeside(ATarget);
      FInProgress.emplace(FPath);
      FError = CreateNewFile(FPath);
      if (FError != std::errc::file_exists) {
        FMade = !FError;
        return;
      }
      FInProgress.reset();
    }
  }
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;
  TNewFile(TNewFile&&) = delete;
  TNewFile& operator=(TNewFile&&) = delete;
  ~TNewFile() {
    if (FMade) {
      std::error_code ignored;
      fs::remove(FPath, ignored);
    }
  }

  // Why it could not be made, or nothing.
  [[nodiscard]] std::error_code Error() const { return FError; }
  [[nodiscard]] const fs::path& Path() const { return FPath; }
  // It is the target's now: nothing to remove.
  void Placed() { FMade = false; }

 private:
  fs::path FPath;
  std::optional<TFileInProgress> FInProgress;
  std::error_code FError = std::make_error_code(std::errc::file_exists);
  bool FMade = false;
};

// AWrite's output into APath, which exists; what went wrong, or nothing.
std::error_code WriteInto(const fs::path& APath, std::ios::openmode AMode,
                          const std::function<void(std::ostream&)>& AWrite) {
  errno = 0;
  std::ofstream out(APath, std::ios::binary | AMode);
  if (!out) {
    return LastErrorOr(std::errc::io_error);
  }
  errno = 0;
  AWrite(out);
  out.flush();
  const std::error_code writeError = LastErrorOr(std::errc::io_error);
  const bool written = static_cast<bool>(out);
  out.close();
  return written && out ? std::error_code() : writeError;
}

// An existing file that is not a regular file: a device or a pipe.
bool IsSpecial(const fs::file_status& AStatus) {
  return fs::exists(AStatus) && !fs::is_regular_file(AStatus) && !fs::is_directory(AStatus);
}

}  // namespace

std::string TryOutputFile(const fs::path& APath) {
  const fs::path target = RealTarget(APath);
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (status.type() == fs::file_type::none) {
    return error.message();
  }
  if (fs::is_directory(status)) {
    return std::make_error_code(std::errc::is_a_directory).message();
  }
  if (fs::exists(status)) {
    if (const std::error_code refused = CheckWritable(target)) {
      return refused.message();
    }
    if (IsSpecial(status)) {
      return {};
    }
  }
  const TNewFile probe(target);
  return probe.Error() ? probe.Error().message() : std::string();
}

std::string WriteOutputFile(const fs::path& APath,
                            const std::function<void(std::ostream&)>& AWrite) {
  const fs::path target = RealTarget(APath);
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (IsSpecial(status)) {
    error = WriteInto(target, std::ios::trunc, AWrite);
    return error ? Failure("write", APath, error) : std::string();
  }
  if (fs::is_directory(status)) {
    return Failure("write", APath, std::make_error_code(std::errc::is_a_directory));
  }
  // A file its owner made read-only is not replaced behind their back.
  if (fs::exists(status)) {
    if (const std::error_code refused = CheckWritable(target)) {
      return Failure("write", APath, refused);
    }
  }
  TNewFile fresh(target);
  if (fresh.Error()) {
    return Failure("write", APath, fresh.Error());
  }
  error = WriteInto(fresh.Path(), std::ios::trunc, AWrite);
  if (!error && fs::exists(status)) {
    // A private file stays private.
    fs::permissions(fresh.Path(), status.permissions(), error);
  }
  if (!error) {
    error = SyncFile(fresh.Path());
  }
  if (!error) {
    fs::rename(fresh.Path(), target, error);
  }
  if (error) {
    return Failure("write", APath, error);
  }
  fresh.Placed();
  // The rename itself on the disk; the file is whole whatever this says.
  [[maybe_unused]] const std::error_code synced = SyncFolder(FolderOf(target));
  return {};
}

}  // namespace rwdemo
