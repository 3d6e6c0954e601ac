/*
 * Promela model of TMultiReadExclusiveWriteSynchronizer
 * (mrew_synchronizer.h and mrew_synchronizer.cpp beside this file).
 *
 * Every atomic operation of the C++ code is one step here, in the same order,
 * with the same CAS retry loops; plain local computations are folded into the
 * step that uses them. A change to the lock needs the same change here, and
 * the reverse. tests/model/check_model.sh runs spin on it.
 *
 * What is modelled:
 *   FState    the state word, same layout at a smaller scale (WRITER, PHASE,
 *             WAITING, ACTIVE); compare_exchange_weak may fail spuriously.
 *   FDrained  the word on which the writer waits for the readers to drain.
 *   FWriters  the writers' std::mutex: a blocking test-and-set, no fairness.
 *   wait/notify of std::atomic: wait(old) returns once it sees a value other
 *             than old; otherwise it sleeps, atomically with the comparison
 *             (a futex), until a notify wakes it, and looks again. There are
 *             no spurious wake-ups in the model, so a missing or misplaced
 *             notify shows up as a thread asleep for ever.
 * Not modelled: memory orderings (the model is sequentially consistent; the
 * ThreadSanitizer runs of the suite cover the orderings).
 *
 * Configurations (-D to spin):
 *   READERS, WRITERS  number of threads of each kind
 *   ROUNDS            accesses per thread; 0 runs every thread for ever and
 *                     enables the bounded-waiting property below
 *   BROKEN_*          deliberately broken variants; the checker must fail them:
 *     BROKEN_READ_IGNORES_WRITER   BeginRead's fast path joins while WRITER is set
 *     BROKEN_WRITER_SKIPS_DRAIN    BeginWrite does not wait for the readers inside
 *     BROKEN_NOTIFY_BEFORE_STORE   the last reader out notifies before it sets FDrained
 *     BROKEN_NO_PHASE_FLIP         EndWrite admits the queued readers without a flip
 *     BROKEN_RETRY_AFTER_WRITER    a reader that meets a writer waits for a change of
 *                                  the word and starts over instead of queueing
 *
 * Checked:
 *   mutual exclusion  asserts where a thread gets in: a writer finds no reader
 *                     and no writer inside, a reader no writer
 *   writer preference a reader that first looks at the word while WRITER is
 *                     set gets in only after that writer's EndWrite
 *   no deadlock, no lost wake-up
 *                     with ROUNDS > 0 every thread must reach its end (spin's
 *                     invalid end states), and the lock must then be free
 *   the lock's own asserts, as in the C++ code
 *   bounded waiting   with ROUNDS == 0, under weak fairness: every thread that
 *                     starts an access gets in (ltl bounded_waiting)
 */

#ifndef READERS
#define READERS 2
#endif
#ifndef WRITERS
#define WRITERS 1
#endif
#ifndef SPURIOUS
#define SPURIOUS true
#endif
#ifndef ROUNDS
#define ROUNDS 2
#endif

/* FState's layout: C++ uses bits 31, 30, 15-29 and 0-14. */
#define WRITER        128
#define PHASE         64
#define ONE_WAITING   8
#define WAITING_MASK  56
#define ONE_ACTIVE    1
#define ACTIVE_MASK   7

#define NTHREADS (READERS + WRITERS)

byte FState = 0;
byte FDrained = 0;
bool FWriters = false;

/* Ghost state, for the properties only. Readers have ids 0 .. READERS-1. */
bool asleep[NTHREADS];     /* blocked in a futex wait */
byte readersInside = 0;
byte writersInside = 0;
bool mustWait[READERS];    /* saw WRITER set at its first look */
bool trying[NTHREADS];     /* between the start of a Begin* and getting in */
byte spinning = 0;         /* threads inside a CAS retry loop */

/* compare_exchange_weak(expected, desired) on FState. On failure, spurious or
 * not, expected receives the current value. */
inline cas(expected, desired, ok) {
  atomic {
    if
    :: FState == expected -> FState = desired; ok = true
    :: SPURIOUS || FState != expected -> expected = FState; ok = false
    fi
  }
}

/* FState.wait(old): only readers wait on FState. */
inline waitState(old) {
  do
  :: FState != old -> break
  :: atomic { FState == old -> asleep[me] = true }; !asleep[me]
  od
}

/* FDrained.wait(old): only the writer that holds FWriters waits on FDrained. */
inline waitDrained(old) {
  do
  :: FDrained != old -> break
  :: atomic { FDrained == old -> asleep[me] = true }; !asleep[me]
  od
}

inline notifyAllState() {
  d_step {
    i = 0;
    do
    :: i < READERS -> asleep[i] = false; i++
    :: else -> break
    od;
    i = 0
  }
}

/* notify_one: at most one thread (the writer holding FWriters) sleeps here. */
inline notifyOneDrained() {
  d_step {
    i = READERS;
    sleepers = 0;
    do
    :: i < NTHREADS -> sleepers = sleepers + asleep[i]; i++
    :: else -> break
    od;
    assert(sleepers <= 1);
    sleepers = 0;
    i = READERS;
    do
    :: i < NTHREADS -> asleep[i] = false; i++
    :: else -> break
    od;
    i = 0
  }
}

#ifdef BROKEN_READ_IGNORES_WRITER
#define MAY_JOIN(state) true
#else
#define MAY_JOIN(state) (((state) & WRITER) == 0)
#endif

proctype Reader(byte me) {
  byte state, current, queuedPhase, before, i, sleepers;
  bool ok, queued;
#if ROUNDS > 0
  byte round = 0;
#endif

  do
#if ROUNDS > 0
  :: round == ROUNDS -> break
  :: round < ROUNDS -> round++;
#else
  :: true ->
#endif
    /* ---- BeginRead ---- */
    d_step {
      trying[me] = true;
      spinning++;
      state = FState;
      mustWait[me] = (state & WRITER) != 0
    }
    if
    :: MAY_JOIN(state) ->
      cas(state, state + ONE_ACTIVE, ok);
      if
      :: ok -> goto inside
      :: else -> skip
      fi
    :: else -> skip
    fi;
    /* ---- BeginReadSlow ---- */
    state = FState;
    do
    :: (state & WRITER) == 0 ->
      cas(state, state + ONE_ACTIVE, ok);
      if
      :: ok -> goto inside
      :: else -> skip
      fi
    :: else ->
#ifdef BROKEN_RETRY_AFTER_WRITER
      /* Instead of queueing, wait for the word to change and start over. */
      spinning--;
      waitState(state);
      atomic { spinning++; state = FState }
#else
      assert((state & WAITING_MASK) != WAITING_MASK);
      cas(state, state + ONE_WAITING, ok);
      if
      :: ok -> break
      :: else -> skip
      fi
#endif
    od;
    atomic {
      spinning--;
      queued = true;
      queuedPhase = state & PHASE;
      current = state + ONE_WAITING
    }
    do
    :: (current & PHASE) == queuedPhase -> waitState(current); current = FState
    :: else -> break
    od;

inside:
    atomic {
      if
      :: !queued -> spinning--
      :: else -> queued = false
      fi;
      trying[me] = false;
      assert(writersInside == 0);
      assert(!mustWait[me]);
      readersInside++
    }

    /* ---- EndRead ---- */
    d_step {
      readersInside--;
      before = FState;
      FState = FState - ONE_ACTIVE
    }
    assert((before & ACTIVE_MASK) != 0);
    if
    :: (before & WRITER) != 0 && (before & ACTIVE_MASK) == ONE_ACTIVE ->
      /* WakeDrainedWriter */
#ifdef BROKEN_NOTIFY_BEFORE_STORE
      notifyOneDrained();
      FDrained = 1
#else
      FDrained = 1;
      notifyOneDrained()
#endif
    :: else -> skip
    fi;
    /* Locals are dead here; clearing them keeps the state space small. */
    d_step { state = 0; current = 0; queuedPhase = 0; before = 0; ok = false }
  od
}

proctype Writer(byte me) {
  byte state, next, admitted, before, i;
  bool ok;
#if ROUNDS > 0
  byte round = 0;
#endif

  do
#if ROUNDS > 0
  :: round == ROUNDS -> break
  :: round < ROUNDS -> round++;
#else
  :: true ->
#endif
    /* ---- BeginWrite ---- */
    trying[me] = true;
    atomic { !FWriters -> FWriters = true }
    d_step {
      before = FState;
      FState = FState | WRITER
    }
    assert((before & WRITER) == 0);
    if
#ifndef BROKEN_WRITER_SKIPS_DRAIN
    :: (before & ACTIVE_MASK) != 0 ->
#else
    :: false ->
#endif
      do
      :: FDrained == 0 -> waitDrained(0)
      :: else -> break
      od;
      FDrained = 0
    :: else -> skip
    fi;
#ifndef BROKEN_WRITER_SKIPS_DRAIN
    assert((FState & ACTIVE_MASK) == 0);
#endif

    d_step {
      trying[me] = false;
      assert(readersInside == 0 && writersInside == 0);
      writersInside++
    }

    /* ---- EndWrite ---- */
    d_step {
      writersInside--;
      state = FState;
      spinning++
    }
    do
    :: assert((state & WRITER) != 0 && (state & ACTIVE_MASK) == 0);
      admitted = (state & WAITING_MASK) / ONE_WAITING;
#ifdef BROKEN_NO_PHASE_FLIP
      next = (state & PHASE) | admitted;
#else
      next = ((state & PHASE) ^ PHASE) | admitted;
#endif
      /* The compare-exchange; the writer has ended once it succeeds. */
      atomic {
        if
        :: FState == state ->
          FState = next;
          ok = true;
          i = 0;
          do
          :: i < READERS -> mustWait[i] = false; i++
          :: else -> break
          od;
          i = 0
        :: SPURIOUS || FState != state -> state = FState; ok = false
        fi
      }
      if
      :: ok -> break
      :: else -> skip
      fi
    od;
    spinning--;
    FWriters = false;
#ifdef BROKEN_RETRY_AFTER_WRITER
    notifyAllState();  /* nobody is counted as queued any more */
#else
    if
    :: admitted != 0 -> notifyAllState()
    :: else -> skip
    fi;
#endif
    d_step { state = 0; next = 0; admitted = 0; before = 0; ok = false }
  od
}

init {
  byte n = 0;
  atomic {
    do
    :: n < READERS -> run Reader(n); n++
    :: n < NTHREADS && n >= READERS -> run Writer(n); n++
    :: n == NTHREADS -> break
    od
  }
#if ROUNDS > 0
  /* Every thread has ended: the lock is free, as its destructor asserts. */
  _nr_pr == 1;
  assert((FState & ~PHASE) == 0 && FDrained == 0 && !FWriters)
#endif
}

#if ROUNDS == 0
/* Every thread that starts an access gets in, as long as the CAS loops do not
 * fail for ever (they are lock-free, not wait-free: a thread retries only when
 * another changed the word). Weak fairness (pan -f) makes every thread that
 * can run, run. */
#define noEndlessRetries ([]<> (spinning == 0))
#define served(t) [] (trying[t] -> <> !trying[t])

#if READERS == 2 && WRITERS == 1
ltl bounded_waiting { noEndlessRetries -> (served(0) && served(1) && served(2)) }
#elif READERS == 3 && WRITERS == 1
ltl bounded_waiting {
  noEndlessRetries -> (served(0) && served(1) && served(2) && served(3))
}
#else
#error "bounded waiting is checked with 2 or 3 readers and one writer"
#endif
#endif
