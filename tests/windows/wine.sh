# The Wine that runs the tests' Windows programs of one width; sourced by run_under_wine.sh and
# tests/installer/run_wine_walkthrough.sh.
#
#   wine_setup <64|32> <prefix folder>
#
# sets `wine` (an array: the command that runs a Windows program), `wineserver` and the
# environment of the Wine prefix in that folder, or exits 77 (skipped), saying why, where this
# machine does not run that width's programs.
#
# 64-bit programs run under Debian's wine64. 32-bit programs run under Debian's 32-bit Wine
# (the i386 packages wine32 and libwine), with the few i386 libraries it loads here beside it,
# unpacked in a folder of its own by scripts/install-deps.sh where the kernel runs 32-bit
# programs; it runs on the machine's own 32-bit C library (libc6-i386).
#
# Wine's crash debugger is turned off: under 32-bit Wine a program that faults can end with
# status 0 when the debugger has handled the fault (the component tests did, on a null instance).

wine32_dir=/opt/nacre-wine32

# Exits 77 unless this kernel runs 32-bit x86 programs. The machine's 32-bit dynamic loader is one,
# run as a program; NACRE_32_BIT_PROBE names another to try in its place, so that a test can show
# what these tests do on a kernel that refuses them.
wine_require_32_bit_kernel() {
  local probe=${NACRE_32_BIT_PROBE:-/lib/ld-linux.so.2}
  if [ ! -e "$probe" ]; then
    echo "no 32-bit C library ($probe, package libc6-i386) to tell whether this kernel runs 32-bit programs: skipped"
    exit 77
  fi
  local status=0
  "$probe" --version >/dev/null 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    echo "this kernel does not run 32-bit programs ($probe ends with status $status), so 32-bit Wine cannot run here: skipped"
    exit 77
  fi
}

wine_setup() {
  local width=$1
  export WINEPREFIX=$2
  export WINEDEBUG=-all
  # No Mono or Gecko installers at the first start, and no crash debugger.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  case "$width" in
  64)
    if [ ! -x /usr/lib/wine/wine64 ]; then
      echo "Wine (wine64) is not installed: skipped"
      exit 77
    fi
    wine=(/usr/lib/wine/wine64)
    wineserver=/usr/lib/wine/wineserver
    export WINEARCH=win64
    ;;
  32)
    wine_require_32_bit_kernel
    if [ ! -x "$wine32_dir/usr/lib/wine/wine" ]; then
      echo "32-bit Wine is not installed in $wine32_dir (scripts/install-deps.sh installs it): skipped"
      exit 77
    fi
    # The libraries only for Wine's processes, not for the tools that run beside them.
    wine=(env "LD_LIBRARY_PATH=$wine32_dir/usr/lib/i386-linux-gnu:$wine32_dir/lib/i386-linux-gnu"
          "$wine32_dir/usr/lib/wine/wine")
    # The server of the same Wine, not the machine's wine64 one.
    wineserver=$wine32_dir/usr/lib/wine/wineserver32
    export WINESERVER=$wineserver
    export WINEARCH=win32
    ;;
  *)
    echo "unknown width $width (64 or 32)" >&2
    exit 2
    ;;
  esac
}

# Empties the scratch folder that holds the prefix, first stopping what a run that was cut short
# may have left of the prefix's Wine processes.
wine_clear() {
  local scratch=$1
  if [ -d "$WINEPREFIX" ]; then "$wineserver" -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
  mkdir -p "$scratch"
}

# Makes the prefix: Wine's first start, which takes a few seconds.
wine_boot() {
  local log=$1
  timeout 180 "${wine[@]}" wineboot -i >"$log" 2>&1
  timeout 60 "$wineserver" -w || true
}

# A path of this machine as Wine's Z: drive shows it.
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr '/' '\\')"; }
