# Whether the component library's Windows builds are made, and where they are laid out.
# Included by component/ (which makes them), tests/windows/ (which runs their tests under
# Wine) and installer/ (which ships the 32-bit file).
#
# Both builds compile the tree with MinGW-w64 (cmake/windows_tree.cmake): for 32-bit Windows
# the deliverable, for 64-bit Windows its twin; each, with the stand-in QuickTime as
# "QuickTime.qts" and the test programs, runs under Wine. The native build appends the
# resources to each library and reads the file back (component/check_component_file.cpp).

set(NACRE_COMPONENT_WINDOWS OFF)
if(NACRE_WINDOWS_BUILDS)
  find_program(NACRE_MINGW_I686_GXX NAMES i686-w64-mingw32-g++-posix)
  find_program(NACRE_MINGW_X86_64_GXX NAMES x86_64-w64-mingw32-g++-posix)
  find_program(NACRE_MINGW_I686_STRIP NAMES i686-w64-mingw32-strip)
  find_program(NACRE_MINGW_X86_64_STRIP NAMES x86_64-w64-mingw32-strip)
  if(NACRE_MINGW_I686_GXX AND NACRE_MINGW_X86_64_GXX AND NACRE_MINGW_I686_STRIP AND NACRE_MINGW_X86_64_STRIP)
    set(NACRE_COMPONENT_WINDOWS ON)
  endif()
endif()
# The Wine tests also need GoogleTest's sources to build it for Windows.
set(NACRE_COMPONENT_WINDOWS_TESTS OFF)
if(NACRE_COMPONENT_WINDOWS AND NACRE_TESTS AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(NACRE_COMPONENT_WINDOWS_TESTS ON)
endif()

set(NACRE_COMPONENT_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(NACRE_COMPONENT_FILE_NAME "NacreVideo Reader.qtx")
foreach(arch i686 x86_64)
  # The MinGW-w64 build, its programs and libraries, and the finished component file.
  set(NACRE_COMPONENT_WINDOWS_BUILD_${arch} ${NACRE_COMPONENT_WINDOWS_DIR}/${arch}-build)
  set(NACRE_COMPONENT_WINDOWS_BIN_${arch} ${NACRE_COMPONENT_WINDOWS_BUILD_${arch}}/bin)
  set(NACRE_COMPONENT_WINDOWS_FILE_${arch} "${NACRE_COMPONENT_WINDOWS_DIR}/${arch}/${NACRE_COMPONENT_FILE_NAME}")
endforeach()
