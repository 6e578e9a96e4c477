#!/usr/bin/env bash
# Builds the thesaurus-loader fuzz target with clang's libFuzzer under
# AddressSanitizer and runs it for a bounded time from a few seed files.
#   fuzz_thesaurus_loader.sh [seconds] [work-folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build/fuzz}"
mkdir -p "$work/obj" "$work/corpus"
flags=(-std=c++17 -O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer
       -I"$root/hv_utils/include" -I"$root/encryptor/include" -I"$root/tessarin/include" -I/usr/include/podofo)
sources=("$root"/hv_utils/src/*.cpp "$root"/encryptor/src/*.cpp)
for f in "$root"/tessarin/src/*.cpp; do
  [ "$(basename "$f")" = ts_main.cpp ] || sources+=("$f")
done
# The library is instrumented for coverage too, so the fuzzer can steer by it.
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
clang++ "${flags[@]}" -fsanitize=fuzzer "$root/tessarin/fuzz/ts_thesaurus_load_fuzzer.cpp" "${objects[@]}" \
  -licuuc -licui18n -licuio -licudata -lcryptopp -lxerces-c -lmimetic -lpodofo -lpthread -o "$work/ts_thesaurus_load_fuzzer"
printf 'conceptfrom\tconceptto\tmetaontology\tnodetype\tfirst name\tlast name\taffect mean\nAnn Lee\tann_lee\tagent\tspecific\tAnn\tLee\t0.5\n' \
  > "$work/corpus/seed1.tsv"
printf 'NodeType\tConceptFrom\tmetaOntology\tCONCEPTTO\r\ngeneric\t@amy\tagent\tamy\r\nspecific\t"'"'"'x'"'"'"\tbelief\t\r\n' \
  > "$work/corpus/seed2.tsv"
"$work/ts_thesaurus_load_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$work/" "$work/corpus"
