# Helpers that keep each directory's CMakeLists.txt to one line: sources are globbed, so adding
# a file needs no edit anywhere else.

set(CB_WARNINGS -Wall -Wextra -Wpedantic -Werror)
if(CB_UNITY)
  # In a unity file GCC takes the included sources for headers and warns about every coroutine
  # frame that holds a type of a source's anonymous namespace.
  list(APPEND CB_WARNINGS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
if(CB_PROFILE STREQUAL "generate")
  # One thread writes the counters while the profile is recorded (the training runs are
  # single-threaded), so the counters need no atomic updates.
  add_compile_options(-fprofile-generate -fprofile-update=single)
  add_link_options(-fprofile-generate)
elseif(CB_PROFILE STREQUAL "use")
  # Code the recorded runs never reached (tests, tools) keeps the build type's optimisation;
  # files without a profile are expected. The profile's inlining shows GCC's flow warnings
  # (-Wrestrict, -Wstringop-overflow in the standard library's string copies) paths no caller
  # takes: they are printed, not fatal, in this build only; every other build keeps -Werror.
  add_compile_options(-fprofile-use -fprofile-partial-training -Wno-missing-profile)
  list(APPEND CB_WARNINGS -Wno-error)
  # GCC names a coroutine frame's temporaries by a counter of each translation unit, so a link-time
  # optimised link takes one inline coroutine's frames from two units for two types.
  add_link_options(-Wno-odr)
elseif(NOT CB_PROFILE STREQUAL "")
  message(FATAL_ERROR "CB_PROFILE must be empty, generate or use (got '${CB_PROFILE}')")
endif()
# Single-precision rules must round the same on every machine.
set(CB_FP_FLAGS -ffp-contract=off -fno-fast-math)

function(cb_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# Files of the current directory and its subdirectories, leaving out any subdirectory that has
# a CMakeLists.txt of its own (that one is its own target).
function(cb_glob_own out pattern)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${pattern}")
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(lists IN LISTS nested)
    get_filename_component(sub "${lists}" DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# cb_library(<name> [DEPS <targets>...])
# Makes target cb_<name> from every .cpp under the current directory (a header-only directory
# becomes an INTERFACE library). Includes are rooted at src/: #include "core/Stat.h".
# A subdirectory with its own CMakeLists.txt is a target of its own and is added here.
function(cb_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  cb_glob_own(sources "*.cpp")
  cb_glob_own(headers "*.h")
  cb_add_subdirectories(.)
  set(target cb_${name})
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${target} PRIVATE ${CB_WARNINGS} ${CB_FP_FLAGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  
endfunction()

# cb_tests(<name> [DEPS <targets>...])
# One GoogleTest program <name>_tests from every .cpp under the current directory, registered
# with CTest. Tests find the checkout's files through support/SourceTree.h: no path of the
# checkout is on a test's compile command, so a compiler cache shares test objects across
# checkouts.
function(cb_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  cb_glob_own(sources "*.cpp")
  cb_add_subdirectories(.)
  if(NOT sources)
    return()
  endif()
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${CB_WARNINGS} ${CB_FP_FLAGS})
  # The older spelling of the test's own folder (support/SourceTree.h), relative to the checkout.
  file(RELATIVE_PATH test_dir "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${target} PRIVATE "CB_TEST_DATA_DIR=(::cb::testsupport::SourcePath(\"${test_dir}\").c_str())")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} cb_testsupport GTest::gmock GTest::gtest_main)
  # Every test source sees support/SourceTree.h first: through the precompiled header, or else
  # included on the command line.
  if(CB_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM cb_test_pch)
  else()
    target_compile_options(${target} PRIVATE "SHELL:-include support/SourceTree.h")
  endif()
  set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE cb_heavy_compile_jobs)
  cb_test_code_options(${target})
  add_dependencies(test_programs ${target})
  add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# Test programs and their helpers are optimised less (CB_TEST_OPTIMIZATION, -Og by default) in
# the optimised build types: most of a test source's compile time went to the optimiser working
# on gtest expansions that run once, while the libraries under test keep the build type's own
# level (-O2), so the tests check the code the program ships. Their debug info is line tables,
# as for everything (CB_FULL_DEBUG_INFO), unless CB_TEST_FULL_DEBUG_INFO asks for full debug info
# (to step through a test in a debugger).
function(cb_test_code_options target)
  if(CB_TEST_FULL_DEBUG_INFO OR CB_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g>)
  endif()
  if(CB_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${CB_TEST_OPTIMIZATION}>)
  endif()
endfunction()

# cb_benchmark(<name> [DEPS <targets>...]): one Google Benchmark program <name>_bench.
# Built with everything else, never run by the tests.
function(cb_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  cb_glob_own(sources "*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target ${name}_bench)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${CB_WARNINGS} ${CB_FP_FLAGS})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# cb_fuzzer(<name> [DEPS <targets>...]): one libFuzzer program fuzz_<name> from
# fuzz/<name>/main.cpp. The body lives in fuzz/<name>/Fuzz.h so that a GoogleTest can replay
# fuzz/<name>/corpus/ through the same code on every test run.
function(cb_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} "${CMAKE_CURRENT_SOURCE_DIR}/${name}/main.cpp")
  target_compile_options(${target} PRIVATE ${CB_WARNINGS} -fsanitize=fuzzer,address)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
endfunction()

# The third-party headers every test program reads, precompiled once and reused by each of them
# (cb_tests). Built with the test programs' own options so that the compiler accepts it; a
# header the compiler does not accept is read as text (slower, never wrong).
function(cb_test_pch)
  if(NOT CB_TEST_PCH)
    return()
  endif()
  file(WRITE "${PROJECT_BINARY_DIR}/test_pch/test_pch.cpp" "// the precompiled test headers' own unit\n")
  add_library(cb_test_pch STATIC "${PROJECT_BINARY_DIR}/test_pch/test_pch.cpp")
  target_compile_options(cb_test_pch PRIVATE ${CB_WARNINGS} ${CB_FP_FLAGS})
  # The same debug info and optimisation as the test programs, or the compiler would not take
  # the header.
  cb_test_code_options(cb_test_pch)
  target_link_libraries(cb_test_pch PRIVATE GTest::gmock GTest::gtest nlohmann_json::nlohmann_json)
  target_include_directories(cb_test_pch PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  # With the standard headers most test sources read beside them, and where the tests find the
  # checkout (named by its include path, so the header's text is the same in every checkout).
  target_precompile_headers(cb_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <support/SourceTree.h>
    <algorithm> <array> <chrono> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <span> <sstream> <string> <string_view> <unordered_map> <unordered_set>
    <utility> <variant> <vector>)
endfunction()

# Writes the include rule's input: every library and program of ours with its folder and its
# declared dependencies, one a line ("name|folder|interface|dep;dep"). tools/include_check reads
# it; the test "include_rules" runs the check on every test run.
function(cb_collect_targets dir out)
  get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    cb_collect_targets("${sub}" more)
    list(APPEND here ${more})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

function(cb_write_include_rules file)
  cb_collect_targets("${PROJECT_SOURCE_DIR}" all)
  set(lines "")
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    if(NOT rel MATCHES "^(src|tests|tools|bench)(/|$)")
      continue()
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      set(interface 1)
    else()
      get_target_property(deps ${t} LINK_LIBRARIES)
      set(interface 0)
    endif()
    if(NOT deps)
      set(deps "")
    endif()
    string(APPEND lines "${t}|${rel}|${interface}|${deps}\n")
  endforeach()
  file(WRITE "${file}" "${lines}")
endfunction()

# cb_header_check(): the target header_check compiles every header of ours alone (a file that
# includes only it, no optimisation, no debug info). A unity build hides a header that leans on
# what another file of its batch included; this does not. Not part of the default build: CI builds
# it, and so can anyone (cmake --build build --target header_check); after a first build only the
# changed headers (and their includers) compile again.
function(cb_header_check)
  set(folders src tests tools)
  if(CB_BENCH)
    list(APPEND folders bench)
  endif()
  set(patterns "")
  foreach(folder IN LISTS folders ITEMS fuzz)
    list(APPEND patterns "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${patterns})
  set(sources "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${header}")
    string(MAKE_C_IDENTIFIER "${rel}" name)
    set(source "${PROJECT_BINARY_DIR}/header_check/${name}.cpp")
    # Written only when the text changes, so a new configure compiles nothing again.
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${rel}\"\n" @ONLY)
    list(APPEND sources "${source}")
  endforeach()
  add_library(header_check OBJECT EXCLUDE_FROM_ALL ${sources})
  set_target_properties(header_check PROPERTIES UNITY_BUILD OFF)
  # The test programs' first include (cb_tests), for the test headers.
  target_compile_options(header_check PRIVATE ${CB_WARNINGS} -O0 -g0 "SHELL:-include support/SourceTree.h")
  target_compile_definitions(header_check PRIVATE "CB_TEST_DATA_DIR=(::cb::testsupport::SourcePath(\"tests\").c_str())")
  target_include_directories(header_check PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/src"
    "${PROJECT_SOURCE_DIR}/tests")
  # Every library of ours (for the third-party include folders and definitions they carry).
  cb_collect_targets("${PROJECT_SOURCE_DIR}" all)
  set(libraries "")
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY)$" AND NOT t STREQUAL "cb_test_pch")
      list(APPEND libraries ${t})
    endif()
  endforeach()
  target_link_libraries(header_check PRIVATE ${libraries} GTest::gmock GTest::gtest nlohmann_json::nlohmann_json)
  if(CB_BENCH)
    target_link_libraries(header_check PRIVATE benchmark::benchmark)
  endif()
endfunction()
