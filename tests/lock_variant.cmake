# rwdemo_write_lock_variant(<root> <name> <from> <to>)
#
# Writes <root>/platform/mrew_synchronizer.h: the lock's header with one edit,
# the text <from> replaced by <to>, made at configure time (and again when the
# header changes). A build that puts <root> first on its include path
# compiles the weakened lock in place of the real one. An edit whose text is
# no longer found exactly once stops the configuration, naming <name>, so a
# variant cannot go stale silently.
function(rwdemo_write_lock_variant root name from to)
  set(header "${PROJECT_SOURCE_DIR}/platform/mrew_synchronizer.h")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
  file(READ "${header}" text)
  string(FIND "${text}" "${from}" first)
  string(FIND "${text}" "${from}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "lock variant ${name}: the text to edit is not found exactly once:\n${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  file(CONFIGURE OUTPUT "${root}/platform/mrew_synchronizer.h" CONTENT "${text}" @ONLY)
endfunction()

# Readers join while others are still inside, even past a waiting writer:
# exclusion holds, writer preference does not. Both the memory-model check
# and the lock trace test run this variant.
set(rwdemo_reader_joins_from "if ((state & kWriter) == 0) {")
set(rwdemo_reader_joins_to "if ((state & kWriter) == 0 || (state & kActiveMask) != 0) {")
