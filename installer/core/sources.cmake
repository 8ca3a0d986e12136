# The portable core's sources, shared by the native build and the MinGW-w64 builds.
set(NACRE_INSTALLER_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/disk_space.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hyperlink_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texts.cpp
)
