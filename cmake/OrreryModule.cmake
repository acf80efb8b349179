# orrery_module(NAME <name> [DEPS <modules...>] [LIBS <targets...>]
#               [TEST_LIBS <targets...>] [EXCLUDE <files...>] [SUBDIRS <folders...>]
#               [NOT_IN_LIBRARY])
#
# One module per folder. The folder's *.cpp (minus tests, fuzz targets and
# EXCLUDE) form the static, position-independent library orrery_<name>.
#   *_test.cpp          -> orrery_<name>_tests           (CTest label "unit")
#   *_threads_test.cpp  -> orrery_<name>_threads_tests   (CTest label "threads")
#   *_fuzz.cpp          -> fuzz_<name>_<stem>: a libFuzzer target under the fuzz
#                          preset, elsewhere a replay of its seed corpus
#                          (<stem>_corpus/ beside it) registered as a test.
# SUBDIRS are sub-folders whose files belong to this module (image/crn).
# DEPS name other modules without the orrery_ prefix; LIBS are other targets.
# Adding a file to a folder never touches a shared list.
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
  target_link_libraries(${target} PRIVATE ${_ORRERY_MODULE_TARGET} ${_ORRERY_TEST_LIBS}
                        GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${label})
  set_property(GLOBAL APPEND PROPERTY ORRERY_TEST_TARGETS_${label} ${target})
endfunction()

function(orrery_fuzz_target module_target source)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" short ${stem})
  set(target fuzz_${_ORRERY_MODULE_NAME}_${short})
  get_filename_component(source_dir ${source} DIRECTORY)
  set(corpus ${source_dir}/${stem}_corpus)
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

function(orrery_module)
  cmake_parse_arguments(ARG "NOT_IN_LIBRARY" "NAME" "DEPS;LIBS;TEST_LIBS;EXCLUDE;SUBDIRS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "orrery_module: NAME is required (in ${CMAKE_CURRENT_SOURCE_DIR})")
  endif()
  set(target orrery_${ARG_NAME})
  set(_ORRERY_MODULE_NAME ${ARG_NAME})
  set(_ORRERY_MODULE_TARGET ${target})
  set(_ORRERY_TEST_LIBS ${ARG_TEST_LIBS})

  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
  endforeach()
  file(GLOB all_sources CONFIGURE_DEPENDS ${globs})
  set(lib_sources)
  set(unit_tests)
  set(thread_tests)
  set(fuzz_sources)
  foreach(src IN LISTS all_sources)
    get_filename_component(file ${src} NAME)
    if(file IN_LIST ARG_EXCLUDE)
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
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${dep_targets} ${ARG_LIBS} Threads::Threads)
    if(NOT ARG_NOT_IN_LIBRARY)
      set_property(GLOBAL APPEND PROPERTY ORRERY_LIBRARY_MODULES ${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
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
