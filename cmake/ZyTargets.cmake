# Shared settings for every target of the project.
function(zy_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wno-unused-parameter)
  # In a batch GCC takes each file for a header and warns of classes that hold its file-local
  # types; within the one batch they are local all the same.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A shared library of the system: warnings on, headers from the source root.
function(zy_library target)
  add_library(${target} SHARED ${ARGN})
  zy_warnings(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Test code is compiled without optimisation and with line tables only, outside debug
# builds: that halves its compile time, and the code under test is the libraries, built
# as configured.
function(zy_test_code target)
  target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-O0;-g1>")
endfunction()

# A GoogleTest binary beside the code it tests; runs offscreen. The list of cases is the
# same with and without ZY_TEST_PG (a case without its server reports itself skipped),
# so the list cached at test time never hides the PostgreSQL cases. A caller may set
# ZY_TEST_PLATFORM to another offscreen platform (a screen of a given size).
function(zy_test target)
  add_executable(${target} ${ARGN})
  zy_warnings(${target})
  zy_test_code(${target})
  target_link_libraries(${target} PRIVATE ZyTestSupport)
  if(NOT ZY_TEST_PLATFORM)
    set(ZY_TEST_PLATFORM offscreen)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${ZY_TEST_PLATFORM};LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()
