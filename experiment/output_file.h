// How the program writes a file a user names (--trace, --schedule-out, the
// windows' Save). It is tried before the work that fills it, so that none is
// wasted, and the try leaves nothing behind. Then it is replaced whole: the
// new content goes to a new file beside it, which is written through to the
// disk and renamed over it, so that a full disk, a size limit, a failure or
// a close signal at any point leaves the old file as it was and no new one
// (a signal's handler calls RemoveFilesInProgress). A symbolic link stays a
// link: the file it leads to is replaced. A target that is not a regular
// file (a device, a pipe, standard output) is written straight through.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace rwdemo {

// Whether APath can be written as WriteOutputFile writes it: its folder
// takes a new file, and an existing file may be written. Returns an empty
// string when it can, or else why not, in the system's words.
[[nodiscard]] std::string TryOutputFile(const std::filesystem::path& APath);

// Writes AWrite's output to APath, replacing it. Returns an empty string
// when the whole file took its place, or else what went wrong, naming the
// file; APath is then as it was.
[[nodiscard]] std::string WriteOutputFile(const std::filesystem::path& APath,
                                          const std::function<void(std::ostream&)>& AWrite);

}  // namespace rwdemo
