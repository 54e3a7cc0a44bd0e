# The include check of the layer rule (see cmake/LayerRules.cmake), on one folder or the tree:
#   cmake -DROOT=<repository> [-DTABLE=<table>] [-DFOLDER=<folder> -DSTAMP=<file>] -P cmake/CheckIncludes.cmake
# With FOLDER (from the root), the build's step for that folder: checks the headers and sources
# directly in it and, when they follow the rule, touches STAMP. Without, the test of the whole
# tree: every header and source under the table's top folders. Either fails, naming each fault,
# when a file includes a header of a higher layer, of a peer, of test or demo support, of a
# tests folder, or of a folder the table does not know.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckIncludes: give -DROOT=<repository root>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT TABLE)
  set(TABLE ${ROOT}/cmake/Layers.cmake)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)
include(${TABLE})

set(patterns *.h *.hpp *.cpp *.cc *.inc)
if(FOLDER)
  list(TRANSFORM patterns PREPEND ${ROOT}/${FOLDER}/ OUTPUT_VARIABLE globs)
  file(GLOB files RELATIVE ${ROOT} ${globs})
else()
  get_property(tops GLOBAL PROPERTY NEBRIX_LAYER_FOLDERS)
  list(TRANSFORM tops REPLACE "/.*" "")
  list(REMOVE_DUPLICATES tops)
  set(globs)
  foreach(top ${tops})
    list(TRANSFORM patterns PREPEND ${ROOT}/${top}/ OUTPUT_VARIABLE more)
    list(APPEND globs ${more})
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
endif()
list(SORT files)

set(faults)
foreach(file ${files})
  nebrix_include_faults(${ROOT} ${file} faults)
endforeach()
if(STAMP)
  file(REMOVE ${STAMP})
endif()
nebrix_report_layer_faults(${faults})
if(STAMP)
  file(TOUCH ${STAMP})
else()
  list(LENGTH files checked)
  message(STATUS "${checked} files follow the layer rule")
endif()
