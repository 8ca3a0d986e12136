# GoogleTest built by the build itself from Debian's sources (the googletest package), for the
# trees that cross-compile, where the installed libraries are the build machine's. Defines
# GTest::gtest and GTest::gtest_main.
set(NACRE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${NACRE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
