# Shared helpers so each folder's build rule stays one line.

function(zibbo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZIBBO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# zibbo_library(NAME DIR [DEPS ...] [PLATFORM ...] [EXCLUDE subdir ...]): a static library from every .cpp
# under DIR, leaving out the named subfolders (which are libraries of their own). PLATFORM libraries link
# PRIVATE, so their headers and include folders stay inside this library.
function(zibbo_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PLATFORM;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${dir}/${sub}/")
  endforeach()
  if(NOT sources)
    # A folder not written yet still gives a target, so dependants configure.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PUBLIC ZIBBO_RESOURCE_DIR="${ZIBBO_RESOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PLATFORM})
  zibbo_warnings(${name})
endfunction()

# zibbo_tests(NAME DIR [DEPS ...]): one GoogleTest binary from every .cpp under DIR, registered with ctest.
function(zibbo_tests name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zibbo_testsupport GTest::gmock GTest::gtest_main)
  zibbo_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # The environment is set on the discovered tests by a file ctest reads after them: given to
  # discovery as a property, the list would be cut into values of their own and only the first kept.
  set(environment ZIBBO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data ZIBBO_BUILD_DIR=${PROJECT_BINARY_DIR}
    DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ${ZIBBO_SANITIZER_ENVIRONMENT})
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# zibbo_bench(NAME DIR [DEPS ...]): one Google Benchmark program from every .cpp under DIR.
function(zibbo_bench name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  zibbo_warnings(${name})
endfunction()
