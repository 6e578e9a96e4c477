#!/usr/bin/env bash
# Fuzzes the thesaurus loader for a bounded time from a few seed files.
#   fuzz_thesaurus_loader.sh [seconds] [work-folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
work="${2:-$root/build/fuzz}"
mkdir -p "$work/corpus"
printf 'conceptfrom\tconceptto\tmetaontology\tnodetype\tfirst name\tlast name\taffect mean\nAnn Lee\tann_lee\tagent\tspecific\tAnn\tLee\t0.5\n' \
  > "$work/corpus/seed1.tsv"
printf 'NodeType\tConceptFrom\tmetaOntology\tCONCEPTTO\r\ngeneric\t@amy\tagent\tamy\r\nspecific\t"'"'"'x'"'"'"\tbelief\t\r\n' \
  > "$work/corpus/seed2.tsv"
exec "$root/tessarin/scripts/fuzz_run.sh" ts_thesaurus_load_fuzzer "$seconds" "$work"
