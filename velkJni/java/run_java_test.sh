#!/usr/bin/env bash
# Runs one JUnit test class in a JVM with -Xcheck:jni, in an empty temporary
# working directory. Fails on a JUnit failure and on any warning or error line
# the JVM prints (-Xcheck:jni's "WARNING" and "FATAL ERROR", the signal
# checks' "Warning: ... handler modified!", "VM warning").
#   run_java_test.sh [--expect-jni-warning] JAVA PRELOAD LIBRARY_DIR CLASS_PATH TEST_CLASS [JVM_OPTION...]
# PRELOAD is the sanitizer runtime to preload, or "" for none. With
# --expect-jni-warning the run passes only when the JUnit tests pass and
# -Xcheck:jni did print a warning (the harness's check of itself).
set -uo pipefail
expect_warning=0
if [ "${1:-}" = "--expect-jni-warning" ]; then
  expect_warning=1
  shift
fi
java="$1" preload="$2" libdir="$3" classpath="$4" testclass="$5"
shift 5

work="$(mktemp -d "${TMPDIR:-/tmp}/velk_java_test.XXXXXX")" || exit 1
output="$(mktemp "${TMPDIR:-/tmp}/velk_java_output.XXXXXX")" || exit 1
trap 'rm -rf "$work" "$output"' EXIT
cd "$work" || exit 1

if [ -n "$preload" ]; then
  LD_PRELOAD="$preload" "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classpath" "$@" \
    org.junit.runner.JUnitCore "$testclass" >"$output" 2>&1
else
  "$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$classpath" "$@" \
    org.junit.runner.JUnitCore "$testclass" >"$output" 2>&1
fi
status=$?
cat "$output"

if [ "$status" -ne 0 ]; then
  echo "run_java_test: the test class failed (exit status $status)" >&2
  exit "$status"
fi
# Every form the JVM warns in: "WARNING in native method: ...", "Warning:
# SIGSEGV handler modified!", "OpenJDK 64-Bit Server VM warning: ...".
if grep -q -E 'WARNING|Warning: |VM warning|FATAL ERROR' "$output"; then
  if [ "$expect_warning" -eq 1 ]; then exit 0; fi
  echo "run_java_test: -Xcheck:jni reported a problem" >&2
  exit 3
fi
if [ "$expect_warning" -eq 1 ]; then
  echo "run_java_test: -Xcheck:jni printed no warning" >&2
  exit 4
fi
