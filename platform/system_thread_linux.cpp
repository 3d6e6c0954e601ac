// Linux: pthread_create with the stack size in the thread's attributes.
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <system_error>

#include "platform/system_thread.h"

namespace rwdemo {

namespace {

// FHandle keeps the pthread_t as an integer and Join casts it back, so a wider handle would lose
// bits.
static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));

// Owns a pthread_attr_t for one start.
class TThreadAttributes {
 public:
  explicit TThreadAttributes(std::size_t AStackSize) {
    if (const int error = pthread_attr_init(&FAttributes); error != 0) {
      throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    }
    // Below the system's least the size is refused; raise it to that.
    const std::size_t size = std::max(AStackSize, static_cast<std::size_t>(PTHREAD_STACK_MIN));
    if (const int error = pthread_attr_setstacksize(&FAttributes, size); error != 0) {
      // A constructor that throws never reaches its destructor, so the initialised attributes are
      // released here.
      pthread_attr_destroy(&FAttributes);
      throw std::system_error(error, std::generic_category(), "pthread_attr_setstacksize");
    }
  }
  TThreadAttributes(const TThreadAttributes&) = delete;
  TThreadAttributes& operator=(const TThreadAttributes&) = delete;
  TThreadAttributes(TThreadAttributes&&) = delete;
  TThreadAttributes& operator=(TThreadAttributes&&) = delete;
  ~TThreadAttributes() { pthread_attr_destroy(&FAttributes); }

  [[nodiscard]] const pthread_attr_t* Get() const noexcept { return &FAttributes; }

 private:
  pthread_attr_t FAttributes{};
};

}  // namespace

TSystemThread::TSystemThread(TBody ABody, void* AArgument, std::size_t AStackSize)
    : FBody(ABody), FArgument(AArgument) {
  const TThreadAttributes attributes(AStackSize);
  pthread_t thread{};
  // The new thread may enter the body before this call returns. FBody and FArgument are therefore
  // set in the initialiser list, while FHandle and FJoinable may still be unset when the body
  // starts.
  const int error = pthread_create(
      &thread, attributes.Get(),
      [](void* ASelf) -> void* {
        Enter(*static_cast<TSystemThread*>(ASelf));
        return nullptr;
      },
      this);
  // pthread functions return their error code instead of setting errno.
  if (error != 0) {
    throw std::system_error(error, std::generic_category());
  }
  FHandle = static_cast<std::uintptr_t>(thread);
  // Set only after a successful start; from here on, destruction without a Join aborts.
  FJoinable = true;
}

void TSystemThread::Join() {
  if (!FJoinable) {
    return;
  }
  if (const int error = pthread_join(static_cast<pthread_t>(FHandle), nullptr); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_join");
  }
  // Cleared only after a successful join, so a second call returns early instead of joining a dead
  // handle. The flag is not atomic: two threads must not call Join at once.
  FJoinable = false;
}

}  // namespace rwdemo
