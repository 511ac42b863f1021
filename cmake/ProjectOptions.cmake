# Compiler settings shared by every target of the project.

option(CSCLIENT_WERROR "Treat compiler warnings as errors" OFF)
option(CSCLIENT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Bit-identical simulation results rest on the compiler never fusing or reordering float operations.
add_compile_options(-ffp-contract=off -fno-fast-math)

add_library(cs_warnings INTERFACE)
target_compile_options(cs_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wimplicit-fallthrough>)
# GCC 12 reports -Wrestrict on ordinary std::string concatenation (a known false positive of its
# libstdc++ headers at -O2 and above).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(cs_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
if(CSCLIENT_WERROR)
    target_compile_options(cs_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()

if(CSCLIENT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# cs_library(<name> SOURCES ... [DEPENDS ...] [PUBLIC_LIBS ...])
# One static library per folder; its headers are included as "<folder>/<File>.h" from the project root.
function(cs_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS} PRIVATE cs_warnings)
endfunction()

# cs_test(<name> SOURCES ... DEPENDS ...): one GoogleTest executable per folder.
function(cs_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main cs_warnings)
    # Tests find the repository's content through this, wherever they run and however they are compiled.
    target_compile_definitions(${name} PRIVATE CSCLIENT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# cs_bench(<name> SOURCES ... DEPENDS ...): one Google Benchmark executable.
function(cs_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main cs_warnings)
    target_compile_definitions(${name} PRIVATE CSCLIENT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
