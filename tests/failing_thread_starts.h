// Makes the system refuse the program's new threads for the life of one
// object, the way it refuses them when it runs short (EAGAIN), so that a
// start throws the std::system_error a real failed start throws.
//
// Linux: the system's thread start is wrapped at link time (a program that
// links this library is linked with --wrap=pthread_create). Windows has no
// such wrap for an imported function, so there tests that need it skip
// (ThreadStartsCanBeMadeToFail() is false).
#pragma once

namespace rwdemo::test {

[[nodiscard]] bool ThreadStartsCanBeMadeToFail();

class TFailingThreadStarts {
 public:
  // Lets the next AStartsLetThrough starts run, then refuses every one.
  // Throws std::runtime_error where that cannot be done.
  explicit TFailingThreadStarts(int AStartsLetThrough = 0);
  TFailingThreadStarts(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts& operator=(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts(TFailingThreadStarts&&) = delete;
  TFailingThreadStarts& operator=(TFailingThreadStarts&&) = delete;
  ~TFailingThreadStarts();
};

}  // namespace rwdemo::test
