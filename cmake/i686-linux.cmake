# 32-bit Linux on x86 (the `i686` preset): the component library's 32-bit code as the
# deliverable is compiled (the i686 instruction set as the baseline, set for every i686 tree by
# the top-level CMakeLists.txt, and SSE2 only in the SSE2 routines), built as Linux programs
# so that the tests run it. The tests, the test discovery and the build's own steps run through
# CMake's emulator, cmake/i686-run.sh: natively where the kernel runs 32-bit programs, under
# qemu-i386 where it refuses them and wherever QEMU_CPU names a processor to emulate. The
# benchmark (bench/) is run by hand, natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

find_program(CMAKE_C_COMPILER NAMES gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES g++ REQUIRED)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

find_program(NACRE_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/i686-run.sh ${NACRE_QEMU_I386})

# libpng (the host program and its tests): Debian's i386 libpng-dev, unpacked by
# scripts/install-deps.sh, since an i386 package installs only at the version of its amd64
# twin, which the archive may no longer carry. Its static library, with zlib from lib32z1-dev.
set(NACRE_I686_LIBPNG /opt/nacre-i686/libpng CACHE PATH "Debian's i386 libpng-dev, unpacked")
set(PNG_PNG_INCLUDE_DIR ${NACRE_I686_LIBPNG}/usr/include/libpng16 CACHE PATH "")
set(PNG_LIBRARY ${NACRE_I686_LIBPNG}/usr/lib/i386-linux-gnu/libpng16.a CACHE FILEPATH "")
set(ZLIB_LIBRARY /usr/lib32/libz.a CACHE FILEPATH "")

# The 32-bit benchmark (bench/): Debian's i386 Google Benchmark, libjpeg, libcrypto (OpenSSL),
# libspng, zstd and LZ4, unpacked by scripts/install-deps.sh as libpng is. Static libraries
# where Debian ships them; Google Benchmark and libspng come as shared libraries only, which
# the benchmark finds beside them through its run path.
set(NACRE_I686_BENCH /opt/nacre-i686/bench CACHE PATH "Debian's i386 libraries of the benchmark, unpacked")
set(benchmark_DIR ${NACRE_I686_BENCH}/usr/lib/i386-linux-gnu/cmake/benchmark CACHE PATH "")
set(JPEG_INCLUDE_DIR ${NACRE_I686_BENCH}/usr/include CACHE PATH "")
set(JPEG_LIBRARY ${NACRE_I686_BENCH}/usr/lib/i386-linux-gnu/libjpeg.a CACHE FILEPATH "")
set(OPENSSL_INCLUDE_DIR ${NACRE_I686_BENCH}/usr/include CACHE PATH "")
set(OPENSSL_CRYPTO_LIBRARY ${NACRE_I686_BENCH}/usr/lib/i386-linux-gnu/libcrypto.a CACHE FILEPATH "")
# The compression peers' headers and libraries, and the architecture's own headers (jconfig.h,
# openssl/configuration.h) that the headers above include.
set(NACRE_BENCH_FORMATS_INCLUDE_DIRS ${NACRE_I686_BENCH}/usr/include/i386-linux-gnu ${NACRE_I686_BENCH}/usr/include
    CACHE STRING "")
set(NACRE_BENCH_FORMATS_LIBRARIES ${NACRE_I686_BENCH}/usr/lib/i386-linux-gnu/libspng.so.0
    ${NACRE_I686_BENCH}/usr/lib/i386-linux-gnu/libzstd.a ${NACRE_I686_BENCH}/usr/lib/i386-linux-gnu/liblz4.a
    CACHE STRING "")
