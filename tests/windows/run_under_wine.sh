#!/usr/bin/env bash
# Runs the Windows builds' GoogleTest programs under Wine, 64-bit or 32-bit (wine.sh), one Wine
# prefix for each width.
#
#   run_under_wine.sh prepare <64|32> <scratch folder> <program folder> <component file>
#       makes a fresh prefix in the scratch folder and links the component file into the
#       program folder, where the programs and the stand-in "QuickTime.qts" expect it;
#   run_under_wine.sh run <64|32> <scratch folder> <program folder> <program> [arguments...]
#       runs one program from its folder in that prefix. The run passes only when the program
#       exits 0 and has written its GoogleTest XML report, which a program writes once it has
#       run every test: one that ends early (a fault, an exit from inside a test) writes none;
#   run_under_wine.sh fails <64|32> <scratch folder> <program folder> <program> [arguments...]
#       the same run of a program that must not pass: passes when the program started a test
#       and the run failed.
#
# Exits 77 (skipped), saying why, where this machine does not run that width's programs. The
# programs open no window, so no display is needed.
set -euo pipefail

action=$1
width=$2
scratch=$3
programs=$4
source "$(dirname "$0")/wine.sh"
wine_setup "$width" "$scratch/prefix"
unset DISPLAY

# Runs the program; returns 0 when it passed, 1 otherwise, saying why.
run_program() {
  local program=$1
  shift
  if [ ! -d "$WINEPREFIX" ]; then
    echo "no Wine prefix in $scratch: the prepare step did not run"
    return 1
  fi
  local run_dir
  run_dir=$(mktemp -d "$scratch/run-XXXXXX")
  local report=$run_dir/report.xml
  local status=0
  (cd "$programs" && timeout 900 "${wine[@]}" "$program" "$@" "--gtest_output=xml:$(winpath "$report")") || status=$?
  local written=no
  [ -s "$report" ] && written=yes
  rm -rf "$run_dir"
  if [ $status -ne 0 ] || [ $written = no ]; then
    echo "FAILED: $program ended with status $status, its report $([ $written = yes ] && echo written || echo "not written")"
    return 1
  fi
}

case "$action" in
prepare)
  component=$5
  wine_clear "$scratch"
  wine_boot "$scratch/wineboot.log"
  ln -sf "$(realpath "$component")" "$programs/"
  echo "Wine prefix ($width-bit) made in ${SECONDS} s"
  ;;
run)
  shift 4
  run_program "$@"
  ;;
fails)
  shift 4
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  status=0
  run_program "$@" 2>&1 | tee "$log" || status=$?
  if ! grep -q '^\[ RUN      \]' "$log"; then
    echo "the program started no test, so its failure shows nothing"
    exit 1
  fi
  if [ $status -eq 0 ]; then
    echo "a program that must not pass was counted a pass"
    exit 1
  fi
  echo "counted a failure, as it must be"
  ;;
*)
  echo "usage: $0 prepare|run|fails <64|32> ..." >&2
  exit 2
  ;;
esac
