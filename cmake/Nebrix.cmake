# Shared build rules: warnings, sanitizers and the helpers every folder uses.

# The layer rule and its table: every library's level (docs/architecture.md).
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(NEBRIX_WARNINGS -Wall -Wextra -Wno-multichar)
if(NEBRIX_WERROR)
  list(APPEND NEBRIX_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${NEBRIX_WARNINGS}>")

if(NEBRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers report crashes themselves (platform/base/CrashReport.h).
  add_compile_definitions(NEBRIX_SANITIZED=1)
endif()

if(NEBRIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "NEBRIX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Every program is instrumented, so every program links the coverage hooks (the fuzzer
  # library without its main): the build's own tools (nebrix_rc, the content tools and the CD
  # image they make) as much as the fuzz targets, which add libFuzzer's main (nebrix_fuzzer).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# nebrix_library(NAME DIRS dir... [DEPS lib...])
# One library target from every .cpp directly inside the given folders (relative to the
# current source folder). Sources are globbed so that adding a file needs no CMake edit.
function(nebrix_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Test, benchmark and fuzz programs: marked as such (only they may link test support, see
# cmake/LayerRules.cmake) and given the platform's test support (platform/testing).
function(_nebrix_test_program name)
  set_target_properties(${name} PROPERTIES NEBRIX_TEST_PROGRAM ON)
  if(TARGET platform_testing)
    target_link_libraries(${name} PRIVATE platform_testing)
  endif()
endfunction()

# nebrix_tests(NAME DIR dir [DEPS lib...])
# One GoogleTest program from every .cpp in DIR, registered with CTest test by test.
function(nebrix_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT NEBRIX_TESTS)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  _nebrix_test_program(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    NEBRIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NEBRIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The check after each test that it left the window system as it found it
  # (platform/testing/TestStateGuard.cpp).
  if(TARGET platform_testing)
    target_link_options(${name} PRIVATE "LINKER:--undefined=nebrix_test_state_guard_anchor")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "NEBRIX_BACKEND=headless;ASAN_OPTIONS=detect_leaks=1")
  # The list of test programs with the folders they run in, for a run of each as one process
  # (nebrix_write_test_programs).
  set_property(GLOBAL APPEND PROPERTY NEBRIX_TEST_PROGRAMS "${CMAKE_CURRENT_BINARY_DIR}\t$<TARGET_FILE:${name}>")
endfunction()

# Writes ${build}/test-programs.txt: one test program a line, "folder<TAB>program", the folder
# being the one CTest runs its cases in. scripts/run-test-programs.sh runs each once, whole.
function(nebrix_write_test_programs)
  get_property(programs GLOBAL PROPERTY NEBRIX_TEST_PROGRAMS)
  list(JOIN programs "\n" lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/test-programs.txt CONTENT "${lines}\n")
endfunction()

# nebrix_fuzzer(NAME SOURCE src [DEPS lib...] [CORPUS dir...] [ARGS libfuzzer-option...])
# With CORPUS, the target fuzz_NAME runs the fuzzer for a minute on those seeds, with ARGS
# (such as -max_len=N); new inputs go to ${build}/fuzz-work/NAME, never into the seed folders.
# The test Fuzz.NAME.RunsItsSeeds runs it once over every seed (each folder must exist and hold
# one), so a seed folder that the build does not make fails the fuzz build's tests.
function(nebrix_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS;CORPUS;ARGS" ${ARGN})
  if(NOT NEBRIX_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCE})
  _nebrix_test_program(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(ARG_CORPUS)
    set(work ${PROJECT_BINARY_DIR}/fuzz-work/${name})
    add_custom_target(fuzz_${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${ARG_CORPUS}
      COMMAND ${name} -max_total_time=60 ${ARG_ARGS} ${work} ${ARG_CORPUS}
      DEPENDS ${name} USES_TERMINAL VERBATIM)
    if(NEBRIX_TESTS)
      add_test(NAME Fuzz.${name}.RunsItsSeeds
               COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DWORK=${work}-seeds
                       "-DCORPUS=${ARG_CORPUS}" "-DARGS=${ARG_ARGS}"
                       -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzSeeds.cmake)
      set_tests_properties(Fuzz.${name}.RunsItsSeeds PROPERTIES
                           ENVIRONMENT "NEBRIX_BACKEND=headless;ASAN_OPTIONS=detect_leaks=1")
    endif()
  endif()
endfunction()

# nebrix_benchmark(NAME SOURCES src... [DEPS lib...])
function(nebrix_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT NEBRIX_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _nebrix_test_program(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# nebrix_exe_resources(TARGET FILE script [FILES dir...] [DEPENDS target...])
# Compiles the resource script (format in platform/machine/ExeResources.h) and the files it names into
# the program TARGET: its string table, bitmaps, icons, cursors, dialogs, menus, accelerators.
# FILES are build folders where the script's files that are not beside it are looked for
# (pictures made at build time), DEPENDS the targets that make them.
function(nebrix_exe_resources target)
  cmake_parse_arguments(ARG "" "FILE" "FILES;DEPENDS" ${ARGN})
  get_filename_component(script ${ARG_FILE} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(search)
  foreach(d ${ARG_FILES})
    list(APPEND search --files ${d})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND nebrix_rc ${script} ${out} ${search}
    DEPENDS nebrix_rc ${script} ${ARG_DEPENDS}
    DEPFILE ${out}.d
    COMMENT "Compiling the resources of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # The script is compiled into the program as its sources are (the layer rule's source check).
  set_property(TARGET ${target} APPEND PROPERTY NEBRIX_COMPILED_FILES ${script})
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
endfunction()

# nebrix_pictures(TARGET name DIR out RECIPES recipe... FONTS name=file...)
# Draws each recipe (a .pic file, tools/pictool/PicRecipe.h) with pictool into DIR/<stem>.png;
# TARGET makes them all. The recipes' includes and fonts are followed through pictool's
# dependency files.
function(nebrix_pictures)
  cmake_parse_arguments(ARG "" "TARGET;DIR" "RECIPES;FONTS" ${ARGN})
  set(fonts)
  foreach(f ${ARG_FONTS})
    list(APPEND fonts --font ${f})
  endforeach()
  set(made)
  foreach(recipe ${ARG_RECIPES})
    get_filename_component(src ${recipe} ABSOLUTE)
    get_filename_component(stem ${recipe} NAME_WE)
    set(out ${ARG_DIR}/${stem}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_DIR}
      COMMAND pictool draw ${src} ${out} ${fonts} --depfile ${out}.d
      DEPENDS pictool ${src}
      DEPFILE ${out}.d
      COMMENT "Drawing ${stem}.png" VERBATIM)
    list(APPEND made ${out})
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${made})
endfunction()

# nebrix_program_file(PROGRAM name SCRIPT script DEST path)
# Writes the program file that stands for the built program NAME on the CD image, as DEST (from
# the image's root, e.g. "INSTAVO.EXE"): the name and the VERSION 1 block of its resource script
# (nebrix_rc --program-file, docs/programs.md).
function(nebrix_program_file)
  cmake_parse_arguments(ARG "" "PROGRAM;SCRIPT;DEST" "" ${ARGN})
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  set(out ${PROJECT_BINARY_DIR}/cd/${ARG_DEST})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND nebrix_rc --program-file ${ARG_PROGRAM} ${script} ${out}
    DEPENDS nebrix_rc ${script}
    COMMENT "Writing the program file ${ARG_DEST} of ${ARG_PROGRAM}" VERBATIM)
  string(MAKE_C_IDENTIFIER "cd_${ARG_DEST}" target)
  add_custom_target(${target} ALL DEPENDS ${out})
  set_property(GLOBAL APPEND PROPERTY NEBRIX_CD_TARGETS ${target})
endfunction()
