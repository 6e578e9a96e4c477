#!/usr/bin/env bash
# Builds the libFuzzer target fuzz_<name> with clang++ and runs it for a
# bounded time (and at most FUZZ_RUNS inputs) on the XML and DyNetML test
# fixtures as seeds. Exits 0 when no input crashed, 77 when the fuzzer cannot
# be built here (no clang++ or no libFuzzer runtime), the fuzzer's status
# otherwise; a crashing input is kept in <build dir>/artifacts/.
#   run_fuzz.sh <name> <build dir> [seconds]
set -euo pipefail
name="$1"
build="$2"
seconds="${3:-60}"
runs="${FUZZ_RUNS:-5000000}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run_fuzz: clang++ not found, skipped"
  exit 77
fi
mkdir -p "$build"
probe="$build/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! clang++ -fsanitize=fuzzer,address "$probe" -o "$build/probe" >/dev/null 2>&1; then
  echo "run_fuzz: libFuzzer runtime missing (Debian package libclang-rt-dev), skipped"
  exit 77
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --target "fuzz_$name" --parallel "$(nproc)"

# A fresh working corpus, seeded with the fixtures; libFuzzer adds to it.
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
for dir in "$root/testdata/xml" "$root/testdata/dynetml" "$root/testdata/formats"; do
  if [ -d "$dir" ]; then
    find "$dir" -type f -size -64k -exec cp {} "$corpus/" \;
  fi
done
mkdir -p "$build/artifacts"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A finding exits 1: libFuzzer's own code for it, 77, is the suite's "skipped".
exec "$build/fuzz_$name" -max_total_time="$seconds" -runs="$runs" -max_len=4096 -timeout=10 -error_exitcode=1 \
  -rss_limit_mb=4096 -dict="$here/xml.dict" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" "$corpus"
