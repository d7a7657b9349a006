# Dependencies point down (README, Layout): the libraries below the window
# never use it, and the engine libraries never use Qt.

# Refuses the configuration when `target` links a target of its own whose
# sources lie in one of the top-level folders named after it: a header of
# such a target is then on its include path, which is how a use from above
# begins. Checked by dorvanel_check_layout, once every folder has made its
# targets.
function(dorvanel_refuse_links target)
  string(REPLACE ";" "," folders "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY DORVANEL_LAYOUT_CHECKS "${target}:${folders}")
endfunction()

function(dorvanel_check_layout)
  get_property(checks GLOBAL PROPERTY DORVANEL_LAYOUT_CHECKS)
  foreach(check IN LISTS checks)
    string(REPLACE ":" ";" parts "${check}")
    list(GET parts 0 target)
    list(GET parts 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    _dorvanel_check_links(${target} ${folders})
  endforeach()
endfunction()

function(_dorvanel_check_links target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(NOT libs)
    return()
  endif()
  foreach(lib IN LISTS libs)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" top "${rel}")
    if(top IN_LIST ARGN)
      message(FATAL_ERROR "${target} must not use ${top}/, but links ${lib}")
    endif()
  endforeach()
endfunction()

# The plain libraries (core, search, script, print, edit, exchange, the
# tool's own) must never depend on Qt. They do not link it, so a Qt header is
# not on their include path; this check also refuses the configuration
# outright when a source of theirs names a Qt header or a Qt target, or when
# they link a library of the window, the panel or the programs, so the
# mistake is caught at once.
function(dorvanel_qt_free target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    file(STRINGS ${src} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
    if(hits)
      message(FATAL_ERROR "${target} must stay free of Qt, but ${src} includes: ${hits}")
    endif()
  endforeach()
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(libs AND "${libs}" MATCHES "Qt[0-9]*::")
    message(FATAL_ERROR "${target} must stay free of Qt, but links ${libs}")
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  if(rel MATCHES "^tools")
    dorvanel_refuse_links(${target} app config)
  else()
    dorvanel_refuse_links(${target} app config tools)
  endif()
endfunction()
