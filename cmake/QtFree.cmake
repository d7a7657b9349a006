# The engine libraries (core, the matching half of search, script) must never
# depend on Qt. They do not link it, so a Qt header is not on their include
# path; this check also refuses the configuration outright when a source of
# theirs names a Qt header or a Qt target, so the mistake is caught at once.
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
endfunction()
