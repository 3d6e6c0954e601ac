// Clang thread-safety annotations.
//
// They let `clang -Wthread-safety` prove at compile time that guarded data is
// only touched with its lock held. On other compilers they expand to nothing.
#pragma once

#if defined(__clang__)
#define RWDEMO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define RWDEMO_THREAD_ANNOTATION(x)
#endif

#define RWDEMO_CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(capability(x))
#define RWDEMO_SCOPED_CAPABILITY RWDEMO_THREAD_ANNOTATION(scoped_lockable)
#define RWDEMO_GUARDED_BY(x) RWDEMO_THREAD_ANNOTATION(guarded_by(x))
#define RWDEMO_REQUIRES(...) RWDEMO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define RWDEMO_REQUIRES_SHARED(...) \
  RWDEMO_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define RWDEMO_ACQUIRE(...) RWDEMO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RWDEMO_ACQUIRE_SHARED(...) RWDEMO_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define RWDEMO_RELEASE(...) RWDEMO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define RWDEMO_RELEASE_SHARED(...) RWDEMO_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define RWDEMO_EXCLUDES(...) RWDEMO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define RWDEMO_RETURN_CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(lock_returned(x))
#define RWDEMO_ASSERT_CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(assert_capability(x))
#define RWDEMO_ASSERT_SHARED_CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(assert_shared_capability(x))
#define RWDEMO_NO_THREAD_SAFETY_ANALYSIS RWDEMO_THREAD_ANNOTATION(no_thread_safety_analysis)
