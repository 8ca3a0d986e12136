#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev libcli11-dev
  libjpeg62-turbo-dev libssl-dev libqoi-dev libspng-dev libzstd-dev liblz4-dev pkg-config
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  wine wine64 xvfb
  libfreetype-dev fonts-liberation fonts-dejavu-core fonts-dejavu-extra
  g++-multilib qemu-user
)
# The 32-bit libraries beside their 64-bit packages (the i686 build's, some of them what
# g++-multilib needs): each must be of the version of the installed 64-bit package named after
# it, which the archive's newest may not be; installed at that version, they upgrade none of
# the machine's 64-bit packages.
companions=(
  libc6-i386:libc6 libc6-dev-i386:libc6 libc6-x32:libc6 libc6-dev-x32:libc6
  lib32z1:zlib1g lib32z1-dev:zlib1g
)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
for c in "${companions[@]}"; do
  name=${c%%:*} base=${c#*:}
  installed "$name" || missing+=("$name=$(dpkg-query -W -f='${Version}' "$base")")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The i686 build's libraries (cmake/i686-linux.cmake): Debian's i386 -dev packages, unpacked
# rather than installed, since an i386 package installs only at the version of its amd64 twin,
# which the archive may no longer carry. apt fetches them with a package list of its own, so
# that the machine's architectures and package lists stay as they are. libpng for the host
# program and its tests; for the 32-bit benchmark (bench/) Google Benchmark, libjpeg, OpenSSL's
# libcrypto (the crop's SHA-256), libspng, zstd and LZ4, with the run-time libraries of the two
# that Debian ships as shared libraries only (Google Benchmark, libspng).
scratch=""
i386_apt=()
i386_download() {  # PACKAGE...: fetched into $scratch/debs, emptied first
  if [ -z "$scratch" ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/lists/partial" "$scratch/cache/archives/partial" "$scratch/debs"
    touch "$scratch/status"
    i386_apt=(-qq -o "Dir::State::Lists=$scratch/lists" -o "Dir::Cache=$scratch/cache"
              -o "Dir::State::status=$scratch/status" -o APT::Architecture=i386 -o APT::Architectures::=i386
              -o APT::Sandbox::User=root)
    apt-get "${i386_apt[@]}" update
  fi
  rm -f "$scratch"/debs/*.deb
  (cd "$scratch/debs" && apt-get "${i386_apt[@]}" download "$@")
}
unpack_i386() {  # FOLDER FILE-IT-HOLDS-ONCE-UNPACKED PACKAGE...
  local folder=$1 marker=$2
  shift 2
  [ -e "$folder/$marker" ] && return
  echo "unpacking the i386 $* in $folder"
  i386_download "$@"
  # Unpacked beside the folder and then moved in place, so that an interrupted run leaves none.
  $sudo_cmd rm -rf "$folder.partial"
  $sudo_cmd mkdir -p "$folder.partial"
  for deb in "$scratch"/debs/*_i386.deb; do $sudo_cmd dpkg-deb -x "$deb" "$folder.partial"; done
  $sudo_cmd rm -rf "$folder"
  $sudo_cmd mv "$folder.partial" "$folder"
}
unpack_i386 /opt/nacre-i686/libpng usr/lib/i386-linux-gnu/libpng16.a libpng-dev
unpack_i386 /opt/nacre-i686/bench usr/lib/i386-linux-gnu/libspng.so.0 \
  libbenchmark-dev libbenchmark1debian libjpeg62-turbo-dev libssl-dev libspng-dev libspng0 libzstd-dev liblz4-dev

# 32-bit Wine for the tests of the shipped 32-bit files (tests/windows/wine.sh), only where the
# kernel runs 32-bit programs (the 32-bit dynamic loader of libc6-i386, above, runs): Debian's
# i386 wine32 and libwine and the i386 libraries that Wine loads for these tests (X11 for the
# installer's dialogs, FreeType and Fontconfig for their text), unpacked in a folder of their
# own rather than installed. Installing wine32:i386 would add the i386 architecture and, since
# the i386 twins of installed packages install only at their amd64 versions, upgrade about a
# hundred of the machine's packages (libc6 among them) to the archive's newest. In the folder
# it runs on the machine's own libc6-i386 and loads the libraries beside it. As the package's
# own set-up does, Wine's zlib1.dll is made from MinGW-w64's (libz-mingw-w64), marked as
# Wine's own.
wine32_dir=/opt/nacre-wine32
wine32_packages=(wine32 libwine libz-mingw-w64
  libx11-6 libxcb1 libxau6 libxdmcp6 libbsd0 libmd0 libxext6 libxrender1 libxrandr2 libxi6
  libxcursor1 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1
  libfreetype6 libfontconfig1 libpng16-16 zlib1g libbrotli1 libbz2-1.0 libexpat1)
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  echo "this kernel does not run 32-bit programs: 32-bit Wine is not installed (its tests skip)"
elif [ "$(cat "$wine32_dir/packages" 2>/dev/null)" != "${wine32_packages[*]}" ]; then
  echo "unpacking 32-bit Wine in $wine32_dir"
  i386_download "${wine32_packages[@]}"
  root=$scratch/wine32
  mkdir -p "$root"
  for deb in "$scratch"/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
  mingw_zlib=$root/usr/i686-w64-mingw32/lib/zlib1.dll
  {
    head -c 64 "$mingw_zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$mingw_zlib"
  } >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  echo "${wine32_packages[*]}" >"$root/packages"
  $sudo_cmd rm -rf "$wine32_dir"
  $sudo_cmd mkdir -p "$(dirname "$wine32_dir")"
  $sudo_cmd mv "$root" "$wine32_dir"
fi
