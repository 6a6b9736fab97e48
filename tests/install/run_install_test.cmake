# Script mode: install, then build and run hosts against the installed
# package, through its CMake package and through pkg-config, with the
# development files of the library's private dependencies (SQLite, libuuid)
# out of reach:
#   - consumer/host.cpp, a tiny host;
#   - the first host of README.md ("A first host"), extracted from it as a
#     newcomer would copy it;
#   - the sample host, from the source installed with the package.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_output pattern)
  if(NOT last_output MATCHES "${pattern}")
    message(FATAL_ERROR "unexpected output (wanted \"${pattern}\"):\n${last_output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# What the package tells a host to look for names no private dependency.
file(GLOB_RECURSE package_files ${prefix}/lib*/cmake/*.cmake ${prefix}/lib*/pkgconfig/*.pc)
if(NOT package_files)
  message(FATAL_ERROR "no CMake package or pkg-config file installed")
endif()
foreach(f ${package_files})
  file(READ ${f} text)
  string(TOLOWER "${text}" text)
  if(text MATCHES "sqlite|uuid")
    message(FATAL_ERROR "${f} names a private dependency (${CMAKE_MATCH_0})")
  endif()
endforeach()

# The first host of the README, between its markers.
file(READ ${README} readme)
string(REGEX MATCH "<!-- first host -->[^`]*```cpp\n(.*)```[^`]*<!-- end of first host -->" found "${readme}")
if(NOT found)
  message(FATAL_ERROR "README.md has no first host between its markers")
endif()
set(first_dir ${WORK_DIR}/first-host)
file(WRITE ${first_dir}/first_host.cpp "${CMAKE_MATCH_1}")
file(WRITE ${first_dir}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(FirstHost LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(PYXDataBase5 REQUIRED)
add_executable(first_host first_host.cpp)
target_link_libraries(first_host PRIVATE PYXDataBase5::PYXDataBase5)
]=])

file(GLOB examples_dir LIST_DIRECTORIES true ${prefix}/share/doc/*/examples)
if(NOT EXISTS ${examples_dir}/lfa_host.cpp)
  message(FATAL_ERROR "the sample host's source is not installed")
endif()

# pkg-config sees the installed file alone, and CMake may not look for
# SQLite or use pkg-config: a package that asked for either fails here.
file(MAKE_DIRECTORY ${WORK_DIR}/no-pc)
set(ENV{PKG_CONFIG_LIBDIR} ${WORK_DIR}/no-pc)
set(ENV{PKG_CONFIG_PATH} "")
# Each host: its folder, its program, its source and what it prints.
set(host_dirs ${SOURCE_DIR} ${first_dir} ${examples_dir})
set(host_programs host first_host pyx_lfa_host)
set(host_sources host.cpp first_host.cpp lfa_host.cpp)
set(host_outputs "installed host ok" "2 shots, 200 curve points, 2 result blocks" "Stored measurement LFA-0001")

# 1. find_package(PYXDataBase5)
foreach(n RANGE 2)
  list(GET host_dirs ${n} dir)
  list(GET host_programs ${n} program)
  list(GET host_outputs ${n} pattern)
  set(build ${WORK_DIR}/cmake-build-${n})
  run(${CMAKE_COMMAND} -S ${dir} -B ${build} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
  run(${CMAKE_COMMAND} --build ${build})
  run(${build}/${program} ${WORK_DIR}/cmake-${n}.db)
  expect_output("${pattern}")
endforeach()

# 2. pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB pc_dir LIST_DIRECTORIES true ${prefix}/lib*/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dir}")
run(${PKG_CONFIG} --cflags --libs pyxdatabase5)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
foreach(n RANGE 2)
  list(GET host_dirs ${n} dir)
  list(GET host_sources ${n} source)
  list(GET host_outputs ${n} pattern)
  run(${CXX} ${dir}/${source} -o ${WORK_DIR}/pc-host-${n} ${flags})
  run(${WORK_DIR}/pc-host-${n} ${WORK_DIR}/pc-${n}.db)
  expect_output("${pattern}")
endforeach()
