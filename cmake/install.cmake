# `cmake --install`: the three programs and fontbuild in bin/, the six font files in
# share/voxora/fonts/ (the folder to give voxora), the manual pages in share/man/man1/.
include(GNUInstallDirs)

foreach(program voxora glyphgrab tilegrab fontbuild)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The window front end, loaded by the programs when they open a window.
install(TARGETS pc_window_module LIBRARY DESTINATION ${PC_WINDOW_MODULE_DIR})

if(TARGET pc_fonts)
  set(PC_INSTALLED_FONTS "")
  foreach(name STD9X14 STD8X8 STD8X14 STDB9X14 STDB8X8 STDB8X14)
    list(APPEND PC_INSTALLED_FONTS ${PC_FONT_DIR}/${name}.FON)
  endforeach()
  install(FILES ${PC_INSTALLED_FONTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/voxora/fonts)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/man/voxora.1 ${CMAKE_SOURCE_DIR}/man/glyphgrab.1
              ${CMAKE_SOURCE_DIR}/man/tilegrab.1 ${CMAKE_SOURCE_DIR}/man/fontbuild.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
