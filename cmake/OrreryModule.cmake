# orrery_module(NAME <name> [DEPS <modules...>] [LIBS <targets...>]
#               [TEST_LIBS <targets...>] [EXCLUDE <files...>] [NOT_IN_LIBRARY])
#
# One module per folder. The folder's *.cpp (minus tests, fuzz targets and
# EXCLUDE) form the static, position-independent library orrery_<name>. Its
# sub-folders belong to it, unless one has a CMakeLists.txt of its own (a
# module of its own, as gfx/device/, or a target of its own); headers keep
# their include path from the project root wherever they sit.
#   *_test.cpp          -> orrery_<name>_tests           (CTest label "unit")
#   *_threads_test.cpp  -> orrery_<name>_threads_tests   (CTest label "threads")
#   *_fuzz.cpp          -> fuzz_<name>_<stem>: a libFuzzer target under the fuzz
#                          preset, elsewhere a replay of its seed corpus
#                          (<stem>_corpus/ beside it) registered as a test.
# DEPS name other modules without the orrery_ prefix; LIBS are other targets.
# EXCLUDE names files by name or by path below the folder. Adding a file to a
# folder never touches a shared list.
#
# Every target sees the project root as a private include directory; none
# passes it on, so what a module may include is what cmake/layers.txt allows
# (scripts/check-layers), not whatever happens to be on the path.
include_guard(GLOBAL)

set(ORRERY_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(_orrery_apply_common target)
  target_compile_options(${target} PRIVATE ${ORRERY_WARNING_FLAGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

function(_orrery_add_test_binary target label)
  set(sources ${ARGN})
  add_executable(${target} ${sources})
  _orrery_apply_common(${target})
  # The platform layer sits below the log sink and keeps gtest's own main;
  # every other binary fails a test that ends with an undeclared error report.
  if(_ORRERY_MODULE_NAME STREQUAL "platform")
    set(test_main GTest::gtest_main)
  else()
    set(test_main orrery_test_main)
    # With the allocator hub that tests can make refuse a request.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:orrery_allocation_refusal>)
  endif()
  target_link_libraries(${target} PRIVATE ${_ORRERY_MODULE_TARGET} ${_ORRERY_TEST_LIBS}
                        GTest::gmock ${test_main} Threads::Threads)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Fixture files are found through ORRERY_TEST_SOURCE_DIR, the module's
  # source folder. A variable, not a compile definition: an absolute path on
  # the command line would keep ccache from sharing objects between clones.
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${label} ENVIRONMENT ORRERY_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ORRERY_TEST_TARGETS_${label} ${target})
endfunction()

function(orrery_fuzz_target module_target source)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" short ${stem})
  set(target fuzz_${_ORRERY_MODULE_NAME}_${short})
  get_filename_component(directory ${source} DIRECTORY)
  set(corpus ${directory}/${stem}_corpus)
  if(ORRERY_FUZZ)
    add_executable(${target} ${source})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} ${ORRERY_CMAKE_DIR}/fuzz_replay_main.cpp)
    add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
    set_tests_properties(${target}_corpus PROPERTIES LABELS unit)
  endif()
  _orrery_apply_common(${target})
  target_link_libraries(${target} PRIVATE ${module_target} ${_ORRERY_TEST_LIBS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY ORRERY_FUZZ_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY ORRERY_FUZZ_CORPORA ${corpus})
endfunction()

# True when a path below the current folder lies in a sub-folder (at any
# depth) that has a CMakeLists.txt of its own.
function(_orrery_in_own_subfolder out relative)
  get_filename_component(directory ${relative} DIRECTORY)
  while(directory)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${directory}/CMakeLists.txt)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_filename_component(directory ${directory} DIRECTORY)
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(orrery_module)
  cmake_parse_arguments(ARG "NOT_IN_LIBRARY" "NAME" "DEPS;LIBS;TEST_LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "orrery_module: NAME is required (in ${CMAKE_CURRENT_SOURCE_DIR})")
  endif()
  set(target orrery_${ARG_NAME})
  set(_ORRERY_MODULE_NAME ${ARG_NAME})
  set(_ORRERY_MODULE_TARGET ${target})
  set(_ORRERY_TEST_LIBS ${ARG_TEST_LIBS})

  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(lib_sources)
  set(unit_tests)
  set(thread_tests)
  set(fuzz_sources)
  foreach(src IN LISTS all_sources)
    get_filename_component(file ${src} NAME)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    if(file IN_LIST ARG_EXCLUDE OR relative IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    _orrery_in_own_subfolder(in_own ${relative})
    if(in_own)
      continue()
    elseif(file MATCHES "_threads_test\\.cpp$")
      list(APPEND thread_tests ${src})
    elseif(file MATCHES "_test\\.cpp$")
      list(APPEND unit_tests ${src})
    elseif(file MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  set(dep_targets)
  foreach(dep IN LISTS ARG_DEPS)
    list(APPEND dep_targets orrery_${dep})
  endforeach()

  if(lib_sources)
    add_library(${target} STATIC ${lib_sources})
    _orrery_apply_common(${target})
    target_link_libraries(${target} PUBLIC ${dep_targets} ${ARG_LIBS} Threads::Threads)
    if(NOT ARG_NOT_IN_LIBRARY)
      set_property(GLOBAL APPEND PROPERTY ORRERY_LIBRARY_MODULES ${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${dep_targets} ${ARG_LIBS} Threads::Threads)
  endif()

  if(unit_tests AND NOT ORRERY_FUZZ)
    _orrery_add_test_binary(${target}_tests unit ${unit_tests})
  endif()
  if(thread_tests AND NOT ORRERY_FUZZ)
    _orrery_add_test_binary(${target}_threads_tests threads ${thread_tests})
  endif()
  foreach(src IN LISTS fuzz_sources)
    orrery_fuzz_target(${target} ${src})
  endforeach()
endfunction()

# liborrery.so: every module, whole, behind a version script that exports only
# the orrery_* export table.
function(orrery_add_shared_library)
  get_property(modules GLOBAL PROPERTY ORRERY_LIBRARY_MODULES)
  add_library(orrery SHARED ${ORRERY_CMAKE_DIR}/shared_library_anchor.cpp)
  # Whole archives, so start-up code that nothing references by name stays in;
  # the plain list after them brings each module's own dependencies.
  set(archives)
  foreach(module IN LISTS modules)
    list(APPEND archives $<TARGET_FILE:${module}>)
  endforeach()
  target_link_libraries(orrery PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${modules})
  target_link_options(orrery PRIVATE
    -Wl,--version-script=${ORRERY_CMAKE_DIR}/liborrery.map -Wl,--no-undefined)
  set_target_properties(orrery PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    LINK_DEPENDS ${ORRERY_CMAKE_DIR}/liborrery.map)
endfunction()

function(orrery_add_aggregate_targets)
  get_property(threads GLOBAL PROPERTY ORRERY_TEST_TARGETS_threads)
  add_custom_target(orrery_threads_tests)
  if(threads)
    add_dependencies(orrery_threads_tests ${threads})
  endif()
  get_property(fuzz GLOBAL PROPERTY ORRERY_FUZZ_TARGETS)
  add_custom_target(orrery_fuzz_targets)
  if(fuzz)
    add_dependencies(orrery_fuzz_targets ${fuzz})
  endif()
  # The CI script reads this list to run each target over its corpus.
  get_property(corpora GLOBAL PROPERTY ORRERY_FUZZ_CORPORA)
  set(lines "")
  foreach(t c IN ZIP_LISTS fuzz corpora)
    string(APPEND lines "${t} ${c}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${lines}")
endfunction()

function(orrery_add_export_check)
  if(ORRERY_FUZZ)
    return()
  endif()
  add_test(NAME liborrery_exports_only_the_table
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:orrery> -P ${ORRERY_CMAKE_DIR}/check_exports.cmake)
  set_tests_properties(liborrery_exports_only_the_table PROPERTIES LABELS unit)
endfunction()

# The top-level folders of the layer table's modules, lowest first
# (gfx/device gives gfx; "restricted" lines and clauses name no module).
function(orrery_layer_folders out table)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines)
  set(folders)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX REPLACE "(only:|tests also:).*" "" line "${line}")
    if(line MATCHES "^restricted ")
      continue()
    endif()
    string(REGEX MATCHALL "[^ \t]+" entries "${line}")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "/.*" "" folder "${entry}")
      if(NOT folder IN_LIST folders)
        list(APPEND folders ${folder})
      endif()
    endforeach()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The layering of cmake/layers.txt, checked over the source tree, and the
# checker's own tests.
function(orrery_add_layer_check)
  if(ORRERY_FUZZ)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME layer_check COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-layers
           --root ${PROJECT_SOURCE_DIR})
  add_test(NAME layer_check_selftest COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_layers_test.py)
  set_tests_properties(layer_check layer_check_selftest PROPERTIES LABELS unit)
endfunction()
