# What each layer of the tree may include: the table is include_rules.txt beside this file, and
# include_check (tools/include_check/) applies it to every source file at every build; a file
# that breaks it, or units that depend on each other round a circle, fail the build with a line
# each.
set(PC_INCLUDE_RULES ${CMAKE_SOURCE_DIR}/cmake/include_rules.txt)
set(PC_CHECKED_SOURCES "")
foreach(dir app toolkit kernel glyphgrab tilegrab formats machine frontend web tools tests bench fuzz)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND PC_CHECKED_SOURCES ${found})
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/include_rules.stamp
  COMMAND include_check ${PC_INCLUDE_RULES} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/include_rules.stamp
  DEPENDS include_check ${PC_INCLUDE_RULES} ${PC_CHECKED_SOURCES}
  COMMENT "Checking every include against the include table"
  VERBATIM)
add_custom_target(pc_include_rules ALL DEPENDS ${CMAKE_BINARY_DIR}/include_rules.stamp)
