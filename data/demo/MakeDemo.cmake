# Builds the demo database from its text: the rows in dump format, then the
# window configuration "Обыкновенный поиск". Run with -DTOOL= -DROWS= -DCONFIG= -DOUT=.
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} load ${OUT} INPUT_FILE ${ROWS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dorvanel-tool load failed: ${rc}")
endif()
execute_process(COMMAND ${TOOL} config put ${OUT} "Обыкновенный поиск" ${CONFIG} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "dorvanel-tool config put failed: ${rc}")
endif()
