# Runs test programs with the stand-in runtime collecting before every managed
# allocation (ORRERY_GC_STRESS=1), so that a binding which keeps an unrooted
# managed pointer across an allocation fails its test. On where the
# ORRERY_GC_STRESS_TESTS cache variable is (the asan preset sets it).
#
#   orrery_gc_stress_tests(<test targets...>)
#
# The tests are discovered when the program is built, so the environment is
# set by a CTest include file that runs after the discovered list is read.
include_guard(GLOBAL)

option(ORRERY_GC_STRESS_TESTS "Run the scripting and binding tests with a collection before every managed allocation" OFF)

function(orrery_gc_stress_tests)
  if(NOT ORRERY_GC_STRESS_TESTS)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(directory ${target} SOURCE_DIR)
    set(include_file ${CMAKE_BINARY_DIR}/gc_stress/${target}.cmake)
    file(WRITE ${include_file}
      "if(DEFINED ${target}_TESTS)\n"
      "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION \"ORRERY_GC_STRESS=set:1\")\n"
      "endif()\n")
    set_property(DIRECTORY ${directory} APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endforeach()
endfunction()
