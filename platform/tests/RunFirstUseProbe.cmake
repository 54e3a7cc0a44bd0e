# A script that cannot be read ends a headless run with code 2 and one line on stderr, also
# when the backend is first asked for inside a window call and windows are left to the exit
# handlers (they once waited for ever on the backend's lock).
#   cmake -DPROBE=path/to/backend_first_use_probe -DOUT=fresh/folder -P RunFirstUseProbe.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/folder")
foreach(script "${OUT}/missing.txt" "${OUT}/folder")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env NEBRIX_BACKEND=headless "NEBRIX_SCRIPT=${script}" "${PROBE}"
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "the run with the script ${script} gave ${rc} (a timeout means it hung): ${err}")
  endif()
  if(NOT err MATCHES "^NEBRIX_SCRIPT: cannot read the script ${script}[^\n]*\n$")
    message(FATAL_ERROR "the run with the script ${script} said: ${err}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
