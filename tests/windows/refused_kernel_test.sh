#!/usr/bin/env bash
# The 32-bit Wine runs where the kernel refuses 32-bit programs: each reports skipped (status
# 77) with a line that says why, before it makes a prefix or starts anything. Shown with a probe
# that this kernel refuses as well, in place of the 32-bit loader: the header of a 32-bit ELF
# program for no machine, which the kernel refuses to run (ENOEXEC) as a kernel without 32-bit
# support refuses an i386 program.
#
#   refused_kernel_test.sh <scratch folder> <run_under_wine.sh> <run_wine_walkthrough.sh>
set -euo pipefail

scratch=$1
runner=$2
walkthrough=$3
rm -rf "$scratch"
mkdir -p "$scratch"
export NACRE_32_BIT_PROBE=$scratch/probe
{
  printf '\177ELF\001\001\001'          # 32-bit, little-endian, ELF version 1
  head -c 9 /dev/zero
  printf '\002\000\000\000\001\000\000\000'  # an executable for machine 0, version 1
  head -c 32 /dev/zero
} >"$NACRE_32_BIT_PROBE"
chmod +x "$NACRE_32_BIT_PROBE"

failures=0
expect_skipped() {
  local what=$1 folder=$2
  shift 2
  local status=0 output
  output=$("$@" 2>&1) || status=$?
  echo "$what: status $status: $output"
  if [ $status -ne 77 ] || ! grep -q 'this kernel does not run 32-bit programs' <<<"$output"; then
    echo "  FAIL: expected status 77 and the line that says why"
    failures=$((failures + 1))
  fi
  if [ -e "$folder" ]; then
    echo "  FAIL: $folder was made"
    failures=$((failures + 1))
  fi
}
expect_skipped "prefix" "$scratch/prefix-run" \
  "$runner" prepare 32 "$scratch/prefix-run" "$scratch/programs" "$scratch/component.qtx"
expect_skipped "test program" "$scratch/programs" \
  "$runner" run 32 "$scratch/prefix-run" "$scratch/programs" nacre_component_tests.exe
expect_skipped "walk-through" "$scratch/walkthrough" \
  "$walkthrough" 32 "$scratch/installer" "$scratch/tools" "$scratch/walkthrough" "$scratch/shots" /bin/false
exit $((failures > 0))
