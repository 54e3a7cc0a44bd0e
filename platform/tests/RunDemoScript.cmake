# Runs the platform demo headless with a script and checks its trace: the environment
# variables NEBRIX_SCRIPT and NEBRIX_TRACE as people and tests use them.
#   cmake -DDEMO=path/to/platform_demo -DOUT=fresh/folder -P RunDemoScript.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${OUT}/script.txt" "wait 100\nscreenshot ${OUT}/box.png\nwait 50\nkey N\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NEBRIX_BACKEND=headless "NEBRIX_SCRIPT=${OUT}/script.txt"
          "NEBRIX_TRACE=${OUT}/trace.txt" "${DEMO}" --messagebox
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo failed (${rc}): ${out} ${err}")
endif()
file(READ "${OUT}/trace.txt" trace)
set(want "screenshot file=${OUT}/box.png time=100\nmessagebox caption=\"nebrix platform\" text=\"The palette turns when this box closes.\\nGo on?\" icon=question buttons=yesno answer=no by=user\n")
if(NOT trace STREQUAL want)
  message(FATAL_ERROR "trace:\n${trace}\nwanted:\n${want}")
endif()
if(NOT EXISTS "${OUT}/box.png")
  message(FATAL_ERROR "no screenshot")
endif()
# A broken script stops the program before it starts.
file(WRITE "${OUT}/bad.txt" "wait 10\nfly away\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NEBRIX_BACKEND=headless "NEBRIX_SCRIPT=${OUT}/bad.txt" "${DEMO}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "script line 2: unknown command 'fly'")
  message(FATAL_ERROR "a bad script gave ${rc}: ${err}")
endif()
file(REMOVE_RECURSE "${OUT}")
