# Registers one "slow" CTest test per fuzz target: it builds the target with
# clang++ in a build folder of its own and runs it for a bounded time. The
# test is skipped where clang++ or libFuzzer's runtime is missing.
file(GLOB _velk_fuzz_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp")
foreach(_source ${_velk_fuzz_sources})
  get_filename_component(_name "${_source}" NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" _name "${_name}")
  add_test(NAME kelvra_fuzz_${_name}
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh" ${_name} "${CMAKE_BINARY_DIR}/kelvra_fuzz" 60)
  set_tests_properties(kelvra_fuzz_${_name} PROPERTIES
    LABELS slow SKIP_RETURN_CODE 77 TIMEOUT 1800 RUN_SERIAL TRUE)
endforeach()
