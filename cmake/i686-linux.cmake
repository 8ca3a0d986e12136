# 32-bit Linux on x86 (the `i686` preset): the component library's 32-bit code as the
# deliverable is compiled (the i686 instruction set as the baseline, set for every i686 tree by
# the top-level CMakeLists.txt, and SSE2 only in the SSE2 routines and stages), built as Linux
# programs so that the tests run it. This machine's kernel runs no 32-bit programs: they run under
# qemu-i386, CMake's emulator for the tests, the test discovery and the build's own steps.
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
set(CMAKE_CROSSCOMPILING_EMULATOR ${NACRE_QEMU_I386})

# libpng (the host program and its tests): Debian's i386 libpng-dev, unpacked by
# scripts/install-deps.sh, since an i386 package installs only at the version of its amd64
# twin, which the archive may no longer carry. Its static library, with zlib from lib32z1-dev.
set(NACRE_I686_LIBPNG /opt/nacre-i686/libpng CACHE PATH "Debian's i386 libpng-dev, unpacked")
set(PNG_PNG_INCLUDE_DIR ${NACRE_I686_LIBPNG}/usr/include/libpng16 CACHE PATH "")
set(PNG_LIBRARY ${NACRE_I686_LIBPNG}/usr/lib/i386-linux-gnu/libpng16.a CACHE FILEPATH "")
set(ZLIB_LIBRARY /usr/lib32/libz.a CACHE FILEPATH "")
