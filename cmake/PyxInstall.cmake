# Installs the libraries, their headers (by their path from the project root),
# a CMake package (find_package(PYXDataBase5), targets PYXDataBase5::<name>),
# a pkg-config file and the sample host's source (with a CMakeLists.txt that
# builds it against the installed package) under <docdir>/examples.
include(CMakePackageConfigHelpers)

get_property(pyx_targets GLOBAL PROPERTY PYX_INSTALLED_TARGETS)
install(TARGETS ${pyx_targets} EXPORT PYXDataBase5Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(dir platform dbgen pyd hxd)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${dir} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/PYXDataBase5
      FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()

install(EXPORT PYXDataBase5Targets NAMESPACE PYXDataBase5::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PYXDataBase5)
configure_package_config_file(cmake/PYXDataBase5Config.cmake.in
  ${CMAKE_BINARY_DIR}/PYXDataBase5Config.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PYXDataBase5)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/PYXDataBase5ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/PYXDataBase5Config.cmake
  ${CMAKE_BINARY_DIR}/PYXDataBase5ConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/PYXDataBase5)

list(TRANSFORM pyx_targets PREPEND "-l" OUTPUT_VARIABLE pyx_pc_libs)
list(REVERSE pyx_pc_libs)
string(JOIN " " PYX_PC_LIBS ${pyx_pc_libs})
file(RELATIVE_PATH PYX_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(cmake/pyxdatabase5.pc.in ${CMAKE_BINARY_DIR}/pyxdatabase5.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pyxdatabase5.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  FILES_MATCHING PATTERN "*.cpp" PATTERN "*.h" PATTERN "CMakeLists.txt")
