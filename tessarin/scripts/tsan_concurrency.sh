#!/usr/bin/env bash
# Builds the text program and its tests with ThreadSanitizer in a tree of
# their own and runs the tests in which four engines share the universal and
# agent-generalization thesauri, and the run of the bundled corpus on four
# engine threads (the program itself under ThreadSanitizer).
#   tsan_concurrency.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/tsan}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --parallel 3 --target tessarin_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$build/tessarin/tessarin_tests" --gtest_filter='TSConcurrency.*:TSProgramThreads.*'
