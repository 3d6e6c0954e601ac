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

#define CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY RWDEMO_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) RWDEMO_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) RWDEMO_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) RWDEMO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) RWDEMO_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define ACQUIRE(...) RWDEMO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) RWDEMO_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) RWDEMO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) RWDEMO_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define RELEASE_GENERIC(...) RWDEMO_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) RWDEMO_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) RWDEMO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(assert_capability(x))
#define ASSERT_SHARED_CAPABILITY(x) RWDEMO_THREAD_ANNOTATION(assert_shared_capability(x))
#define NO_THREAD_SAFETY_ANALYSIS RWDEMO_THREAD_ANNOTATION(no_thread_safety_analysis)
