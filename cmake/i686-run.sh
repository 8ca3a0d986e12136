#!/bin/sh
# Runs a program of the i686 build: i686-run.sh QEMU-I386 PROGRAM [ARGUMENT...]
#
# Natively where the kernel runs 32-bit programs (its loader for them, /lib/ld-linux.so.2,
# starts), which is faster; under qemu-i386 where it refuses them, and wherever QEMU_CPU names
# a processor to emulate (the i686-no-sse2 preset's Pentium II). QEMU_RESERVED_VA, the address
# space qemu gives the program, becomes the same limit on its address space when it runs
# natively.
qemu=$1
shift
if [ -n "${QEMU_CPU-}" ] || ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  exec "$qemu" "$@"
fi
case ${QEMU_RESERVED_VA-} in
  "") ;;
  *[kK]) ulimit -v "${QEMU_RESERVED_VA%?}" ;;
  *[mM]) ulimit -v "$((${QEMU_RESERVED_VA%?} * 1024))" ;;
  *[gG]) ulimit -v "$((${QEMU_RESERVED_VA%?} * 1024 * 1024))" ;;
  *) ulimit -v "$((QEMU_RESERVED_VA / 1024))" ;;
esac
exec "$@"
