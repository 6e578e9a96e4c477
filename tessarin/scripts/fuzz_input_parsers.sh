#!/usr/bin/env bash
# Fuzzes the input parsers (delimited records and JSON Lines) for a bounded
# time from a few seed files.
#   fuzz_input_parsers.sh [seconds] [work-folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build/fuzz-inputs}"
mkdir -p "$work/corpus"
printf 'id,author,body\n1,amy,"he said ""hi"", then left"\n' > "$work/corpus/seed1.csv"
printf '{"text":"hi","replies":[{"x":1}],"user":{"screen_name":"amy"}}\n[1,[2,{"a":true}]]\n{"v":2.5e10}\n' > "$work/corpus/seed2.json"
exec "$root/tessarin/scripts/fuzz_run.sh" ts_input_parsers_fuzzer "$seconds" "$work"
