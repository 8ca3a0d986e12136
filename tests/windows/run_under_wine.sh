#!/usr/bin/env bash
# Runs the 64-bit Windows test programs under Wine (wine64), in one Wine prefix.
#
#   run_under_wine.sh prepare <scratch folder> <program folder> <component file>
#       makes a fresh prefix in the scratch folder and puts the component file beside the
#       programs (where they, and the stand-in "QuickTime.qts", expect it);
#   run_under_wine.sh run <scratch folder> <program folder> <program> [arguments...]
#       runs one program from its folder in that prefix; its exit status is the result.
#
# Exits 77 (skipped) when Wine is not installed. The programs open no window, so no display
# is needed.
set -euo pipefail

action=$1
scratch=$2
programs=$3

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if [ ! -x "$wine" ]; then
  echo "Wine (wine64) is not installed: skipped"
  exit 77
fi

export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers at the first start
export WINEARCH=win64
unset DISPLAY

case "$action" in
prepare)
  component=$4
  # A run that was cut short may have left this prefix's Wine processes behind.
  if [ -d "$WINEPREFIX" ]; then "$wineserver" -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp "$component" "$programs/"
  timeout 180 "$wine" wineboot -i >"$scratch/wineboot.log" 2>&1
  timeout 60 "$wineserver" -w || true
  echo "Wine prefix made in ${SECONDS} s"
  ;;
run)
  program=$4
  shift 4
  if [ ! -d "$WINEPREFIX" ]; then
    echo "no Wine prefix in $scratch: the prepare step did not run"
    exit 1
  fi
  cd "$programs"
  exec timeout 900 "$wine" "$program" "$@"
  ;;
*)
  echo "usage: $0 prepare|run ..." >&2
  exit 2
  ;;
esac
