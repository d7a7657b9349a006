# Run by `cmake --install`: the links in PREFIX/bin, the desktop entry with
# the installed paths, and the desktop's caches when installing for real
# (not into a DESTDIR staging folder).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program "${CMAKE_INSTALL_PREFIX}/${DORVANEL_PROGRAM_DIR}")

file(MAKE_DIRECTORY "${root}/bin")
set(names dorvanel-tool)
if(DORVANEL_GUI)
  list(APPEND names dorvanel)
endif()
foreach(name IN LISTS names)
  message(STATUS "Installing: ${root}/bin/${name} -> ../${DORVANEL_PROGRAM_DIR}/${name}")
  file(CREATE_LINK "../${DORVANEL_PROGRAM_DIR}/${name}" "${root}/bin/${name}" SYMBOLIC)
endforeach()

if(NOT DORVANEL_GUI)
  return()
endif()

# Exec keys quote the path (it may hold spaces); a desktop entry's quoted
# argument escapes ", `, $ and \ with a backslash, and % is doubled.
function(exec_argument path out)
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  # A desktop file's string value escapes the backslash once more.
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()
exec_argument("${program}/dorvanel" DORVANEL_EXEC)
exec_argument("${program}/Mortak" DORVANEL_IMPORT)
exec_argument("${program}/Fenwaldrix" DORVANEL_TYPES)
set(desktop "${root}/share/applications/dorvanel.desktop")
message(STATUS "Installing: ${desktop}")
configure_file("${DORVANEL_DESKTOP_IN}" "${desktop}" @ONLY)

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  find_program(update_icons gtk-update-icon-cache)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${root}/share/mime" RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${root}/share/applications" RESULT_VARIABLE ignored
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(update_icons AND EXISTS "${root}/share/icons/hicolor/index.theme")
    execute_process(COMMAND "${update_icons}" -q -t "${root}/share/icons/hicolor" RESULT_VARIABLE ignored
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
