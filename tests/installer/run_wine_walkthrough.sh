#!/usr/bin/env bash
# Runs the installer's dialog walk-through under Wine in a virtual X display.
#
#   run_wine_walkthrough.sh <64|32> <installer folder> <tools folder> <scratch folder> <screenshot folder> <PNG converter>
#
# The installer folder holds "Install NacreVideo Reader.exe" of that width and its files; the
# tools folder the driver and the stand-in QuickTime library, built with it. The 32-bit
# programs run under 32-bit Wine, the 64-bit ones under wine64 (tests/windows/wine.sh). A fresh
# Wine prefix is made in the scratch folder; the driver's screenshots are turned into PNG files
# in the screenshot folder. Exits 77 (skipped), saying why, when that Wine or Xvfb cannot run.
set -euo pipefail

width=$1
installer_dir=$2
tools_dir=$3
scratch=$4
shots=$5
to_png=$6

source "$(dirname "$0")/../windows/wine.sh"
wine_setup "$width" "$scratch/prefix"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
wine_clear "$scratch"
mkdir -p "$shots"
rm -f "$shots"/*.bmp "$shots"/*.png

xvfb_pid=""
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number into the file.
display_file="$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "Xvfb did not start"
  cat "$scratch/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

wine_boot "$scratch/wineboot.log"
echo "Wine prefix ($width-bit) made in ${SECONDS} s"

status=0
timeout 400 "${wine[@]}" "$tools_dir/nacre_installer_driver.exe" "$(winpath "$installer_dir")" \
  "$(winpath "$tools_dir/QuickTime.qts")" "$(winpath "$shots")" || status=$?

shopt -s nullglob
bitmaps=("$shots"/*.bmp)
if [ ${#bitmaps[@]} -gt 0 ]; then
  "$to_png" "${bitmaps[@]}" || status=1
fi
echo "screenshots: $shots"
exit $status
