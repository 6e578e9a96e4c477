#!/usr/bin/env bash
# Fuzzes the list parsers (delete lists, translation delete lists, pronouns,
# common words, typos) for a bounded time from a few seed files.
#   fuzz_list_parsers.sh [seconds] [work-folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build/fuzz-lists}"
mkdir -p "$work/corpus"
printf 'english\tspanish\tgender\tperson\nhe\t\xc3\xa9l\tmale\tthird\nshe\tella\tFemale\tany\n' > "$work/corpus/seed1.tsv"
printf 'french\tenglish\r\nle\tthe\r\nde la\t\r\n\r\n' > "$work/corpus/seed2.tsv"
printf 'wrong,right\nteh,the\n"a,b",ab\ncant,can not\nx,\\u00e9\n' > "$work/corpus/seed3.csv"
exec "$root/tessarin/scripts/fuzz_run.sh" ts_list_parsers_fuzzer "$seconds" "$work"
