# The layer rule and its two checks. The table itself is cmake/Layers.cmake; docs/architecture.md
# explains it.
#
# The rule: every library has a level. A library links only libraries of a lower level, and its
# sources include only headers of its own library or of a library of a lower level. Test-only
# libraries (the test support) are linked by test, benchmark and fuzz programs only.
# Files in a folder named tests, bench, fuzz or demo belong to programs, not to a library: they
# may include anything of their own subsystem (the top folder they are in) and of the levels
# below it, test support included.
#
# This file works both in a configure run (the link check) and in script mode (cmake -P, the
# include check run as a test).

# nebrix_layer(LIBRARY LEVEL FOLDER... [TESTONLY])
# One row of the table: the library, its level and the folders (from the repository root) whose
# sources it holds. A folder inside another row's folder belongs to its own row.
function(nebrix_layer library level)
  cmake_parse_arguments(ARG "TESTONLY" "" "" ${ARGN})
  if(NOT level MATCHES "^[0-9]+$")
    message(FATAL_ERROR "nebrix_layer(${library}): the level must be a number, not '${level}'")
  endif()
  get_property(known GLOBAL PROPERTY NEBRIX_LAYER_LIBRARIES)
  if(library IN_LIST known)
    message(FATAL_ERROR "nebrix_layer(${library}): the library has two rows")
  endif()
  set_property(GLOBAL APPEND PROPERTY NEBRIX_LAYER_LIBRARIES ${library})
  set_property(GLOBAL PROPERTY NEBRIX_LAYER_LEVEL_${library} ${level})
  set_property(GLOBAL PROPERTY NEBRIX_LAYER_TESTONLY_${library} ${ARG_TESTONLY})
  set_property(GLOBAL PROPERTY NEBRIX_LAYER_FOLDERS_${library} ${ARG_UNPARSED_ARGUMENTS})
  foreach(folder ${ARG_UNPARSED_ARGUMENTS})
    get_property(owner GLOBAL PROPERTY NEBRIX_LAYER_OWNER_${folder})
    if(owner)
      message(FATAL_ERROR "nebrix_layer(${library}): the folder ${folder} is ${owner}'s already")
    endif()
    set_property(GLOBAL PROPERTY NEBRIX_LAYER_OWNER_${folder} ${library})
    set_property(GLOBAL APPEND PROPERTY NEBRIX_LAYER_FOLDERS ${folder})
  endforeach()
endfunction()

# nebrix_layer_of(OUT library): the library's level, empty when it has no row.
function(nebrix_layer_of out library)
  get_property(known GLOBAL PROPERTY NEBRIX_LAYER_LIBRARIES)
  if(library IN_LIST known)
    get_property(level GLOBAL PROPERTY NEBRIX_LAYER_LEVEL_${library})
    set(${out} ${level} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# ---- The link check (configure) ----------------------------------------------------------------

# Every target defined in `dir` and the folders below it.
function(_nebrix_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _nebrix_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets a target links, with generator expressions such as $<LINK_ONLY:x> taken off.
function(_nebrix_linked target out)
  set(items)
  get_target_property(direct ${target} LINK_LIBRARIES)
  if(direct)
    list(APPEND items ${direct})
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND items ${iface})
  endif()
  set(linked)
  foreach(item ${items})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^[A-Za-z0-9_.+-]+$" AND TARGET ${item})
      list(APPEND linked ${item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# nebrix_check_layer_links()
# Fails the configure run when a library of the project has no row in the table, when a library
# links one that is not below it, or when a program other than a test, benchmark or fuzz
# program links test support. Called once every folder has joined the build.
function(nebrix_check_layer_links)
  _nebrix_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(faults)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported OR NOT type MATCHES "LIBRARY$|^EXECUTABLE$")
      continue()
    endif()
    nebrix_layer_of(level ${t})
    set(is_library OFF)
    if(type MATCHES "LIBRARY$")
      set(is_library ON)
      if(level STREQUAL "")
        list(APPEND faults "the library ${t} has no row in cmake/Layers.cmake")
        continue()
      endif()
    endif()
    get_target_property(test_program ${t} NEBRIX_TEST_PROGRAM)
    get_property(t_testonly GLOBAL PROPERTY NEBRIX_LAYER_TESTONLY_${t})
    _nebrix_linked(${t} linked)
    foreach(dep ${linked})
      nebrix_layer_of(dep_level ${dep})
      if(dep_level STREQUAL "")
        continue()  # not one of ours: an outside library, or one reported above
      endif()
      get_property(dep_testonly GLOBAL PROPERTY NEBRIX_LAYER_TESTONLY_${dep})
      if(dep_testonly AND NOT test_program AND NOT t_testonly)
        list(APPEND faults "${t} links the test support ${dep}: only test, benchmark and fuzz programs may")
      endif()
      if(is_library AND NOT dep_level LESS level)
        list(APPEND faults "${t} (level ${level}) links ${dep} (level ${dep_level}): a library links only libraries below it")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(LENGTH faults n)
    string(REPLACE ";" "\n  " text "${faults}")
    message(FATAL_ERROR "The layer rule (cmake/Layers.cmake, docs/architecture.md) is broken ${n} times:\n  ${text}\n")
  endif()
endfunction()
