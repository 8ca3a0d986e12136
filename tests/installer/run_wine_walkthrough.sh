#!/usr/bin/env bash
# Runs the installer's dialog walk-through under Wine in a virtual X display.
#
#   run_wine_walkthrough.sh <installer folder> <tools folder> <scratch folder> <screenshot folder> <PNG converter>
#
# The installer folder holds the 64-bit "Install NacreVideo Reader.exe" and its files; the
# tools folder the driver and the stand-in QuickTime library. A fresh Wine prefix is made in
# the scratch folder; the driver's screenshots are turned into PNG files in the screenshot
# folder. Exits 77 (skipped) when Wine or Xvfb is not installed.
set -euo pipefail

installer_dir=$1
tools_dir=$2
scratch=$3
shots=$4
to_png=$5

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
if [ ! -x "$wine" ] || ! command -v Xvfb >/dev/null; then
  echo "Wine (wine64) or Xvfb is not installed: skipped"
  exit 77
fi

export WINEPREFIX="$scratch/prefix"
# A run that was cut short may have left this prefix's Wine processes behind.
if [ -d "$WINEPREFIX" ]; then "$wineserver" -k >/dev/null 2>&1 || true; fi
rm -rf "$scratch"
mkdir -p "$scratch" "$shots"
rm -f "$shots"/*.bmp "$shots"/*.png
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers at the first start
export WINEARCH=win64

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

# A path of this machine as Wine's Z: drive shows it.
winpath() { printf 'Z:%s' "$(realpath "$1" | tr '/' '\\')"; }

timeout 120 "$wine" wineboot -i >"$scratch/wineboot.log" 2>&1
timeout 60 "$wineserver" -w || true
echo "Wine prefix made in ${SECONDS} s"

status=0
timeout 400 "$wine" "$tools_dir/nacre_installer_driver.exe" "$(winpath "$installer_dir")" \
  "$(winpath "$tools_dir/QuickTime.qts")" "$(winpath "$shots")" || status=$?

shopt -s nullglob
bitmaps=("$shots"/*.bmp)
if [ ${#bitmaps[@]} -gt 0 ]; then
  "$to_png" "${bitmaps[@]}" || status=1
fi
echo "screenshots: $shots"
exit $status
