// Makes the system refuse new threads for the life of one object, the way it
// refuses them when it runs short, so that std::thread throws the
// std::system_error a real failed start throws.
//
// Linux: every default thread asks for a stack larger than any address
// space, and pthread_create fails with EAGAIN. Windows has no default
// attributes to change for threads started later, so there tests that need
// it skip (ThreadStartsCanBeMadeToFail() is false).
#pragma once

#include <memory>

namespace rwdemo::test {

[[nodiscard]] bool ThreadStartsCanBeMadeToFail();

class TFailingThreadStarts {
 public:
  // Throws std::runtime_error where that cannot be done.
  TFailingThreadStarts();
  TFailingThreadStarts(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts& operator=(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts(TFailingThreadStarts&&) = delete;
  TFailingThreadStarts& operator=(TFailingThreadStarts&&) = delete;
  ~TFailingThreadStarts();

 private:
  struct TSaved;
  std::unique_ptr<TSaved> FSaved;
};

}  // namespace rwdemo::test
