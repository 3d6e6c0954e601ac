// How the program writes a file a user names (--trace, --schedule-out, the
// windows' Save): tried before the work that fills it, so that none is
// wasted, then written whole or not at all.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace rwdemo {

// Opens APath for appending (and so makes it when missing), so that what
// was there stays until new content takes its place. Returns an empty string
// when it opened, or else why not, in the system's words.
[[nodiscard]] std::string TryOutputFile(const std::filesystem::path& APath);

// Writes AWrite's output to APath, replacing it. Returns an empty string
// when the whole file was written, or else what went wrong, naming the file;
// a regular file left half-written is removed.
[[nodiscard]] std::string WriteOutputFile(const std::filesystem::path& APath,
                                          const std::function<void(std::ostream&)>& AWrite);

}  // namespace rwdemo
