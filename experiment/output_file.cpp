#include "experiment/output_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace rwdemo {

namespace {

std::string Failure(const char* AWhat, const std::filesystem::path& APath, int AError) {
  return std::string("cannot ") + AWhat + " " + APath.string() + ": " +
         (AError != 0 ? std::generic_category().message(AError) : "unknown error");
}

}  // namespace

std::string TryOutputFile(const std::filesystem::path& APath) {
  errno = 0;
  if (const std::ofstream probe(APath, std::ios::out | std::ios::app); probe) {
    return {};
  }
  return errno != 0 ? std::generic_category().message(errno) : "unknown error";
}

std::string WriteOutputFile(const std::filesystem::path& APath,
                            const std::function<void(std::ostream&)>& AWrite) {
  errno = 0;
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  if (!out) {
    return Failure("open", APath, errno);
  }
  errno = 0;
  AWrite(out);
  out.flush();
  const int writeError = errno;
  const bool written = static_cast<bool>(out);
  out.close();
  if (written && out) {
    return {};
  }
  // A regular file only: a device such as /dev/full is not ours to remove.
  if (std::error_code ignored; std::filesystem::is_regular_file(APath, ignored)) {
    std::filesystem::remove(APath, ignored);
  }
  return Failure("write", APath, writeError);
}

}  // namespace rwdemo
