#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev libcli11-dev
  libjpeg62-turbo-dev libssl-dev libqoi-dev libspng-dev libzstd-dev liblz4-dev pkg-config
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  wine wine64 xvfb
  libfreetype-dev fonts-liberation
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
unpack_i386() {  # FOLDER FILE-IT-HOLDS-ONCE-UNPACKED PACKAGE...
  local folder=$1 marker=$2
  shift 2
  [ -e "$folder/$marker" ] && return
  echo "unpacking the i386 $* in $folder"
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
