# The lock's broken variants: the one list of their edits, shared by the
# memory-model check (tests/memory_model), the lock trace test and the
# program's step mode (experiment/step), which compiles every variant in.
#
# Each variant is the real header, platform/mrew_synchronizer.h, with one
# edit: the text FROM replaced by TO. It is made on the header's text at
# configure time (and again when the header changes); an edit whose text is
# no longer found exactly once stops the configuration, naming the variant,
# so a variant cannot go stale silently.
#
# For each name in RWDEMO_LOCK_VARIANTS:
#   rwdemo_variant_<name>_summary  what is broken, in one sentence
#   rwdemo_variant_<name>_from     the text edited
#   rwdemo_variant_<name>_to       what replaces it
#   rwdemo_variant_<name>_verdict  the memory-model check's verdict on it
#   rwdemo_variant_<name>_shape    the memory-model shape that shows it

set(RWDEMO_LOCK_VARIANTS drain_skipped wake_before_store phase_flip_removed
                         reader_joins_past_waiting_writer)

# The writer never waits for the readers inside: it writes beside them. The
# condition keeps reading before, which the asserts no longer do under NDEBUG.
set(rwdemo_variant_drain_skipped_summary
    "BeginWrite never waits for the readers inside to leave.")
set(rwdemo_variant_drain_skipped_from "if ((before & kActiveMask) != 0) {")
set(rwdemo_variant_drain_skipped_to "if ((before & kActiveMask) != 0 && false) {")
set(rwdemo_variant_drain_skipped_verdict assert)
set(rwdemo_variant_drain_skipped_shape "2 readers, 1 writer, 2 rounds")

# The wake-up sent before the store; the return skips the one after it.
set(rwdemo_variant_wake_before_store_summary
    "The last reader out wakes the writer before it sets FDrained.")
set(rwdemo_variant_wake_before_store_from
    "  FDrained.store(1,\n                 std::memory_order_release);")
set(rwdemo_variant_wake_before_store_to
    "  FDrained.notify_one();\n  FDrained.store(1,\n                 std::memory_order_release);\n  return;")
set(rwdemo_variant_wake_before_store_verdict deadlock)
set(rwdemo_variant_wake_before_store_shape "2 readers, 1 writer, 2 rounds")

set(rwdemo_variant_phase_flip_removed_summary
    "EndWrite admits the queued readers without flipping the phase they wait on.")
set(rwdemo_variant_phase_flip_removed_from "((state & kPhase) ^ kPhase) | admitted")
set(rwdemo_variant_phase_flip_removed_to "(state & kPhase) | admitted")
set(rwdemo_variant_phase_flip_removed_verdict deadlock)
set(rwdemo_variant_phase_flip_removed_shape "2 readers, 1 writer, 2 rounds")

# Exclusion holds, writer preference does not.
set(rwdemo_variant_reader_joins_past_waiting_writer_summary
    "A reader joins the readers inside even while a writer waits for them.")
set(rwdemo_variant_reader_joins_past_waiting_writer_from "if ((state & kWriter) == 0) {")
set(rwdemo_variant_reader_joins_past_waiting_writer_to
    "if ((state & kWriter) == 0 || (state & kActiveMask) != 0) {")
set(rwdemo_variant_reader_joins_past_waiting_writer_verdict assert)
set(rwdemo_variant_reader_joins_past_waiting_writer_shape "writer preference")

# rwdemo_lock_variant_text(<out-var> <name> <from> <to> [<namespace>])
#
# The lock's header with the edit FROM -> TO (both may be empty: no edit)
# and, given NAMESPACE, its namespace rwdemo renamed to rwdemo::NAMESPACE, so
# that copies of the lock can live in one program.
function(rwdemo_lock_variant_text out name from to)
  set(header "${PROJECT_SOURCE_DIR}/platform/mrew_synchronizer.h")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
  file(READ "${header}" text)
  if(NOT from STREQUAL "")
    string(FIND "${text}" "${from}" first)
    string(FIND "${text}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
      message(FATAL_ERROR "lock variant ${name}: the text to edit is not found exactly once:\n${from}")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
  endif()
  if(ARGC GREATER 4)
    string(REPLACE "namespace rwdemo {" "namespace rwdemo::${ARGV4} {" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# rwdemo_write_lock_variant(<root> <name>)
#
# Writes <root>/platform/mrew_synchronizer.h: the header as the variant NAME
# edits it. A build that puts <root> first on its include path compiles the
# variant in place of the real lock. NAME may also be one of the
# memory-model check's own order variants, given as: <name> <from> <to>.
function(rwdemo_write_lock_variant root name)
  if(ARGC GREATER 2)
    set(from "${ARGV2}")
    set(to "${ARGV3}")
  elseif(DEFINED rwdemo_variant_${name}_from)
    set(from "${rwdemo_variant_${name}_from}")
    set(to "${rwdemo_variant_${name}_to}")
  else()
    message(FATAL_ERROR "lock variant ${name}: not in RWDEMO_LOCK_VARIANTS")
  endif()
  rwdemo_lock_variant_text(text ${name} "${from}" "${to}")
  file(CONFIGURE OUTPUT "${root}/platform/mrew_synchronizer.h" CONTENT "${text}" @ONLY)
endfunction()
