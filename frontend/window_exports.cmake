# The linker's list of what a program exports for the window module (cmake -P, with NM, MODULE
# and OUT): every symbol the module leaves undefined. What it takes from SDL2, X11 and the C
# library is no program's, and the linker passes over a name the program does not define.
# OUT is written only when the list changes, so the programs are linked again only then.
execute_process(COMMAND "${NM}" -D --undefined-only --format=posix "${MODULE}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${MODULE}")
endif()
string(REGEX REPLACE "[@ ][^\n]*" "" symbols "${symbols}")
string(REGEX REPLACE "\n+$" "" symbols "${symbols}")
string(REPLACE "\n" "\";\n  \"" symbols "${symbols}")
set(list "{\n  \"${symbols}\";\n};\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL list)
  file(WRITE "${OUT}" "${list}")
endif()
