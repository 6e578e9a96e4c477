# Registers, per fuzz target of kelvra/fuzz and velkLib/fuzz:
#  - fuzz_replay_<name>: its kept inputs (testdata/fuzz/<name>/) fed to its
#    entry function by an ordinary executable of this build, on every run;
#  - kelvra_fuzz_<name> ("slow"): builds the target with clang++ in a build
#    folder of its own and fuzzes it for a bounded time; skipped where
#    clang++ or libFuzzer's runtime is missing. Long runs: scripts/fuzz.
file(GLOB _velk_fuzz_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp")
file(GLOB _velk_fuzz_velk_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/velkLib/fuzz/fuzz_*.cpp")
foreach(_source ${_velk_fuzz_sources} ${_velk_fuzz_velk_sources})
  get_filename_component(_name "${_source}" NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" _name "${_name}")
  if(_source IN_LIST _velk_fuzz_velk_sources)
    velk_add_fuzz_replay(${_name} "${_source}" velkLib)
  else()
    velk_add_fuzz_replay(${_name} "${_source}" kelvra)
  endif()
  add_test(NAME kelvra_fuzz_${_name}
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh" ${_name} "${CMAKE_BINARY_DIR}/kelvra_fuzz" 60)
  set_tests_properties(kelvra_fuzz_${_name} PROPERTIES
    LABELS slow SKIP_RETURN_CODE 77 TIMEOUT 1800 RUN_SERIAL TRUE)
endforeach()
