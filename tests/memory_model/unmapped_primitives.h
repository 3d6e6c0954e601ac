// Shuts the standard library's synchronisation primitives out of the code
// that follows: a lock that used one the checker has no model of would pass
// the check unseen. Include after every standard header, and before the
// lock's; any use after that point fails the build.
#pragma once

// NOLINTBEGIN: the identifiers are the primitives' own names
#pragma GCC poison atomic atomic_ref atomic_flag atomic_thread_fence atomic_signal_fence
#pragma GCC poison atomic_wait atomic_notify_one atomic_notify_all
#pragma GCC poison mutex timed_mutex recursive_mutex recursive_timed_mutex shared_mutex
#pragma GCC poison shared_timed_mutex condition_variable condition_variable_any
#pragma GCC poison counting_semaphore binary_semaphore latch barrier thread jthread this_thread
#pragma GCC poison __atomic_load_n __atomic_store_n __atomic_exchange_n
#pragma GCC poison __atomic_compare_exchange_n __atomic_fetch_add __atomic_fetch_sub
#pragma GCC poison __atomic_fetch_or __atomic_fetch_and __atomic_thread_fence
#pragma GCC poison __sync_synchronize __sync_fetch_and_add __sync_bool_compare_and_swap
// NOLINTEND
