# Builds the demo database from its text: the rows in dump format, then the
# window configuration "Обыкновенный поиск", then the base parameters (its
# display name, search while typing). Run with -DTOOL= -DROWS= -DCONFIG= -DPARAMS= -DOUT=.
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
execute_process(COMMAND ${TOOL} params ${OUT} --set ${PARAMS} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "dorvanel-tool params --set failed: ${rc}")
endif()
