# The tree as MinGW-w64 builds it for Windows (included by the top-level CMakeLists.txt when
# cross-compiling; the native build configures it through cmake/windows_component.cmake):
# the decoders and the component library and, with NACRE_TESTS, the stand-in QuickTime as the
# Windows library "QuickTime.qts" and the test programs that the native build runs under Wine.

# Programs and libraries share one folder, where a test program finds the stand-in QuickTime
# and the component file.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# No MinGW-w64 run-time libraries: the component library imports Windows' own libraries only,
# and the test programs run from their folder as they are.
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(core)
add_subdirectory(decoders)
# Flags of the decoder library alone, after the build type's (the Wine tests' build compiles
# it unoptimised: component/CMakeLists.txt).
set(NACRE_DECODER_FLAGS "" CACHE STRING "Compile options of the decoder library, after the build type's")
# In the 32-bit build the decoders are compiled assuming a stack aligned to 16 bytes, which
# the dispatchers, their only entries, make of whatever the caller hands them
# (core/dispatch.cpp). Otherwise, as Windows keeps the stack aligned to 4 bytes only, every
# function that keeps SSE2 vectors on the stack would align it again, each at the cost of a
# general register in its decoding loop.
set(NACRE_DECODER_TARGET_FLAGS "")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(NACRE_DECODER_TARGET_FLAGS -mincoming-stack-boundary=4)
endif()
foreach(target nacre_core nacre_decoders nacre_dispatch)
  target_compile_options(${target} PRIVATE ${NACRE_DECODER_TARGET_FLAGS} ${NACRE_DECODER_FLAGS})
endforeach()
add_subdirectory(platform/quicktime)
add_subdirectory(component)

if(NACRE_TESTS)
  enable_testing()
  include(${PROJECT_SOURCE_DIR}/cmake/googletest_source.cmake)
  # The programs run under Wine from the native build (tests/windows/); there is nothing to
  # discover here.
  function(gtest_discover_tests)
  endfunction()
  add_subdirectory(tests)
endif()
