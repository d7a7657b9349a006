# Installs the build into a fresh prefix (with a space in its path) and checks
# the freedesktop layout, that the installed tool finds its catalogue through
# its link in PREFIX/bin, and that the desktop's own checkers agree with the
# installed tree: desktop-file-validate, appstreamcli and xdg-mime on a
# generic desktop, with the manual pages read by groff. Run by ctest with
# BUILD, WORK and VERSION (the project's).
set(prefix "${WORK}/prefix with space")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(sizes 16 22 24 32 48 64 128 256)
set(icons)
foreach(size IN LISTS sizes)
  list(APPEND icons share/icons/hicolor/${size}x${size}/apps/dorvanel.png
                    share/icons/hicolor/${size}x${size}/mimetypes/application-x-dorvanel-alz.png)
endforeach()
foreach(file lib/dorvanel/dorvanel lib/dorvanel/Mortak lib/dorvanel/Fenwaldrix lib/dorvanel/dorvanel-tool
             lib/dorvanel/LV lib/dorvanel/demo.alz lib/dorvanel/help/index.htm bin/dorvanel bin/dorvanel-tool
             share/applications/dorvanel.desktop share/icons/hicolor/scalable/apps/dorvanel.svg
             share/icons/hicolor/scalable/mimetypes/application-x-dorvanel-alz.svg ${icons}
             share/mime/packages/dorvanel-alz.xml share/metainfo/org.example.dorvanel.metainfo.xml
             share/man/man1/dorvanel-tool.1 share/man/man1/dorvanel.1)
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
if(NOT mime MATCHES "<comment>KVELT database file</comment>"
   OR NOT mime MATCHES "<comment xml:lang=\"ru\">Файл Базы Данных KVELT</comment>" OR NOT mime MATCHES "\\*\\.alz")
  message(FATAL_ERROR "wrong MIME type: ${mime}")
endif()
execute_process(COMMAND "${prefix}/bin/dorvanel-tool" types list RESULT_VARIABLE result OUTPUT_VARIABLE types)
if(NOT result EQUAL 0 OR NOT types MATCHES "Электронная почта")
  message(FATAL_ERROR "the installed tool does not find its catalogue: ${result} ${types}")
endif()

# Every PNG icon is rendered at its size: the width and height of its header.
foreach(size IN LISTS sizes)
  file(READ "${prefix}/share/icons/hicolor/${size}x${size}/apps/dorvanel.png" header HEX OFFSET 12 LIMIT 12)
  math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" side "${side}")
  string(LENGTH "${side}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  if(NOT header STREQUAL "49484452${zeros}${side}${zeros}${side}")
    message(FATAL_ERROR "the ${size}x${size} icon is no PNG of that size: ${header}")
  endif()
endforeach()

function(require_tool var name)
  find_program(${var} ${name})
  if(NOT ${var})
    message(FATAL_ERROR "${name} is not installed: run tools/install-deps.sh")
  endif()
endfunction()
require_tool(desktop_validate desktop-file-validate)
require_tool(appstreamcli appstreamcli)
require_tool(update_mime update-mime-database)
require_tool(xdg_mime xdg-mime)
require_tool(groff groff)

# A checker passes when it exits with 0 and has nothing to say.
function(check what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT "${err}" STREQUAL "" OR (NOT "${out}" STREQUAL "" AND NOT out MATCHES "successful"))
    message(FATAL_ERROR "${what}: ${result}\n${out}${err}")
  endif()
endfunction()
set(desktop "${prefix}/share/applications/dorvanel.desktop")
set(metainfo "${prefix}/share/metainfo/org.example.dorvanel.metainfo.xml")
check("desktop-file-validate" "${desktop_validate}" "${desktop}")
# The description and the desktop entry it launches, as installed together.
check("appstreamcli validate-tree" "${appstreamcli}" validate-tree --no-net "${prefix}")
foreach(page dorvanel-tool.1 dorvanel.1)
  check("groff ${page}" "${groff}" -k -man -Tutf8 -ww -z "${prefix}/share/man/man1/${page}")
endforeach()

# On a desktop that xdg-mime knows nothing of, with this prefix's data
# before the system's and no user data: the MIME type of each file. The
# prefix is named through a link without blanks: xdg-mime splits
# XDG_DATA_DIRS at them.
execute_process(COMMAND "${update_mime}" "${prefix}/share/mime" RESULT_VARIABLE result)
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/files")
file(CREATE_LINK "${prefix}" "${WORK}/prefix" SYMBOLIC)
set(generic ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION --unset=DISPLAY
    --unset=WAYLAND_DISPLAY --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID
    "XDG_DATA_HOME=${WORK}/home" "XDG_CONFIG_HOME=${WORK}/home" "XDG_DATA_DIRS=${WORK}/prefix/share:/usr/share"
    "${xdg_mime}" query)
function(query out)
  execute_process(COMMAND ${generic} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE answer
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${answer}" PARENT_SCOPE)
endfunction()
# An ALZip archive starts with "ALZ" and byte 1; a plain ZIP file is none of ours.
string(ASCII 1 10 alzip)
file(WRITE "${WORK}/files/archive.alz" "ALZ${alzip}an ALZip archive")
file(WRITE "${WORK}/files/readme.txt" "text\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf plain.zip --format=zip readme.txt
                WORKING_DIRECTORY "${WORK}/files")
file(COPY_FILE "${prefix}/lib/dorvanel/demo.alz" "${WORK}/files/contacts.alz")
# GLib's guess (GNOME and the programs built on it) where its tool is there.
find_program(gio gio)
foreach(case "contacts.alz=application/x-dorvanel-alz" "archive.alz=application/x-alz" "plain.zip=application/zip")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 expected)
  query(type filetype "${WORK}/files/${name}")
  if(NOT type STREQUAL expected)
    message(FATAL_ERROR "xdg-mime says ${name} is '${type}', not ${expected}")
  endif()
  if(gio)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK}/home" "XDG_DATA_DIRS=${prefix}/share:/usr/share"
                            "${gio}" info -a standard::content-type "${WORK}/files/${name}" OUTPUT_VARIABLE info)
    if(NOT info MATCHES "content-type: ${expected}\n")
      message(FATAL_ERROR "GLib says of ${name}: ${info}; not ${expected}")
    endif()
  endif()
endforeach()

# The three agree: the type of a database is the desktop entry's, which
# opens it, and the one the AppStream description provides.
query(type filetype "${WORK}/files/contacts.alz")
file(READ "${desktop}" entry)
string(REGEX MATCH "\nMimeType=([^\n]*)" ignored "${entry}")
set(types "${CMAKE_MATCH_1}")
file(READ "${metainfo}" appstream)
string(REGEX MATCH "<mediatype>([^<]*)</mediatype>" ignored "${appstream}")
set(provided "${CMAKE_MATCH_1}")
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" ignored "${appstream}")
set(launchable "${CMAKE_MATCH_1}")
query(opener default "${type}")
if(NOT types STREQUAL "${type};" OR NOT provided STREQUAL type OR NOT opener STREQUAL "dorvanel.desktop"
   OR NOT launchable STREQUAL opener)
  message(FATAL_ERROR "the type ${type} of a database, the desktop entry's ${types} (opened by ${opener}) and "
                      "the AppStream description's ${provided} (of ${launchable}) differ")
endif()
string(REGEX MATCH "<release version=\"([^\"]*)\"" ignored "${appstream}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the AppStream description's newest release is ${CMAKE_MATCH_1}, the program's ${VERSION}")
endif()

# The tool's manual page describes each of its commands.
execute_process(COMMAND "${prefix}/bin/dorvanel-tool" --help OUTPUT_VARIABLE usage)
execute_process(COMMAND "${groff}" -k -man -Tutf8 -P-cbou "${prefix}/share/man/man1/dorvanel-tool.1"
                OUTPUT_VARIABLE manual)
string(REGEX MATCHALL "\n  [a-z]+ " commands "${usage}")
list(LENGTH commands count)
if(count LESS 10)
  message(FATAL_ERROR "no commands in the tool's usage: ${usage}")
endif()
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  if(NOT manual MATCHES "\n       ${command} ")
    message(FATAL_ERROR "the manual page of dorvanel-tool does not describe ${command}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
