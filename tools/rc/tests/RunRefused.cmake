# Runs nebrix_rc on a script it must refuse and checks how: a non-zero exit, exactly the
# expected one-line message on the error stream, and no output file. Called as
#   cmake -DRC=nebrix_rc -DSCRIPT=x.rc -DOUT=x.cpp -DMESSAGE=text -P RunRefused.cmake
# where MESSAGE is what follows "<script>:" on the line.
if(NOT EXISTS "${SCRIPT}")
  message(FATAL_ERROR "the script ${SCRIPT} is missing: the test would pass on nothing")
endif()
file(REMOVE "${OUT}")
execute_process(COMMAND "${RC}" "${SCRIPT}" "${OUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "nebrix_rc accepted ${SCRIPT}")
endif()
set(expected "${SCRIPT}:${MESSAGE}\n")
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "nebrix_rc said:\n${err}instead of:\n${expected}")
endif()
if(EXISTS "${OUT}")
  message(FATAL_ERROR "nebrix_rc left ${OUT} behind")
endif()
