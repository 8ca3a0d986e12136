# Checks that a 32-bit library runs SSE instructions only in code that the SSE2 translation
# units alone define, and reaches that code only behind the processor test:
#   - the SSE2 routines and their cores, which the dispatchers call only after CPUID has
#     confirmed SSE2, and the SSE2 stages of the scalar routines' writers
#     (decoders/common/sse2_stages.h). Any other function that touches an XMM or MMX
#     register (scalar code compiled for SSE, or a shared inline function emitted by an SSE2
#     file) would run on processors without SSE2, and fails the build;
#   - every function outside the SSE2 files that calls (or jumps to) a function only they
#     define (a scalar routine calling its writer's stage) also calls the processor test,
#     NacreHasIntegerSSE, which it asks before it takes the stage. One that does not fails
#     the build.
#
#   cmake -DOBJDUMP=<objdump> -DNM=<nm> -DLIBRARY=<unstripped library> -DOBJECTS=<a|b|...> -P check_sse2_gate.cmake
#
# LIBRARY is the Windows DLL or the i686 Linux shared library; OBJECTS are its object files,
# those of the SSE2 files named *_sse2.cpp.obj (or .o).

string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
set(SSE2_OBJECTS ${OBJECTS})
list(FILTER SSE2_OBJECTS INCLUDE REGEX "_sse2\\.cpp\\.o(bj)?$")
set(OTHER_OBJECTS ${OBJECTS})
list(FILTER OTHER_OBJECTS EXCLUDE REGEX "_sse2\\.cpp\\.o(bj)?$")
if(NOT SSE2_OBJECTS)
  message(FATAL_ERROR "no SSE2 object files among the library's objects")
endif()

# The code symbols each group of object files defines, weak ones (ELF templates) too; PE
# symbols carry a leading underscore.
set(work ${CMAKE_CURRENT_BINARY_DIR}/sse2_gate)
file(MAKE_DIRECTORY ${work})
foreach(group sse2 other)
  string(TOUPPER ${group} upper)
  execute_process(COMMAND ${NM} --defined-only ${${upper}_OBJECTS} COMMAND awk "NF == 3 && $2 ~ /^[tTwW]$/ { print $3 }"
                  OUTPUT_FILE ${work}/${group}_symbols.txt RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot read the symbols of the ${group} objects")
  endif()
endforeach()

# One pass over the disassembly. A clone the compiler made of a function (.isra.0,
# .constprop.0, .part.0, .cold) is that function's code, a local label (.L...) part of the
# function before it, and a call through the procedure linkage table (name@plt) a call of the
# function. The SSE2 files' own functions are those no other file defines (every object of
# position-independent 32-bit code defines the __x86.get_pc_thunk helpers).
execute_process(
  COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
  COMMAND awk -v sse2_file=${work}/sse2_symbols.txt -v other_file=${work}/other_symbols.txt "
    function base(n) { sub(/@plt$/, \"\", n); sub(/\\.(isra|constprop|part|cold)\\.[0-9]+.*$/, \"\", n); return n }
    BEGIN {
      while ((getline line < other_file) > 0) { other[line] = 1; other[base(line)] = 1 }
      while ((getline line < sse2_file) > 0) { sse2[line] = 1; sse2[base(line)] = 1 }
      for (s in sse2) if (!(s in other)) own[s] = 1
    }
    /^[0-9a-f]+ <.*>:$/ { if ($2 !~ /^<\\.L/) { full = substr($2, 2, length($2) - 3); name = base(full) } next }
    /%xmm|%mm[0-7]/ && !(full in vector) {
      vector[full] = 1
      if ((!(full in sse2) && !(name in sse2)) || full in other || name in other) print \"outside \" full
    }
    /\\t(call|jmp) / && match($0, /<[^>+]*/) {
      target = base(substr($0, RSTART + 1, RLENGTH - 1))
      if (target in own && target != name) into[name] = 1
      if (target == \"NacreHasIntegerSSE\" || target == \"_NacreHasIntegerSSE\") asks[name] = 1
    }
    END {
      for (f in vector) vectors++
      for (f in into) if (!(f in own)) { if (f in asks) callers++; else print \"unasked \" f }
      print \"counts \" vectors + 0 \" \" callers + 0
    }"
  OUTPUT_VARIABLE report
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot disassemble ${LIBRARY}")
endif()

string(REGEX MATCHALL "outside [^\n]+" outside "${report}")
string(REGEX MATCHALL "unasked [^\n]+" unasked "${report}")
string(REGEX MATCH "counts [0-9]+ [0-9]+" counts "${report}")
string(REPLACE "outside " "\n  " outside "${outside}")
string(REPLACE "unasked " "\n  " unasked "${unasked}")
string(REPLACE ";" "" outside "${outside}")
string(REPLACE ";" "" unasked "${unasked}")
if(outside)
  message(FATAL_ERROR "${LIBRARY}: SSE instructions outside the SSE2 routines and stages:${outside}")
endif()
if(unasked)
  message(FATAL_ERROR "${LIBRARY}: functions that call SSE2 code without the processor test:${unasked}")
endif()
separate_arguments(counts)
list(GET counts 1 vectors)
list(GET counts 2 callers)
message(STATUS "${LIBRARY}: SSE instructions only in the ${vectors} functions of the SSE2 routines and stages; "
               "the ${callers} functions that call them ask the processor test")
