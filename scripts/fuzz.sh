#!/usr/bin/env bash
# Builds the libFuzzer targets (`cmake --preset fuzz`) and runs each one from its seed
# corpus for a bounded time. Inputs the fuzzers add go to build/PRESET/corpus/<target>, what
# fails to build/PRESET/artifacts/<target>/ (keep such an input in fuzz/regressions/<target>/
# once its fault is fixed).
#
#     scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [-p PRESET] [TARGET...]
#
# -t  seconds per target (default 30); -j  targets run at once (default 1);
# -p  the build: fuzz (optimised, the default) or asan (the sanitizer test build, unoptimised,
#     which builds the targets beside the tests: runs slower, for short runs such as CI's),
#     in build/PRESET;
# targets: dispatch routines component installer (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
parallel=1
preset=fuzz
while getopts "t:j:p:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) parallel=$OPTARG ;;
    p) preset=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(dispatch routines component installer)

scripts/install-deps.sh
case $preset in fuzz | asan) ;; *) echo "unknown build: $preset" >&2; exit 2 ;; esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target $(printf 'fuzz_%s ' "${targets[@]}")

run() {
  local t=$1 work=build/$preset/corpus/$1 artifacts=build/$preset/artifacts/$1
  mkdir -p "$work" "$artifacts"
  # The seed and regression folders that exist (git keeps no empty folder).
  local dirs=("$work")
  for d in "fuzz/corpus/$t" "fuzz/regressions/$t"; do [ -d "$d" ] && dirs+=("$d"); done
  # One process per target; -rss_limit_mb holds each under 2 GiB. The decoding targets may
  # grow inputs to 256 KiB, frames far larger than their seeds (the widest some tens of KiB).
  local options=(-max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 -print_final_stats=1)
  case $t in dispatch | routines | component) options+=(-max_len=262144) ;; esac
  local status=0
  build/$preset/fuzz/fuzz_"$t" "${options[@]}" -artifact_prefix="$artifacts/" "${dirs[@]}" \
    >"build/$preset/$t.log" 2>&1 || status=$?
  echo "fuzz_$t: $(grep -a -E '^stat::number_of_executed_units' "build/$preset/$t.log" | awk '{print $2}') executions," \
       "$(grep -a -oE 'cov: [0-9]+ ft: [0-9]+' "build/$preset/$t.log" | tail -1) (log: build/$preset/$t.log)"
  if [ $status -ne 0 ]; then
    grep -a -E 'ERROR|SUMMARY|runtime error|exiting' "build/$preset/$t.log" | head -5
    echo "fuzz_$t FAILED: the input is in $artifacts/"
  fi
  return $status
}

failed=0
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
