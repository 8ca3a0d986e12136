# Checks that a 32-bit Windows library runs SSE instructions only in code that the SSE2
# translation units alone define: the SSE2 routines and their cores, which the dispatchers call
# only after CPUID has confirmed SSE2. Any other function that touches an XMM or MMX register
# (scalar code compiled for SSE, or a shared inline function emitted by an SSE2 file) would run
# on processors without SSE2, and fails the build.
#
#   cmake -DOBJDUMP=<objdump> -DNM=<nm> -DLIBRARY=<unstripped DLL> -DOBJECTS=<a|b|...> -P check_sse2_gate.cmake
#
# OBJECTS are the library's object files; those of the SSE2 files are named *_sse2.cpp.obj.

string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
set(SSE2_OBJECTS ${OBJECTS})
list(FILTER SSE2_OBJECTS INCLUDE REGEX "_sse2\\.cpp\\.obj$")
set(OTHER_OBJECTS ${OBJECTS})
list(FILTER OTHER_OBJECTS EXCLUDE REGEX "_sse2\\.cpp\\.obj$")
if(NOT SSE2_OBJECTS)
  message(FATAL_ERROR "no SSE2 object files among the library's objects")
endif()

# The functions of the library whose code names an XMM or MMX register.
execute_process(
  COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
  COMMAND awk "/^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3) } /%xmm|%mm[0-7]/ { if (!(name in seen)) { seen[name] = 1; print name } }"
  OUTPUT_VARIABLE vector_functions
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot disassemble ${LIBRARY}")
endif()
string(REPLACE "\n" ";" vector_functions "${vector_functions}")

# The code symbols each group of object files defines (PE symbols carry a leading underscore).
function(defined_code_symbols out)
  set(symbols "")
  foreach(object IN LISTS ARGN)
    execute_process(COMMAND ${NM} --defined-only ${object} COMMAND awk "$2 ~ /^[tT]$/ { print $3 }"
                    OUTPUT_VARIABLE names RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot read the symbols of ${object}")
    endif()
    string(REPLACE "\n" ";" names "${names}")
    list(APPEND symbols ${names})
  endforeach()
  set(${out} ${symbols} PARENT_SCOPE)
endfunction()
defined_code_symbols(sse2_symbols ${SSE2_OBJECTS})
defined_code_symbols(other_symbols ${OTHER_OBJECTS})

set(failures "")
set(count 0)
foreach(function IN LISTS vector_functions)
  if(function STREQUAL "")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  # Clones the compiler made of a function (.isra.0, .constprop.0, .part.0) are that function's code.
  string(REGEX REPLACE "\\.(isra|constprop|part|cold)\\.[0-9]+" "" base "${function}")
  string(REGEX REPLACE "\\.(isra|constprop|part|cold)\\.[0-9]+" "" base "${base}")
  list(FIND sse2_symbols "${function}" in_sse2)
  list(FIND sse2_symbols "${base}" base_in_sse2)
  list(FIND other_symbols "${function}" in_other)
  list(FIND other_symbols "${base}" base_in_other)
  if((in_sse2 EQUAL -1 AND base_in_sse2 EQUAL -1) OR NOT in_other EQUAL -1 OR NOT base_in_other EQUAL -1)
    string(APPEND failures "\n  ${function}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${LIBRARY}: SSE instructions outside the SSE2 routines:${failures}")
endif()
message(STATUS "${LIBRARY}: SSE instructions only in the ${count} functions of the SSE2 routines")
