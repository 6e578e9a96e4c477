# One CTest case per GoogleTest suite of a test program.
#
# A sanitizer-instrumented test process spends about 0.3 s starting and
# checking for leaks at exit, which dwarfs most tests: one process per suite
# instead of per test cuts the suite's wall time by about half on two cores.
# The suites are read from the program after it is linked (its
# --gtest_list_tests), like GoogleTest's own discovery, and each case runs
# "<Suite>.*" minus EXCLUDE, so a failing case still names its suite and the
# program's output names the failing test.
# The tests a browser check of report pages runs (velk_add_pages_check: the
# target's VELK_PAGES_TESTS) are left out too: that check's writing step runs
# them, and a second run would check nothing more.
#
#   velk_add_suite_tests(<target> [EXCLUDE <gtest patterns>] [ENVIRONMENT <VAR=value>...])

set(VELK_LIST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/velk_list_suites.cmake")

function(velk_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "ENVIRONMENT")
  set(_suites "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  # Semicolons would split the command's arguments; the script turns them back.
  string(REPLACE ";" "|" _environment "${arg_ENVIRONMENT}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      "-DPROGRAM=$<TARGET_FILE:${target}>"
      "-DNAME=${target}"
      "-DEXCLUDE=${arg_EXCLUDE}"
      "-DPAGES_EXCLUDE=$<JOIN:$<TARGET_PROPERTY:${target},VELK_PAGES_TESTS>,:>"
      "-DENVIRONMENT=${_environment}"
      "-DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
      "-DOUTPUT=${_suites}"
      -P "${VELK_LIST_SUITES_SCRIPT}"
    BYPRODUCTS "${_suites}"
    VERBATIM)
  # Before the program is built CTest shows one failing case saying so.
  file(WRITE "${_include}"
    "if(EXISTS \"${_suites}\")\n"
    "  include(\"${_suites}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
