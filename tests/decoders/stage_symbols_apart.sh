#!/bin/sh
# stage_symbols_apart.sh NM OBJECT...: fails where a function is defined under one name both in
# an object of the 32-bit build's SSE2 stage files (compiled for SSE2) and in one of the decoder
# library's other objects (compiled for the i686 baseline). The linker keeps one copy of such a
# function, and where it keeps the stage file's, a processor without SSE2 would run SSE2 code
# from a plain routine. The routines keep it so by inlining everything into functions that only
# one of the two kinds of file instantiates (flattened, and templated on the stage's own cores or
# writers); a function of a core left out of line, and called from both, breaks it.
set -eu
nm=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
: > "$dir/stage"
: > "$dir/plain"
for object in "$@"; do
  case "$object" in
    *_stages_sse2.cpp.o | */parts/*_rows_*_sse2.cpp.o) list="$dir/stage" ;;
    *) list="$dir/plain" ;;
  esac
  # Functions with external linkage: global (T) and weak (W), inline and template ones.
  "$nm" --defined-only "$object" | awk '$2 == "T" || $2 == "W" { print $3 }' >> "$list"
done
[ -s "$dir/stage" ] || { echo "no SSE2 stage objects among the $# objects" >&2; exit 1; }
sort -u "$dir/stage" > "$dir/stage.sorted"
sort -u "$dir/plain" > "$dir/plain.sorted"
comm -12 "$dir/stage.sorted" "$dir/plain.sorted" > "$dir/both"
if [ -s "$dir/both" ]; then
  echo "functions defined both for SSE2 and for the i686 baseline:"
  c++filt < "$dir/both"
  exit 1
fi
echo "$(wc -l < "$dir/stage.sorted") stage functions, none also defined by the plain objects"
