# Checks one MinGW-w64 build of the installer program: its PE kind, subsystem and imports,
# and its resources (dialogs, strings, picture, icons, cursor, version information and
# manifest) as windres reads them back from the program file.
#
#   cmake -DEXE=<program> -DOBJDUMP=<objdump> -DWINDRES=<windres> -DMAGIC=010b|020b -P check_windows_build.cmake

set(failures "")
function(expect_match text pattern what)
  if(NOT "${${text}}" MATCHES "${pattern}")
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "no program at ${EXE}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${EXE}")
endif()
expect_match(headers "Magic[ \t]+${MAGIC}" "PE kind ${MAGIC}")
expect_match(headers "Subsystem[ \t]+00000002" "Windows GUI subsystem")
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(advapi32|comctl32|gdi32|kernel32|msvcrt|shell32|user32)\\.dll$")
    string(APPEND failures "\n  imports ${dll}, which is not part of Windows")
  endif()
endforeach()

execute_process(COMMAND "${WINDRES}" -J coff -O rc -i "${EXE}" OUTPUT_VARIABLE rc RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${WINDRES} cannot read the resources of ${EXE}")
endif()

foreach(dialog
    "103 DIALOGEX 0, 0, 240, 147\nSTYLE 0x80c008c8\nCAPTION \"NacreVideo Reader Installer\""
    "106 DIALOGEX 0, 0, 340, 200\nSTYLE 0x80c008c8\nCAPTION \"NacreVideo Reader License Agreement\""
    "107 DIALOGEX 0, 0, 230, 145\nSTYLE 0x80c008c8\nCAPTION \"Install NacreVideo Reader\""
    "108 DIALOGEX 0, 0, 186, 90\nSTYLE 0x80c008c8\nCAPTION \"Installation error!\""
    "120 DIALOGEX 0, 0, 205, 68\nSTYLE 0x80c008c8\nCAPTION \"Dialog\"")
  string(FIND "${rc}" "${dialog}\nFONT 8, \"MS Shell Dlg\", 400, 0, 1" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  dialog: ${dialog}")
  endif()
endforeach()
expect_match(rc "\"HOTAREA\", 0x50000000, 138, 73, 79, 8" "hot area 1001")
expect_match(rc "\"HOTAREA\", 0x50000000, 138, 83, 60, 8" "hot area 1002")
expect_match(rc "\"HOTAREA\", 0x50000000, 138, 93, 70, 8" "hot area 1003")
expect_match(rc "1004, \"RICHEDIT20A\"" "agreement RichEdit control")
expect_match(rc "1006, \"HYPERLINK\", 0x50000000, 39, 34, 107, 10" "QuickTime hyperlink")
expect_match(rc "102, \"The installation was successful. \\\\nNacreVideo may not be available" "string 102")
expect_match(rc "104, \"The deinstallation was successful.\"" "string 104")
expect_match(rc "121, \"Disk space available: %.2f MB\"" "string 121")
expect_match(rc "122, \"Disk space needed: %.2f MB\"" "string 122")
# Bitmap 111: 360 x 240 pixels, 24 bits per pixel.
expect_match(rc "111 2 /\\* RT_BITMAP \\*/\nBEGIN\n +0x28L +, 0x168L +, 0xf0L +, 0x180001L" "bitmap 111")
expect_match(rc "116 14 /\\* RT_GROUP_ICON \\*/\nBEGIN\n +0, 1, 4," "icon 116 with four images")
expect_match(rc "117 14 /\\* RT_GROUP_ICON \\*/\nBEGIN\n +0, 1, 5," "icon 117 with five images")
expect_match(rc "118 14 /\\* RT_GROUP_ICON \\*/\nBEGIN\n +0, 1, 2," "icon 118 with two images")
expect_match(rc "2 12 /\\* RT_GROUP_CURSOR \\*/\nBEGIN\n +0, 2, 1,[^\n]*\n[^\n]*\n +32, 64, 1, 1," "cursor 2")
expect_match(rc "0x0, 0x0,\t/\\* Hotspot x: 0, y: 0" "cursor hot spot (0, 0)")
expect_match(rc "FILEVERSION 2, 8, 0, 10\n PRODUCTVERSION 2, 8, 0, 10" "version 2.8.0.10")
expect_match(rc "FILETYPE 0x1\n" "file type application")
expect_match(rc "BLOCK \"040904B0\"" "US English string table in code page 1200")
expect_match(rc "VALUE \"Translation\", 0x409, 1200" "translation entry")
foreach(entry
    "\"FileDescription\", \"Install NacreVideo Reader\""
    "\"InternalName\", \"Install NacreVideo Reader\""
    "\"OriginalFilename\", \"Install NacreVideo Reader.exe\""
    "\"ProductName\", \"NacreVideo Reader\""
    "\"LegalTrademarks\", \"\"")
  string(FIND "${rc}" "VALUE ${entry}" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  version entry ${entry}")
  endif()
endforeach()
expect_match(rc "1 24 /\\* RT_MANIFEST \\*/" "manifest")
expect_match(rc "requestedExecutionLevel level=\"\"requireAdministrator\"\"" "administrator rights in the manifest")

if(failures)
  message(FATAL_ERROR "${EXE}:${failures}")
endif()
message(STATUS "${EXE}: PE ${MAGIC}, resources and version information as expected")
