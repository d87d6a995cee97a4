# `cmake --install`: the three programs and fontbuild in bin/, the six font files in
# share/voxora/fonts/ (the folder to give voxora), the manual pages in share/man/man1/.
include(GNUInstallDirs)

install(TARGETS voxora glyphgrab tilegrab fontbuild RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The window front end, loaded by the programs when they open a window.
install(TARGETS pc_window_module LIBRARY DESTINATION ${PC_WINDOW_MODULE_DIR})

install(FILES ${PC_FONT_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/voxora/fonts)

install(FILES ${CMAKE_SOURCE_DIR}/man/voxora.1 ${CMAKE_SOURCE_DIR}/man/glyphgrab.1
              ${CMAKE_SOURCE_DIR}/man/tilegrab.1 ${CMAKE_SOURCE_DIR}/man/fontbuild.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
