# Compiles one unit for its diagnostics alone. With EXPECTED empty the unit
# must compile clean; otherwise it must fail, with EXPECTED (a regular
# expression) in one of its error lines. Touches STAMP when the unit behaved.
# The C locale keeps the compiler's quotes plain ASCII.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${COMPILER} ${FLAGS} ${UNIT}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
get_filename_component(name ${UNIT} NAME)
if(EXPECTED STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} must compile clean:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${name} compiled, but its misuse must be refused: ${EXPECTED}")
elseif(NOT output MATCHES "error: [^\n]*${EXPECTED}")
  message(FATAL_ERROR "${name} failed, but not with the expected error (${EXPECTED}):\n${output}")
endif()
file(TOUCH ${STAMP})
