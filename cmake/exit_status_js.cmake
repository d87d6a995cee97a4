# Run at build time (cmake -DHEADER=... -DOUT=... -P exit_status_js.cmake): the exit statuses of
# machine/exit_status.h as a script for the page and its tests, so that they are named in one
# place. Each `inline constexpr int kExitNAME = N;` becomes PC_EXIT.NAME.
file(STRINGS ${HEADER} lines REGEX "^inline constexpr int kExit[A-Za-z]+ = [0-9]+;")
set(fields "")
foreach(line ${lines})
  string(REGEX MATCH "kExit([A-Za-z]+) = ([0-9]+);" _ "${line}")
  string(APPEND fields "  ${CMAKE_MATCH_1}: ${CMAKE_MATCH_2},\n")
endforeach()
if(fields STREQUAL "")
  message(FATAL_ERROR "${HEADER} names no exit status")
endif()
file(WRITE ${OUT}.new "// The machine's exit statuses, made by the build from machine/exit_status.h.\n"
                      "var PC_EXIT = Object.freeze({\n${fields}});\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
