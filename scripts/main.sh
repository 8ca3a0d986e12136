#!/usr/bin/env bash
# Installs what is missing, builds what the main job runs, and runs it: a sample frame of every
# source format that decodes is made with the test encoder from a synthetic test
# picture, and nacre-host decodes the frames through the QuickTime decompressor
# components, as a QuickTime application would, into PNG files; then it times
# 1920x1080 frames through the component and through the dispatcher directly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
# Only the two tools, the component library and the stand-in QuickTime they load: no test
# program, no Windows file. The build folder is the test command's, which reuses them.
cmake --build --preset default --target nacre-samples nacre-host

tools=build/default/tools
out=build/samples
width=640
height=360
rm -rf "$out"

echo "== sample frames ($width x $height)"
"$tools/nacre-samples" -W "$width" -H "$height" -o "$out/frames"

# The 8bw sources decode into 'yuvu' only, which is no picture format: their bytes are kept raw.
shopt -s nullglob
pictures=()
yuvu=()
for frame in "$out"/frames/*.nacre; do
  case "$(basename "$frame")" in
    YCbCr8bw422*) yuvu+=("$frame") ;;
    *) pictures+=("$frame") ;;
  esac
done

echo "== decoded through the components"
"$tools/nacre-host" -W "$width" -H "$height" -f 32 -o "$out/png/32" "${pictures[@]}"
"$tools/nacre-host" -W "$width" -H "$height" -f 2vuy -o "$out/png/2vuy" "${pictures[@]}"
if ((${#yuvu[@]})); then
  "$tools/nacre-host" -W "$width" -H "$height" -f yuvu -c 8bw -o "$out/yuvu" "${yuvu[@]}"
fi

echo "== 1920x1080 RGB8bfp, 30 frames each"
"$tools/nacre-samples" -W 1920 -H 1080 --picture camera --source RGB8bfp -o "$out/hd" > /dev/null
for format in 32 2vuy; do
  "$tools/nacre-host" -W 1920 -H 1080 -f "$format" --repeat 30 --no-output --direct -q "$out/hd/RGB8bfp.nacre"
done

echo
echo "The pictures: $(pwd)/$out/png/32 (ARGB) and $(pwd)/$out/png/2vuy (Y'CbCr 4:2:2), one PNG per source format."
