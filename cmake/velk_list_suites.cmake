# Writes OUTPUT: one CTest case per GoogleTest suite of PROGRAM (see
# velk_suite_tests.cmake). Run with cmake -P after PROGRAM is linked.
foreach(_var PROGRAM NAME OUTPUT WORKING_DIRECTORY)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "velk_list_suites: ${_var} is not set")
  endif()
endforeach()

# The browser checks' tests, run by their writing steps instead.
if(PAGES_EXCLUDE)
  if(EXCLUDE)
    string(APPEND EXCLUDE ":${PAGES_EXCLUDE}")
  else()
    set(EXCLUDE "${PAGES_EXCLUDE}")
  endif()
endif()
set(_filter_args)
if(EXCLUDE)
  set(_filter_args "--gtest_filter=-${EXCLUDE}")
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests ${_filter_args}
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _status TIMEOUT 120)
if(NOT _status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${_status}):\n${_listing}\n${_errors}")
endif()

# Suite lines start in the first column and end with a dot, before any
# "  # TypeParam = ..." comment; test lines are indented.
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" _lines "${_listing}")
string(REPLACE "|" ";" _environment "${ENVIRONMENT}")
set(_content "")
set(_count 0)
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "^\n" "" _line "${_line}")
  string(REGEX REPLACE "  #.*$" "" _line "${_line}")
  if(NOT _line MATCHES "^([^ ]+)\\.$")
    continue()
  endif()
  set(_suite "${CMAKE_MATCH_1}")
  set(_filter "${_suite}.*")
  if(EXCLUDE)
    string(APPEND _filter "-${EXCLUDE}")
  endif()
  set(_test "${NAME}.${_suite}")
  string(APPEND _content
    "add_test([==[${_test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_filter}]==])\n"
    "set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]")
  if(_environment)
    string(APPEND _content " ENVIRONMENT [==[${_environment}]==]")
  endif()
  string(APPEND _content ")\n")
  math(EXPR _count "${_count} + 1")
endforeach()
if(_count EQUAL 0)
  string(APPEND _content "# ${NAME}: no suite outside the excluded ones\n")
endif()
file(WRITE "${OUTPUT}" "${_content}")
