# Build helpers shared by every folder of the tree.

function(pyx_add_subdirectory_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

set_property(GLOBAL PROPERTY PYX_INSTALLED_TARGETS "")

# pyx_add_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...]
#                 [HIDDEN] [EXPORT_MACRO_DEFINE <DEF>])
# A shared library of the tree. Headers are included by their path from the
# project root ("platform/mfc/cstring.h"), both in the tree and once installed.
function(pyx_add_library name)
  cmake_parse_arguments(ARG "HIDDEN" "EXPORT_MACRO_DEFINE" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  add_library(PYXDataBase5::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/PYXDataBase5>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  # Static locals of exported inline functions would otherwise become unique
  # symbols, which pin a library in memory: dlclose could never unload it and
  # its shut-down would run only at process exit.
  # No function of a library is replaced by another module's at load time,
  # so calls between functions of one source file may bind directly and be
  # inlined (not through the procedure linkage table). Calls into other
  # modules go through their GOT entry, bound when the library is loaded,
  # without the procedure linkage table's jump.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-gnu-unique -fno-semantic-interposition -fno-plt)
  endif()
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  if(ARG_HIDDEN)
    set_target_properties(${name} PROPERTIES
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  if(ARG_EXPORT_MACRO_DEFINE)
    target_compile_definitions(${name} PRIVATE ${ARG_EXPORT_MACRO_DEFINE})
  endif()
  set_property(GLOBAL APPEND PROPERTY PYX_INSTALLED_TARGETS ${name})
endfunction()

# pyx_add_test(<name> SOURCES ... LIBS ...): one GoogleTest program, its tests
# registered with CTest one by one.
function(pyx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PYX_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
