# rwdemo_add_compile_checks(<target> FLAGS <flag>... DEPENDS <header>...
#                           UNITS <unit> <expected> [<unit> <expected>]...)
#
# Compiles each <unit>.cpp of the calling folder for its diagnostics alone,
# as part of the build (target <target>, in ALL): a unit whose <expected> is
# empty must compile clean, any other must fail with <expected> (a regular
# expression) in one of its error lines. A unit that behaves otherwise fails
# the build, with its name and the compiler's output.
function(rwdemo_add_compile_checks target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FLAGS;DEPENDS;UNITS")
  set(units "${arg_UNITS}")
  set(stamps)
  while(units)
    list(POP_FRONT units unit expected)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${unit}.checked)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND
        ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} "-DFLAGS=${arg_FLAGS}"
        -DUNIT=${CMAKE_CURRENT_SOURCE_DIR}/${unit}.cpp "-DEXPECTED=${expected}" -DSTAMP=${stamp}
        -P ${PROJECT_SOURCE_DIR}/tests/check_unit.cmake
      DEPENDS ${unit}.cpp ${PROJECT_SOURCE_DIR}/tests/check_unit.cmake ${arg_DEPENDS}
      COMMENT "Compile check: ${unit}.cpp"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endwhile()
  add_custom_target(${target} ALL DEPENDS ${stamps})
endfunction()
