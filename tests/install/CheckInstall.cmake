# Installs the build into a fresh prefix (with a space in its path) and checks
# the freedesktop layout and that the installed tool finds its catalogue
# through its link in PREFIX/bin. Run by ctest.
set(prefix "${WORK}/prefix with space")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file lib/dorvanel/dorvanel lib/dorvanel/Mortak lib/dorvanel/Fenwaldrix lib/dorvanel/dorvanel-tool
             lib/dorvanel/LV lib/dorvanel/demo.alz lib/dorvanel/help/index.htm bin/dorvanel bin/dorvanel-tool
             share/applications/dorvanel.desktop share/icons/hicolor/scalable/apps/dorvanel.svg
             share/icons/hicolor/scalable/mimetypes/application-x-dorvanel-alz.svg
             share/mime/packages/dorvanel-alz.xml)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS "${prefix}/share/applications/dorvanel.desktop" exec REGEX "^Exec=")
list(GET exec 0 exec)
if(NOT exec STREQUAL "Exec=\"${prefix}/lib/dorvanel/dorvanel\" %f")
  message(FATAL_ERROR "wrong Exec line: ${exec}")
endif()
file(READ "${prefix}/share/mime/packages/dorvanel-alz.xml" mime)
if(NOT mime MATCHES "<comment>Файл Базы Данных KVELT</comment>" OR NOT mime MATCHES "\\*\\.alz")
  message(FATAL_ERROR "wrong MIME type: ${mime}")
endif()
execute_process(COMMAND "${prefix}/bin/dorvanel-tool" types list RESULT_VARIABLE result OUTPUT_VARIABLE types)
if(NOT result EQUAL 0 OR NOT types MATCHES "Электронная почта")
  message(FATAL_ERROR "the installed tool does not find its catalogue: ${result} ${types}")
endif()
file(REMOVE_RECURSE "${WORK}")
