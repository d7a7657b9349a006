# `cmake --install build --prefix PREFIX` (and `make install`): the program
# folder PREFIX/lib/dorvanel holds the executables, LV, the demo database and
# the help page side by side, as the build folder does, since the program
# finds everything next to its own executable; PREFIX/bin links to the two
# programs a user starts by name; the manual pages, the desktop entry, the
# AppStream description, the icons in the hicolor theme and the MIME type of
# *.alz follow the freedesktop layout.
set(DORVANEL_PROGRAM_DIR lib/dorvanel)
set(DORVANEL_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)

install(TARGETS dorvanel-tool RUNTIME DESTINATION ${DORVANEL_PROGRAM_DIR})
if(DORVANEL_GUI)
  install(TARGETS dorvanel dorvanel-tool-print Mortak Fenwaldrix RUNTIME DESTINATION ${DORVANEL_PROGRAM_DIR})
endif()
install(FILES ${DORVANEL_BIN_DIR}/LV ${DORVANEL_BIN_DIR}/demo.alz DESTINATION ${DORVANEL_PROGRAM_DIR})
# The help page is built into bin/help when its sources are there.
install(DIRECTORY ${DORVANEL_BIN_DIR}/help DESTINATION ${DORVANEL_PROGRAM_DIR} OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/data/man/dorvanel-tool.1 DESTINATION share/man/man1)

install(FILES ${DORVANEL_DESKTOP_DIR}/dorvanel.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${DORVANEL_DESKTOP_DIR}/dorvanel.svg DESTINATION share/icons/hicolor/scalable/mimetypes
        RENAME application-x-dorvanel-alz.svg)
install(FILES ${DORVANEL_DESKTOP_DIR}/dorvanel-alz.xml DESTINATION share/mime/packages)
if(DORVANEL_GUI)
  install(FILES ${CMAKE_BINARY_DIR}/data/man/dorvanel.1 DESTINATION share/man/man1)
  # The PNG icons at the theme's sizes, rendered by data/desktop.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/data/desktop/hicolor/ DESTINATION share/icons/hicolor)
  install(FILES ${DORVANEL_DESKTOP_DIR}/org.example.dorvanel.metainfo.xml DESTINATION share/metainfo)
endif()

# What depends on the prefix is made when installing, so --prefix counts.
install(CODE "set(DORVANEL_DESKTOP_IN \"${DORVANEL_DESKTOP_DIR}/dorvanel.desktop.in\")
  set(DORVANEL_PROGRAM_DIR \"${DORVANEL_PROGRAM_DIR}\")
  set(DORVANEL_GUI \"${DORVANEL_GUI}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDesktop.cmake)
