# Builds the component tests with ThreadSanitizer in a folder of their own and runs
# the tests of bands in flight on several threads. Run as a test: cmake -P with
# SOURCE_DIR, BINARY_DIR and CLANG set.
set(build ${BINARY_DIR}/tsan)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja
          -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
          -DCMAKE_CXX_COMPILER=${CLANG}++ -DCMAKE_C_COMPILER=${CLANG}
          "-DCMAKE_CXX_FLAGS=-fsanitize=thread" "-DCMAKE_C_FLAGS=-fsanitize=thread"
          "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
          -DNACRE_BENCHMARKS=OFF -DNACRE_WINDOWS_BUILDS=OFF -DNACRE_THREAD_SANITIZER_BUILD=ON
  RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "cannot configure the ThreadSanitizer build")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target nacre_component_tests RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "cannot build the component tests with ThreadSanitizer")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
          ${build}/tests/component/nacre_component_tests --gtest_filter=Threads.*:DrawBand.FramesInFlight*
  RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the threads tests failed under ThreadSanitizer")
endif()
