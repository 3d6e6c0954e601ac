/*
 * Takes the first line of the thread's comm entry; a failed open returns empty.
 */
#include <fstream>

#include "tests/thread_name_reader.h"

namespace rwdemo::test {

std::string ReadThreadName(TThreadID AThreadID) {
  std::ifstream comm("/proc/self/task/" + std::to_string(AThreadID) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace rwdemo::test
