# Fails when a content tool holds framework code it must not carry: the settings, the shell's
# services or the counting allocator. Called as
#   cmake -DNM=nm -DTOOLS="a;b;c" -P ToolSymbols.cmake
set(forbidden
  "XPrefs" "GetMachinePrefs" "GetUserPrefs" "XSettingsBackend" "XPlatformSettingsBackend"
  "XShellServices" "GetShellServices" "SetShellServices"
  "XAllocationCounter" "GlobalAllocationCounter" "nebrix_global_new_anchor")

foreach(tool ${TOOLS})
  execute_process(COMMAND ${NM} -C ${tool} RESULT_VARIABLE rc OUTPUT_VARIABLE symbols
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm could not read ${tool}: ${err}")
  endif()
  # A tool without its main would make the check below pass on nothing.
  if(NOT symbols MATCHES "[Tt] main\n")
    message(FATAL_ERROR "${tool} shows no main: not a program nm can read")
  endif()
  set(found)
  foreach(name ${forbidden})
    string(FIND "${symbols}" "${name}" at)
    if(NOT at EQUAL -1)
      list(APPEND found ${name})
    endif()
  endforeach()
  if(found)
    list(JOIN found ", " names)
    message(FATAL_ERROR "${tool} holds framework code beyond the format library: ${names}")
  endif()
  message(STATUS "${tool}: no settings, shell services or counting allocator")
endforeach()
