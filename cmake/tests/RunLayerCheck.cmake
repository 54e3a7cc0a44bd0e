# Runs one layer check on its broken fixture and fails unless the check fails, naming every
# fault the fixture holds and no other.
#   -DCHECK=includes|links -DSOURCE=<this folder> [-DWORK=<scratch folder>]
get_filename_component(cmake_dir ${SOURCE}/.. ABSOLUTE)
if(CHECK STREQUAL "includes")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SOURCE}/layers/tree
                          -DTABLE=${SOURCE}/layers/tree/Layers.cmake
                          -P ${cmake_dir}/CheckIncludes.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected
    "act_b/tests/BTest.cpp (act_b, level 230) includes act_a/top/ATop.h (a_top, level 220): another subsystem's, which does not lie below the whole of act_b/ (lowest level 210)"
    "act_b/top/BTop.h (b_top, level 230) includes act_a/top/ATop.h (a_top, level 220): another subsystem's, which does not lie below the whole of act_b/ (lowest level 210)"
    "lib/low/Low.cpp (low, level 10) includes lib/unknown/Gone.h, which is in no folder of the table"
    "lib/mid/Mid.cpp (mid, level 20) includes lib/peer_a/A.h (peer_a, level 30): a higher layer"
    "lib/mid/tests/MidTest.cpp (lib, level 40) includes other/Top.h (other, level 100): a higher layer"
    "lib/peer_a/A.h (peer_a, level 30) includes lib/kit/Kit.h (kit): demo support, for demo and test programs only"
    "lib/peer_a/A.h (peer_a, level 30) includes lib/peer_b/B.h (peer_b, level 30): a library of the same level"
    "lib/peer_b/B.h (peer_b, level 30) includes lib/support/Support.h (support): test support, for test programs only"
    "lib/peer_b/B.h (peer_b, level 30) includes lib/tests/Fixture.h, a header of the tests or programs of lib"
    "lib/stray/Stray.cpp is in no folder of the table")
elseif(CHECK STREQUAL "links")
  file(REMOVE_RECURSE ${WORK})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/layers/links -B ${WORK}
                          -DNEBRIX_CMAKE_DIR=${cmake_dir}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected
    "the library stray has no row in cmake/Layers.cmake"
    "low (level 10) links mid (level 20): a library links only libraries below it"
    "mid links the test support support: only test, benchmark and fuzz programs may"
    "peer_b links the demo support kit: only demo, test, benchmark and fuzz programs may"
    "peer_a (level 30) links peer_b (level 30): a library links only libraries below it"
    "b_top (act_b/) links a_top (act_a/, level 220): another subsystem's library links only when it lies below the whole of act_b/ (lowest level 210)")
else()
  message(FATAL_ERROR "RunLayerCheck: CHECK must be includes or links")
endif()

string(REGEX REPLACE "[ \t\r\n]+" " " text "${out} ${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "The ${CHECK} check passed a tree that breaks the rule:\n${out}${err}")
endif()
foreach(fault ${expected})
  string(FIND "${text}" "${fault}" at)
  if(at LESS 0)
    message(FATAL_ERROR "The ${CHECK} check did not name the fault \"${fault}\":\n${out}${err}")
  endif()
endforeach()
list(LENGTH expected n)
string(FIND "${text}" "broken ${n} times" at)
if(at LESS 0)
  message(FATAL_ERROR "The ${CHECK} check did not find exactly ${n} faults:\n${out}${err}")
endif()
