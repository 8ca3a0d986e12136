# Whether the installer's Windows programs are built, and where they are laid out.
# Included by installer/ and by tests/installer/.

set(NACRE_INSTALLER_WINDOWS OFF)
if(NACRE_WINDOWS_BUILDS)
  find_program(NACRE_MINGW_I686_CXX NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++)
  find_program(NACRE_MINGW_X86_64_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
  find_program(NACRE_MINGW_I686_WINDRES NAMES i686-w64-mingw32-windres)
  find_program(NACRE_MINGW_X86_64_WINDRES NAMES x86_64-w64-mingw32-windres)
  find_program(NACRE_MINGW_I686_OBJDUMP NAMES i686-w64-mingw32-objdump)
  find_program(NACRE_MINGW_X86_64_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
  find_package(Freetype QUIET)
  set(nacre_font_dirs /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2
                      /usr/share/fonts/truetype/dejavu)
  find_file(NACRE_INSTALLER_FONT_REGULAR NAMES LiberationSans-Regular.ttf DejaVuSans.ttf
            PATHS ${nacre_font_dirs} NO_DEFAULT_PATH)
  find_file(NACRE_INSTALLER_FONT_BOLD NAMES LiberationSans-Bold.ttf DejaVuSans-Bold.ttf
            PATHS ${nacre_font_dirs} NO_DEFAULT_PATH)
  # The installer ships the component file that the component's Windows builds make.
  include(${PROJECT_SOURCE_DIR}/cmake/windows_component.cmake)
  if(NACRE_MINGW_I686_CXX AND NACRE_MINGW_X86_64_CXX AND NACRE_MINGW_I686_WINDRES AND NACRE_MINGW_X86_64_WINDRES
     AND NACRE_MINGW_I686_OBJDUMP AND NACRE_MINGW_X86_64_OBJDUMP AND Freetype_FOUND
     AND NACRE_INSTALLER_FONT_REGULAR AND NACRE_INSTALLER_FONT_BOLD AND NACRE_COMPONENT_WINDOWS)
    set(NACRE_INSTALLER_WINDOWS ON)
  endif()
endif()

set(NACRE_INSTALLER_EXE_NAME "Install NacreVideo Reader.exe")
set(NACRE_INSTALLER_BUILD_DIR ${CMAKE_BINARY_DIR}/installer)
# The deliverable folder (32-bit program) and its 64-bit twin.
set(NACRE_INSTALLER_STAGE_i686 "${NACRE_INSTALLER_BUILD_DIR}/Install NacreVideo Reader")
set(NACRE_INSTALLER_STAGE_x86_64 "${NACRE_INSTALLER_BUILD_DIR}/x86_64/Install NacreVideo Reader")
# Programs of each MinGW-w64 build, test tools included.
set(NACRE_INSTALLER_BIN_i686 ${NACRE_INSTALLER_BUILD_DIR}/i686-build/bin)
set(NACRE_INSTALLER_BIN_x86_64 ${NACRE_INSTALLER_BUILD_DIR}/x86_64-build/bin)
