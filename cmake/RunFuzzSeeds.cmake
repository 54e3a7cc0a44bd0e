# Runs a fuzz target once over its seeds: every seed folder must exist and hold a file, and
# every seed must pass. Called by the Fuzz.<name>.RunsItsSeeds tests of a fuzz build:
#   cmake -DFUZZER=program -DWORK=folder "-DCORPUS=dir;dir" "-DARGS=option;option" -P RunFuzzSeeds.cmake
foreach(dir ${CORPUS})
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "the seed folder ${dir} does not exist")
  endif()
  file(GLOB_RECURSE seeds LIST_DIRECTORIES false "${dir}/*")
  if(NOT seeds)
    message(FATAL_ERROR "the seed folder ${dir} holds no seed")
  endif()
endforeach()
# New inputs go to a folder of the run's own, never into the seed folders.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${FUZZER}" -runs=0 ${ARGS} "${WORK}" ${CORPUS} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed on its seeds (${result}):\n${output}")
endif()
