# Makes one man page from its scdoc source: scdoc reads the source on standard input and writes the
# page on standard output. Run as: cmake -DSCDOC=... -DSOURCE=... -DDESTINATION=... -P scdoc.cmake
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${DESTINATION}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${DESTINATION}.new)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${result}")
endif()
file(RENAME ${DESTINATION}.new ${DESTINATION})
