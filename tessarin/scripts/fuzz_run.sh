#!/usr/bin/env bash
# Builds one fuzz target of tessarin/fuzz with clang's libFuzzer under
# AddressSanitizer (the library instrumented for coverage too, so the fuzzer
# can steer by it) and runs it for a bounded time from the seed files already
# in <work-folder>/corpus.
#   fuzz_run.sh <target> <seconds> <work-folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
target="$1"
seconds="$2"
work="$3"
mkdir -p "$work/obj" "$work/corpus"
flags=(-std=c++17 -O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer
       -fsanitize-ignorelist="$root/kelvra/fuzz/sanitizer-ignore.txt"
       -I"$root/hv_utils/include" -I"$root/encryptor/include" -I"$root/tessarin/include"
       -I"$root/tessarin/post_processor/include" -I/usr/include/podofo)
# uchardet, the second charset detector, keeps its header in a folder of its own.
read -r -a uchardet_flags <<< "$(pkg-config --cflags uchardet)"
flags+=("${uchardet_flags[@]}")
sources=("$root"/hv_utils/src/*.cpp "$root"/encryptor/src/*.cpp)
for f in "$root"/tessarin/src/*/*.cpp "$root"/tessarin/src/*/*/*.cpp "$root"/tessarin/post_processor/src/*.cpp; do
  [ "$(basename "$f")" = ts_main.cpp ] || sources+=("$f")
done
lib_flags=("${flags[@]}" -fsanitize=fuzzer-no-link)
printf '%s\n' "${sources[@]}" | xargs -P 3 -I{} sh -c \
  'w="$1"; f="$2"; shift 2; o="$w/obj/$(basename "$f" .cpp).o"; [ "$o" -nt "$f" ] || clang++ "$@" -c "$f" -o "$o"' \
  _ "$work" {} "${lib_flags[@]}" 2>/dev/null || true
# Compile again in order so a real error is shown.
objects=()
for f in "${sources[@]}"; do
  o="$work/obj/$(basename "$f" .cpp).o"
  [ -f "$o" ] || clang++ "${lib_flags[@]}" -c "$f" -o "$o"
  objects+=("$o")
done
clang++ "${flags[@]}" -fsanitize=fuzzer "$root/tessarin/fuzz/$target.cpp" "${objects[@]}" \
  -licuuc -licui18n -licuio -licudata -luchardet -lcryptopp -lxerces-c -lmimetic -lpodofo -lqpdf -lcrypto -lz -lpthread -o "$work/$target"
"$work/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$work/" "$work/corpus"
