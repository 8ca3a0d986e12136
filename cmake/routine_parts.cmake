# Large files built over a routine list compile in parts, one source each, so that their
# routines build in parallel. The sources are the ones the routine list (.def) names. A part
# defines NACRE_IN_PART_<source>(x) as x for its own source and as nothing for the list's
# other sources, then includes the file; an SSE2 file's parts keep the _sse2.cpp ending that
# the 32-bit build's SSE2 gate check looks for.
#
#   nacre_routine_parts(<target> <file> <def>...)
#     file: the file's path from the project's root; def: the routine lists' full paths.
include_guard(GLOBAL)

function(nacre_routine_parts target file)
  get_filename_component(stem ${file} NAME_WE)
  string(REGEX REPLACE "_sse2$" "" base ${stem})
  set(ending "")
  if(NOT base STREQUAL stem)
    set(ending "_sse2")
  endif()
  set(sources "")
  foreach(def IN LISTS ARGN)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    file(STRINGS ${def} lines REGEX "^NACRE_ROUTINE(_SSE)?\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^NACRE_ROUTINE(_SSE)?\\(([A-Za-z0-9]+),.*" "\\2" source "${line}")
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  foreach(held IN LISTS sources)
    set(content "")
    foreach(source IN LISTS sources)
      if(source STREQUAL held)
        string(APPEND content "#define NACRE_IN_PART_${source}(x) x\n")
      else()
        string(APPEND content "#define NACRE_IN_PART_${source}(x)\n")
      endif()
    endforeach()
    string(APPEND content "#include \"${file}\"\n")
    set(part ${CMAKE_CURRENT_BINARY_DIR}/parts/${base}_${held}${ending}.cpp)
    file(CONFIGURE OUTPUT ${part} CONTENT "${content}")
    target_sources(${target} PRIVATE ${part})
  endforeach()
endfunction()
